#!/usr/bin/env bash
# Recorder > Record into... at a person's pace: the recording goes into the
# macro named, saved as any macro; a second start into it asks about the
# lines it has, and A adds the new recording after them, so the macro then
# runs both. Once it is saved, a plain start records into the default file again.
source "$(dirname "$0")/tmux-lib.sh"

empty_profile
start_on_notes
ring_off

menu_entry M-r "Record into..." i
wait_for "Record into which macro?"
sleep 1
check "the prompt waits for the name" on_screen "Record into which macro?"
text greet
keys Enter
wait_for "Recording into $WORK/macros/greet.tq"
text "Hi "
wait_for "Hi one"
keys M-r
wait_for "Halt recording"
keys h
wait_gone "INS  REC"
check "the macro document is greet.tq" on_screen "macros/greet.tq"
keys C-n
wait_for "\"PRIMITIVE  INSERTCHAR 'Hi '\""
keys F2
wait_for "Saved"
keys C-p
wait_for " notes.txt "

menu_entry M-r "Record into..." i
wait_for "Record into which macro?"
sleep 1
text greet
keys Enter
wait_for "An earlier recording is in greet.tq"
sleep 1
keys A
wait_for " REC"
keys Down Home
sleep 1
text "Bye "
wait_for "Bye two"
keys M-r
wait_for "Halt recording"
keys h
wait_gone "INS  REC"
check "the new recording follows the earlier one in greet.tq" \
  eval 'line_on_screen "\"PRIMITIVE  INSERTCHAR '"'"'Hi '"'"'\"" && line_on_screen "\"PRIMITIVE  INSERTCHAR '"'"'Bye '"'"'\""'
keys C-n
wait_for "greet.tq  5:31"
keys F2
wait_for "Saved"
keys C-p
wait_for " notes.txt "

start_recording
wait_for "Recording into $WORK/macros/record1.tq"
check "a plain start records into the default file again" on_screen "macros/record1.tq"
keys M-r
wait_for "Halt recording"
keys h
wait_gone "INS  REC"

keys C-q
wait_for "Exit?"
keys d
wait_exit
finish
