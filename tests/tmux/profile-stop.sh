#!/usr/bin/env bash
# Ctrl-C while the profile runs as tarq starts stops the profile as it stops
# any macro: the message says so and the editor comes up and takes keys.
source "$(dirname "$0")/tmux-lib.sh"

mkdir "$WORK/macros"
printf "do forever; nop; end\n" >"$WORK/macros/profile.tq"
printf 'one\n' >"$WORK/notes.txt"
start_tarq notes.txt
# The profile runs before the screen is drawn: nothing shows until it ends.
sleep 1
check "the profile still runs before Ctrl-C" not_on_screen "notes.txt  1:1"
keys C-c
wait_for "profile.tq: stopped at the user's request (Ctrl-C)"
check "the message says the profile was stopped" on_screen "stopped at the user's request (Ctrl-C)"
wait_for " notes.txt  1:1"
text "Z"
wait_for "Zone"
check "the editor takes keys after the stopped profile" line_on_screen "Zone"
keys C-q
wait_for "Exit?"
keys d
check "tarq ends normally" eval '[ "$(wait_exit)" = 0 ]'

finish
