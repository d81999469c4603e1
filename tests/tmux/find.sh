#!/usr/bin/env bash
# Find and replace in the terminal editor: the Ctrl-F prompt finds and
# highlights the match, F9 finds the next and says when it wrapped, a text
# that is not there leaves the cursor and says so, Escape cancels, Ctrl-R
# replaces in the whole document, and while recording an accepted find is
# written to the macro as its command line.
source "$(dirname "$0")/tmux-lib.sh"

mkdir "$WORK/macros"
echo '/* profile */' >"$WORK/macros/profile.tq"
printf 'name, value\nlonger name, other value\nno comma here\nx, y\n' >"$WORK/pairs.txt"
start_tarq pairs.txt
wait_for " pairs.txt  1:1  INS"

keys C-f
wait_for "Find (Enter finds"
text value
keys Enter
wait_for " pairs.txt  1:7  INS"
check "the match is highlighted" eval 'screen_attributes | grep -qF -- "name, "$'"'"'\e[7m'"'"'"value"'

keys F9
wait_for " pairs.txt  2:20  INS"
check "a find that did not wrap says nothing" not_on_screen "wrapped"
keys F9
wait_for "wrapped past the end of the document to line 1"
check "F9 wrapped round to the first match" on_screen " pairs.txt  1:7  INS"

keys C-f
wait_for "Find (Enter finds"
check "the prompt offers the last text" on_screen "Escape cancels): value"
keys C-u
text absent
keys Enter
wait_for '"absent" not found'
check "the message is the user's words, no command named" not_on_screen "LOCATE"
check "finding nothing leaves the cursor" on_screen " pairs.txt  1:7  INS"

keys C-f
wait_for "Find (Enter finds"
text other
keys Escape
wait_gone "Find (Enter finds"
check "Escape in the prompt finds nothing" on_screen " pairs.txt  1:7  INS"

keys C-r
wait_for "Replace (Escape cancels):"
keys C-u
text ", "
keys Enter
wait_for 'Replace ", " with:'
text " = "
keys Enter
wait_for "3 occurrences changed in 3 lines"
check "every line with the text changed" \
  eval 'line_on_screen "name = value" && line_on_screen "longer name = other value" && line_on_screen "x = y" && line_on_screen "no comma here"'

# Recording: the macro document gets a window of its own with the ring off.
ring_off
start_recording
keys C-f
wait_for "Find (Enter finds"
keys C-u
text longer
keys Enter
wait_for " pairs.txt  2:1  changed  INS  REC"
keys M-r
wait_for "Halt recording"
keys h
wait_gone "INS  REC"
check "the accepted find is one line of the macro" line_on_screen '"tqi COMMANDLINE LOCATE /longer/ WRAP"'

keys C-q
wait_for "Exit?"
keys d
wait_exit
finish
