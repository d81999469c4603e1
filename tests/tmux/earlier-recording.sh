#!/usr/bin/env bash
# A start over a macro file saved earlier asks, with one key, what to do
# with it: K keeps it under a free name and the new recording starts afresh;
# Escape at a second start cancels it and changes nothing (the menu still
# offers Continue); A adds the new recording after the earlier one. Ctrl-Z
# while recording is recorded as UNDO, so the macro undoes what the keys
# undid.
source "$(dirname "$0")/tmux-lib.sh"

question="A: add the new one after it, E: erase it, K: keep it under another name"

empty_profile
printf '%s\n' '/* Keystroke macro recorded by tarq */' "\"PRIMITIVE  INSERTCHAR 'old'\"" >"$WORK/macros/record1.tq"
start_on_notes

keys M-r
wait_for "Start recording"
keys s
wait_for "$question"
sleep 1
check "the question waits for its key" on_screen "$question"
keys K
wait_for "The earlier recording was kept as $WORK/macros/record1-1.tq"
check "K alone answers, without Enter" on_screen " REC"
check "the kept file holds the earlier recording" grep -qxF "\"PRIMITIVE  INSERTCHAR 'old'\"" "$WORK/macros/record1-1.tq"

text typo
wait_for "typoone"
keys C-z
wait_gone "typoone"
text X
wait_for "Xone"
keys M-r
wait_for "Halt recording"
keys h
wait_gone " REC"
keys C-n
wait_for "tqi COMMANDLINE UNDO"
keys F2
wait_for "Saved"
keys C-p
wait_for " notes.txt "

keys M-r
wait_for "Start recording"
keys s
wait_for "$question"
keys Escape
wait_for "Start cancelled, nothing changed; the earlier recording stays in"
check "the message names the macro file" on_screen "$WORK/macros/record1.tq"
check "the cancelled start left the recorder halted" not_on_screen " REC"
keys M-r
wait_for "Continue recording"
check "the menu still offers Play back" is_not_dim "Play back"
keys Escape
wait_gone "Continue recording"

keys M-r
wait_for "Start recording"
keys s
wait_for "$question"
keys a
wait_for "the new recording follows the earlier one in"
check "the message names the macro file" on_screen "$WORK/macros/record1.tq"
check "A starts the recording" on_screen " REC"
text Z
wait_for "XZone"
keys M-r
wait_for "Halt recording"
keys h
wait_gone " REC"

keys C-n
wait_for "'Z'"
check "the macro holds the recording of before" on_screen "tqi COMMANDLINE UNDO"
check "the typing before Ctrl-Z is in the macro" on_screen "\"PRIMITIVE  INSERTCHAR 'typo'\""
check "the new recording follows it" on_screen "\"PRIMITIVE  INSERTCHAR 'Z'\""
check "yesterday's recording was kept apart" not_on_screen "'old'"

keys C-q
wait_for "Exit? S: save all"
keys d
check "tarq ends cleanly" eval '[ "$(wait_exit)" = 0 ]'
finish
