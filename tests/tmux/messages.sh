#!/usr/bin/env bash
# The message line as a new user meets it: F12 before any recording says
# what to do first, a long message takes a second line or says where the
# rest is, and Ctrl-T shows every message of the session whole.
source "$(dirname "$0")/tmux-lib.sh"

empty_profile
start_on_notes

keys F12
wait_for "No recording is running"
check "F12 before any recording says to start one first" \
  on_screen "No recording is running: start one first (Start recording in the Recorder menu, or RECORD /s)"

# A search for a text longer than the screen: its message cannot fit.
long="$(printf 'word%.0s ' {1..30})THE-END"
keys Escape
wait_for "Command:"
text "LOCATE /$long/"
keys Enter
wait_for "(Ctrl-T: all of it)"
keys Escape
wait_gone "Command:"
check "the cut message says where the rest is" not_on_screen "THE-END"
sleep 0.5
keys C-t
wait_for "Messages of this session"
check "Ctrl-T shows the long message whole, its end included" on_screen "THE-END"
check "and the messages before it" on_screen "No recording is running: start one first"
keys F3
wait_for " notes.txt  1:1"
check "F3 closes the messages" not_on_screen "Messages of this session"

# Outside the command line a long message takes the hint's line as well,
# so a question or a failure is read whole.
keys M-a
wait_for "Run macro..."
keys r
wait_for "Run which macro?"
text "$(printf 'm%.0s' {1..80})"
keys Enter
wait_for "TQPATH lists ("
check "the long failure is on screen to its end" on_screen "$WORK/macros)"
check "in place of the key hints" not_on_screen "F1 help  F2 save"
finish
