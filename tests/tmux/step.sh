#!/usr/bin/env bash
# Stepping through a saved macro and through a playback, at a person's
# pace: the macro's lines show below the document with the command about
# to run marked, the hint line says the keys, and each key waits for the
# person: one command run, one skipped, one edited first, the rest run
# without asking, and one undo takes the whole run back. A playback steps
# key by key, named as docs/keys.md names them, and q stops it with what
# ran kept.
source "$(dirname "$0")/tmux-lib.sh"

empty_profile
printf "/* Adds four lines */\n'INSERT first'\n'INSERT second'\n'INSERT third'\n'INSERT fourth'\n" >"$WORK/macros/four.tq"
start_on_notes

menu_entry M-a "Step through macro..." s
wait_for "Step through which macro?"
text four
keys Enter
wait_for "Step 1 of macro four, line 2: INSERT first"
check "the macro's lines show with the command about to run marked" \
  eval 'line_on_screen "=>     2  '"'INSERT first'"'" && line_on_screen "       3  '"'INSERT second'"'"'
check "the marked line is in reverse video" is_reverse "=>     2"
check "the hint line says the keys" on_screen "Space/y run it  n skip it  e edit it  ! run the rest  q/Escape stop"
# A person reads the step before answering: the question waits.
sleep 1
check "nothing has run while the question waits" eval '! line_on_screen "first"'
keys y
wait_for "Step 2 of macro four, line 3: INSERT second"
check "y ran the first command" line_on_screen "first"
sleep 1
keys n
wait_for "Step 3 of macro four, line 4: INSERT third"
check "n skipped the second" eval '! line_on_screen "second"'
sleep 1
keys e
wait_for "Run instead (Enter runs it, Escape goes back): INSERT third"
sleep 1
keys End
text " edited"
sleep 1
keys Enter
wait_for "Step 4 of macro four, line 5: INSERT fourth"
check "the edited command ran in place of the third" line_on_screen "third edited"
sleep 1
keys '!'
wait_for "STEP: macro four ran to its end (3 run (1 edited), 1 skipped)"
check "! ran the rest" line_on_screen "fourth"
check "the macro's lines are gone with the step" not_on_screen "=>"
sleep 1
keys C-z
wait_for " notes.txt  1:1  INS"
check "one undo takes the whole stepped run back" eval '! line_on_screen "first" && ! line_on_screen "fourth"'

# A recording: x, y, Backspace, then a command line.
sleep 1
start_recording
text xy
keys BSpace
wait_for " notes.txt  1:2  changed  INS  REC"
menu_entry M-r "Halt recording" h
wait_gone "INS  REC"
sleep 1
menu_entry M-r "Step through playback" t
wait_for "Step 1 of the playback: the key x"
check "a playback's step cannot be edited" on_screen "Space/y run it  n skip it  ! run the rest  q/Escape stop"
sleep 1
keys y
wait_for "Step 2 of the playback: the key y"
sleep 1
keys n
wait_for "Step 3 of the playback: Backspace"
sleep 1
keys q
wait_for "STEP: the playback stopped where you asked (1 run, 1 skipped)"
check "what ran before the stop stays" line_on_screen "xxone"
sleep 1
keys C-z
wait_for " notes.txt  1:2  changed"
check "one undo takes back what the stepped playback did" line_on_screen "xone"

exit_dropping
finish
