#!/usr/bin/env bash
# Go to line in the terminal editor: Ctrl-G asks for the number (or
# line:column) and goes there (past the end it says it stopped at the last line), a word that is not a number is refused and Escape cancels (the
# cursor stays in both), and while recording the answer is written to the
# macro as the command line, so a playback goes to the same line without
# asking.
source "$(dirname "$0")/tmux-lib.sh"

mkdir "$WORK/macros"
echo '/* profile */' >"$WORK/macros/profile.tq"
printf 'one\ntwo\nthree\nfour\nfive\n' >"$WORK/lines.txt"
start_tarq lines.txt
wait_for " lines.txt  1:1  INS"

keys C-g
wait_for "Go to line (1 to 5) or line:column, Escape cancels:"
text 4
keys Enter
wait_for " lines.txt  4:1  INS"
check "the prompt is gone once answered" not_on_screen "Go to line"

keys C-g
wait_for "Go to line"
text x
keys Enter
wait_for '"x" is not a line number'
check "a word that is not a number leaves the cursor" on_screen " lines.txt  4:1  INS"

keys C-g
wait_for "Go to line"
text 2
keys Escape
wait_gone "Go to line"
check "Escape in the prompt goes nowhere" on_screen " lines.txt  4:1  INS"

keys C-g
wait_for "Go to line"
text 99
keys Enter
wait_for " lines.txt  5:1  INS"
check "going past the end says where the cursor stopped" \
  on_screen "There is no line 99: lines.txt has 5 lines; the cursor is on the last"

keys C-g
wait_for "Go to line"
text 3:4
keys Enter
wait_for " lines.txt  3:4  INS"
check "line:column goes to the column too" on_screen " lines.txt  3:4  INS"

ring_off
start_recording
keys C-g
wait_for "Go to line"
text 2
keys Enter
wait_for " lines.txt  2:1  INS  REC"
keys M-r
wait_for "Halt recording"
keys h
wait_gone "INS  REC"
check "the answer is one line of the macro" line_on_screen '"tqi COMMANDLINE GOTO 2"'

keys C-End
wait_for " lines.txt  5:1  INS"
keys M-r
wait_for "Play back"
keys p
wait_for " lines.txt  2:1  INS"
check "the playback went to the line without asking" not_on_screen "Go to line"

keys C-q
wait_for "Exit?"
keys d
wait_exit
finish
