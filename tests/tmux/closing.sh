#!/usr/bin/env bash
# Closing and erasing as a user meets them: F3 on a document with unsaved
# changes asks as leaving does (S saves and closes, D drops and closes,
# Escape keeps it open), F3 on the messages goes back to the document the
# user came from, and a destructive item says what it did.
source "$(dirname "$0")/tmux-lib.sh"

empty_profile
printf 'one\n' >"$WORK/notes.txt"
printf 'other\n' >"$WORK/other.txt"
printf 'third\n' >"$WORK/third.txt"
start_tarq notes.txt other.txt third.txt
wait_for " third.txt  1:1  INS"
keys C-n
wait_for " notes.txt  1:1  INS"

keys C-t
wait_for "Messages of this session"
keys F3
wait_for " notes.txt  1:1  INS"
check "F3 on the messages goes back to the document the user came from" on_screen " notes.txt  1:1  INS"

text x
wait_for " notes.txt  1:2  changed  INS"
keys F3
wait_for "Close notes.txt? It has unsaved changes. S: save them, D: drop them, Escape: keep it open"
keys Escape
wait_for "notes.txt stays open, with its changes"
check "Escape keeps the document open" on_screen " notes.txt  1:2  changed  INS"

keys F3
wait_for "Close notes.txt? It has unsaved changes."
sleep 0.5
check "the question waits for its key" on_screen "Close notes.txt? It has unsaved changes."
keys s
wait_gone " notes.txt  1:2"
check "S saved the document" grep -qx "xone" "$WORK/notes.txt"

keys C-n
wait_for " other.txt  1:1  INS"
text y
wait_for " other.txt  1:2  changed  INS"
menu_entry M-f "Close document" c
wait_for "Close other.txt? It has unsaved changes."
keys d
wait_for "Closed other.txt and dropped its changes"
check "D dropped the changes" grep -qx "other" "$WORK/other.txt"

start_recording
text z
keys M-r
wait_for "Halt recording"
keys h
wait_gone "INS  REC"
menu_entry M-r "Erase macro..." e
wait_for "Y: erase"
keys y
wait_for "Erased the macro's recorded lines; its header line stays"
check "erasing the macro says what it did" on_screen "Erased the macro's recorded lines"

exit_dropping
finish
