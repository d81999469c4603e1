#!/usr/bin/env bash
# The command line remembers what was run, across runs of tarq (in
# $XDG_STATE_HOME/tarq/history): Up and Down walk it, giving back the line
# being typed at the end; Tab completes a command name, and after it what
# the command's forms take there: a keyword, a parameter's name.
source "$(dirname "$0")/tmux-lib.sh"

empty_profile
start_on_notes
keys Escape
wait_for "Command:"
text "INSERT first"
keys Enter
wait_for " notes.txt  2:6"
text "BOTTOM"
keys Enter
wait_for " notes.txt  3:"
keys Escape
wait_gone "Command:"
exit_dropping
check "the history is kept in the state folder" test "$(cat "$WORK/.state/tarq/history")" = $'INSERT first\nBOTTOM'

rm -f "$WORK/.exit-status"
tm kill-server
start_tarq notes.txt
wait_for " notes.txt  1:1  INS"
keys Escape
wait_for "Command:"
text "half"
keys Up
wait_for "Command: BOTTOM"
keys Up
wait_for "Command: INSERT first"
check "Up walks back through the last run's commands" on_screen "Command: INSERT first"
keys Down Down
wait_for "Command: half"
check "Down past the newest gives back the line being typed" on_screen "Command: half"
keys C-u
text "spl"
keys Tab
wait_for "Command: SPLITJOIN"
check "Tab completes a command name" on_screen "Command: SPLITJOIN"
keys C-u
text "case u"
keys Tab
wait_for "Command: case UPPER"
text "w"
keys Tab
wait_for "Command: case UPPER WORD"
check "Tab completes a keyword where the command takes one" on_screen "Command: case UPPER WORD"
keys C-u
text "block mark c"
keys Tab
wait_for "Tab again lists the 2 names that begin so"
keys Tab
wait_for "CHAR  COLUMN"
check "a second Tab lists the keywords that fit" on_screen "CHAR  COLUMN"
keys C-u
text "set rin"
keys Tab
wait_for "Command: set RING"
check "Tab completes a parameter's name after SET" on_screen "Command: set RING"
text "off"
keys Enter
wait_gone "Command: set RING"
sleep 1
keys C-c
wait_for "does nothing in the command line"
check "a key the command line does not take is named as the help names it" \
  on_screen "Ctrl-C does nothing in the command line; Escape goes back to the text"
keys Escape
wait_gone "Command:"
exit_cleanly
finish
