#!/usr/bin/env bash
# The name/value task as a user does it: "name, value" lines of different
# widths become "value = name;". Recorded once on the first line with the
# find prompt, Shift-Home, cut, Alt-Delete and paste; played back with
# REPEAT * RECORD /p from the command line; the macro saved and run with
# REPEAT * MACRO record1 on another copy. A line without ", " stays as it
# is, and the repetition stops at the last line without going round. On a
# third copy, from the Recorder menu, on the lines of a block and on the
# lines that match a pattern.
source "$(dirname "$0")/tmux-lib.sh"

mkdir "$WORK/macros"
echo '/* profile */' >"$WORK/macros/profile.tq"
printf 'width, 80\nx, 1\ngreeting, hello, world\nno separator here\ntimeout_seconds, 30\nend\n' >"$WORK/pairs.txt"
cp "$WORK/pairs.txt" "$WORK/other.txt"
start_tarq pairs.txt
wait_for " pairs.txt  1:1  INS"

keys M-r
wait_for "Start recording"
keys s
wait_for "REC"
keys Home C-f
wait_for "Find (Enter finds"
text ", "
keys Enter
wait_for " pairs.txt  1:6  INS  REC"
keys S-Home
wait_for "block 1.1-1.6"
keys C-x M-Delete End
text " = "
keys C-v
keys -H 3b  # ";" (tmux reads a lone ";" as its own command separator)
keys Down Home
wait_for " pairs.txt  2:1  changed  INS  REC"
check "the recorded line is done" line_on_screen "80 = width;"
keys M-r
wait_for "Halt recording"
keys h
wait_gone "INS  REC"

keys Escape
wait_for "Command:"
text "REPEAT * RECORD /p"
keys Enter
wait_for "REPEAT *: stopped after repetition 3: the next one found nothing further"
expected_pairs() {
  line_on_screen "80 = width;" && line_on_screen "1 = x;" && line_on_screen "hello, world = greeting;" &&
    line_on_screen "no separator here" && line_on_screen "30 = timeout_seconds;" && line_on_screen "end"
}
check "the playback did every line once" expected_pairs
check "the repetition ended on the last line" on_screen " pairs.txt  6:1  changed  INS"

keys Escape
wait_gone "Command:"
keys C-n
wait_for "macros/record1.tq"
keys F2
wait_gone "record1.tq  12:22  changed"
check "the saved macro finds, cuts and pastes" eval '[ "$(grep -c "LOCATE /, / WRAP\|BLOCK CUT\|BLOCK PASTE" "$WORK/macros/record1.tq")" = 3 ]'

keys Escape
wait_for "Command:"
text "tq other.txt"
keys Enter
wait_for " other.txt  1:1  INS"
text "REPEAT * MACRO record1"
keys Enter
wait_for "REPEAT *: stopped after repetition 4: the next one found nothing further"
check "the macro did every line of the other copy" expected_pairs
check "the macro ended on the last line" on_screen " other.txt  6:1  changed  INS"

# From the Recorder menu: on the lines of a block, then on the lines that match.
cp "$WORK/pairs.txt" "$WORK/third.txt"
text "tq third.txt"
keys Enter
wait_for " third.txt  1:1  INS"
keys Escape
wait_gone "Command:"
keys F6 Down F6
wait_for "block 1-2"
keys M-r
wait_for "Play back on block lines"
keys b
wait_for "REPEAT BLOCK: ran on 2 lines"
check "the block's two lines are done" eval 'line_on_screen "80 = width;" && line_on_screen "1 = x;" && line_on_screen "greeting, hello, world"'
keys M-r
wait_for "Play back on matching lines..."
keys m
wait_for "on each line that matches which pattern?"
text "_seconds, "
keys Enter
wait_for "ALL: ran on 1 line"
check "the matching line is done, the others stay" eval 'line_on_screen "30 = timeout_seconds;" && line_on_screen "greeting, hello, world"'

keys C-q
wait_for "Exit?"
keys d
wait_exit
finish
