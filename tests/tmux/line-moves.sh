#!/usr/bin/env bash
# Moving lines as a user presses the keys: Alt-Up and Alt-Down (as the
# terminal sends them, and as Escape before the arrow) move the line, or
# the block the cursor is in, which stays marked on its lines; Alt-G joins
# the block into one line; Alt-Y and Ctrl-E type the characters above and
# below the cursor. Recorded, each key is its command line, and F12 plays
# them back.
source "$(dirname "$0")/tmux-lib.sh"

mkdir "$WORK/macros"
echo '/* profile */' >"$WORK/macros/profile.tq"
printf 'one\ntwo\nthree\nfour\n' >"$WORK/list.txt"
start_tarq list.txt
wait_for " list.txt  1:1  INS"

keys M-Down
wait_for " list.txt  2:1  changed"
check "Alt-Down moved the line down, the cursor with it" \
  test "$(screen | sed -n 2,5p | sed 's/ *$//' | paste -sd '|')" = "two|one|three|four"
keys Escape Up
wait_for " list.txt  1:1  INS"
check "Escape and Up is Alt-Up: the line is back on top, the text as read" \
  test "$(screen | sed -n 2,5p | sed 's/ *$//' | paste -sd '|')" = "one|two|three|four"

keys F6 Down F6 M-Down M-Down
wait_for "block 3-4"
check "the block moved down twice and is still marked on its lines" \
  eval 'test "$(screen | sed -n 2,5p | sed "s/ *$//" | paste -sd "|")" = "three|four|one|two" && is_reverse "one"'
keys M-g
wait_for "one two"
check "Alt-G joined the block's lines with a blank" on_screen " list.txt  3:5  changed  block 3-3"

keys M-u Up Home M-y M-y M-y C-e
wait_for "thr four"
check "Alt-Y typed the characters above, Ctrl-E the one below" on_screen " list.txt  2:5  changed"

# recorded: each key is its command line, and the playback does it again
ring_off
keys C-Home
start_recording
keys M-Down M-y
wait_for "tthree"
keys M-r
wait_for "Halt recording"
keys h
wait_gone "INS  REC"
check "the keys are the command lines of the macro" \
  eval 'line_on_screen "\"tqi MOVE DOWN\"" && line_on_screen "\"tqi COPYCHAR ABOVE\""'
keys C-Home F12
wait_for "tthr four"
check "the playback moved the line down again and typed the character above" \
  eval 'line_on_screen "tthree" && line_on_screen "tthr four" && line_on_screen "one two"' 

keys C-q
wait_for "Exit? S: save all"
keys d
check "tarq ends cleanly" eval '[ "$(wait_exit)" = 0 ]'
finish
