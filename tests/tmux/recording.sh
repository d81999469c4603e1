#!/usr/bin/env bash
# A whole recording made by hand in the terminal editor: the recorder menu
# greys exactly its inactive items and refuses them by label, start (the
# message line says where the macro goes until the next key), typing, a cursor key, halt, the
# macro document's lines on screen (RING OFF: its window collapsed while
# recording, open after the halt), playback, the rename prompt ended with
# Escape and with Enter, a failure message, erase, save, and leaving, which
# asks about unsaved changes and makes the recorder's unload call.
# Erase asks first, however its menu was reached.
source "$(dirname "$0")/tmux-lib.sh"

mkdir "$WORK/macros"
echo '/* profile */' >"$WORK/macros/profile.tq"
printf 'one\ntwo\n' >"$WORK/notes.txt"
start_tarq --trace trace notes.txt
wait_for " notes.txt  1:1  INS"

# Every document gets a window of its own.
ring_off

keys M-r
wait_for "Start recording"
check "before a start only Start recording is active" \
  eval 'is_not_dim "Start recording" && is_dim "Halt recording" && is_dim "Play back" && is_dim "Erase macro"'
keys p
wait_for "Play back is not available in this view now"
check "a greyed item is refused under its label" not_on_screen "TK_REC"

start_recording
check "the macro document's window is minimised while recording" on_screen "macros/record1.tq  (minimised)"
check "the message line says where the macro goes" \
  on_screen "Recording into $WORK/macros/record1.tq (not saved until you save it)"

text ab
keys Left
wait_for " notes.txt  1:2  changed  INS  REC"
check "the next key clears the message line" not_on_screen "Recording into"
check "typed text is in the document" line_on_screen "abone"

keys M-r
wait_for "Halt recording"
check "while recording Halt and Rename are active, the rest grey" \
  eval 'is_dim "Start recording" && is_not_dim "Halt recording" && is_dim "Play back" && is_not_dim "Rename macro"'
keys h
wait_gone "INS  REC"
check "after the halt the macro document's lines are on screen" \
  eval 'line_on_screen "\"PRIMITIVE  INSERTCHAR '"'ab'"'\"" && line_on_screen "\"primitive cursorleft\""'

keys M-r
wait_for "Play back"
check "after the halt Play back is active and Halt grey" eval 'is_not_dim "Play back" && is_dim "Halt recording"'
keys p
wait_for "aabbone"
check "playback types the keys again" eval 'line_on_screen "aabbone" && on_screen " notes.txt  1:3"'

# Rename: Escape keeps the name whatever was typed, Enter takes the new one.
keys M-r
wait_for "Rename macro"
keys r
wait_for "Rename macro file - New name of the macro file: record1.tq"
check "the rename prompt offers the macro's own name, not its folder" not_on_screen "file: $WORK"
text junk
keys Escape
wait_gone "New name of the macro file"
check "Escape keeps the macro document's name" on_screen "macros/record1.tq  3:23"
keys M-r
wait_for "Rename macro"
keys r
wait_for "New name of the macro file"
keys C-u
text mine.tq
keys Enter
wait_for "The macro is now $WORK/macros/mine.tq: F2 saves it"
check "Enter renames the macro document" not_on_screen "record1.tq"
check "and shows it, so that F2 saves the macro" is_reverse "macros/mine.tq  3:23"
sleep 0.5
keys F2
wait_for "Saved $WORK/macros/mine.tq, 3 lines"
check "F2 saved the renamed macro" grep -qxF '"primitive cursorleft"' "$WORK/macros/mine.tq"
keys C-p
wait_for " notes.txt  1:3  changed  INS"

# A failure reaches the message line: halting when nothing records.
keys Escape
wait_for "Command:"
text "RECORD /h"
keys Enter
wait_for "No recording is running"
check "the recorder's failure message is shown in words, without its code" not_on_screen "(REC "
keys Escape
wait_gone "Command:"

# Escape and a letter typed quickly arrive as Alt with the letter: the
# Recorder menu opens, and its Erase item still asks before it erases.
keys Escape r
wait_for "Erase macro..."
keys e
wait_for "Erase every recorded line of the macro"
check "Erase asks first, the macro untouched" line_on_screen '"primitive cursorleft"'
sleep 1
keys n
wait_for "nothing was erased"
check "any key but Y keeps the macro" line_on_screen '"primitive cursorleft"'
keys M-r
wait_for "Erase macro..."
keys e
wait_for "Erase every recorded line of the macro"
keys y
wait_gone "primitive cursorleft"
check "Y erases: only the header line is left" on_screen "/* Keystroke macro recorded by tarq */"

keys F2
wait_gone "notes.txt  1:3  changed"
check "F2 saves the document" test "$(cat "$WORK/notes.txt")" = $'aabbone\ntwo'

keys C-q
wait_for "Exit? S: save all, D: drop changes, Escape: go back. Unsaved: $WORK/macros/mine.tq"
keys Escape
wait_gone "Exit?"
check "Escape at the exit question goes back to editing" on_screen " notes.txt  1:3"
keys C-q
wait_for "Exit?"
keys d
status=$(wait_exit)
check "dropping the changes ends tarq with status 0 (got $status)" test "$status" = 0
check "the unload call leaves the unsaved macro document alone, asking nothing" \
  eval "grep -qx \$'query\tCHANGED\tON' '$WORK/trace' && ! grep -q \$'^command\tQUIT' '$WORK/trace'"
check "the erase, dropped, was not written" grep -qxF '"primitive cursorleft"' "$WORK/macros/mine.tq"
finish
