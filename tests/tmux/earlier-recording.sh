#!/usr/bin/env bash
# A start over a macro file saved earlier asks what to do with it: K keeps
# it under a free name and the new recording starts afresh; a second start
# over that recording is cancelled with Escape. Ctrl-Z while recording is
# recorded as UNDO, so the macro undoes what the keys undid.
source "$(dirname "$0")/tmux-lib.sh"

empty_profile
printf '%s\n' '/* Keystroke macro recorded by tarq */' "\"PRIMITIVE  INSERTCHAR 'old'\"" >"$WORK/macros/record1.tq"
start_on_notes

keys M-r
wait_for "Start recording"
keys s
wait_for "Earlier recording found - E: erase it, K: keep it under another name, Escape: cancel the start"
text K
keys Enter
wait_for "The earlier recording was kept as $WORK/macros/record1-1.tq"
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

keys M-r
wait_for "Start recording"
keys s
wait_for "Earlier recording found"
keys Escape
wait_for "Recording not started; the earlier recording stays in $WORK/macros/record1.tq"
check "the cancelled start left the recorder halted" not_on_screen " REC"

keys C-n
wait_for "tqi COMMANDLINE UNDO"
check "the macro holds the new recording only" not_on_screen "'old'"
check "the typing before Ctrl-Z is in the macro" on_screen "\"PRIMITIVE  INSERTCHAR 'typo'\""

keys C-q
wait_for "Exit? S: save all"
keys d
check "tarq ends cleanly" eval '[ "$(wait_exit)" = 0 ]'
finish
