#!/usr/bin/env bash
# A long run shows how far it has got on the message line while it goes:
# a REPEAT its repetition out of how many, a macro the commands it has run
# so far (or, busy without commands, that it still runs); the report goes
# when the run is over.
source "$(dirname "$0")/tmux-lib.sh"

empty_profile
# About a millisecond of work, then a line put in and taken out again (a
# repetition that did nothing would end the REPEAT); each run also starts
# its sandbox (a few milliseconds), so a few hundred runs last long.
echo 'do i = 1 to 15000; x = i * 2; end; "INSERT busy"; "UNDO"' >"$WORK/macros/busy.tq"
# Runs commands for two seconds.
printf '%s\n' "call time 'R'" "do while time('E') < 2" '  "TOP"' 'end' >"$WORK/macros/long.tq"
# Computes for two seconds without a single command.
printf '%s\n' "call time 'R'" "do while time('E') < 2" '  x = 1' 'end' >"$WORK/macros/spin.tq"
start_on_notes

keys Escape
wait_for "Command:"
text "REPEAT 400 MACRO busy"
keys Enter
wait_for "REPEAT: repetition "
check "a long REPEAT shows its repetition out of how many" \
  eval 'screen | grep -qE "REPEAT: repetition [0-9]+ of 400"'
wait_gone "REPEAT: repetition "
check "the report goes when the REPEAT ends" not_on_screen "REPEAT: repetition"

# The command line stays open after a command.
text "MACRO long"
keys Enter
wait_for "macro long: command "
check "a long macro shows how many of its commands have run" \
  eval 'screen | grep -qE "macro long: command [0-9]+"'
wait_gone "macro long: command "
check "the report goes when the macro ends" on_screen " notes.txt  1:1  INS"

text "MACRO spin"
keys Enter
wait_for "macro spin: command 0, still running (Ctrl-C stops it)"
check "a macro busy without commands still shows that it runs" on_screen "still running"
wait_gone "macro spin: command "
keys Escape
wait_gone "Command:"

exit_cleanly
finish
