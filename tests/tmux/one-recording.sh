#!/usr/bin/env bash
# The recent recordings' items with one recording or none, at a person's
# pace: Swap last two recordings before anything is recorded starts
# nothing; with one recording, Name recording... offers the current one
# (0), which Enter takes; Bind recording to key... takes the key as the
# help writes it (Alt-N).
source "$(dirname "$0")/tmux-lib.sh"

empty_profile
start_on_notes

menu_entry M-r "Swap last two recordings" w
wait_for "No recording is running"
check "a swap before the first start starts no recording" not_on_screen "INS  REC"

sleep 1
start_recording
text "A"
sleep 1
keys Home
menu_entry M-r "Halt recording" h
wait_gone "INS  REC"

menu_entry M-r "Name recording..." a
wait_for "Which one? 0: the current one"
sleep 1
check "the answer offered is the only recording there is" line_on_screen "Recent recordings - Which one? 0: the current one 0"
keys Enter
wait_for "Name of its macro:"
sleep 1
text solo
sleep 1
keys Enter
wait_for "The recording is saved as the macro solo.tq"
check "its macro types A" grep -qxF "\"PRIMITIVE  INSERTCHAR 'A'\"" "$WORK/macros/solo.tq"

menu_entry M-r "Bind recording to key..." k
wait_for "Which one? 0: the current one"
sleep 1
keys Enter
wait_for "Key to bind it to"
sleep 1
text Alt-N
sleep 1
keys Enter
wait_for "runs the macro solo"
check "Alt-N, as the help writes it, is bound in the profile" grep -qxF "'SET action.770 MACRO solo'" "$WORK/macros/profile.tq"
sleep 1
keys M-n
wait_for "AAone"
check "Alt-N runs the recording's macro" line_on_screen "AAone"

exit_dropping
finish
