#!/usr/bin/env bash
# Playing a recording back many times from the terminal: the Recorder
# menu's "Play back N times..." asks for a count, the whole run is one undo
# step, "*" runs to the end of the document, a wrong count is refused with a
# message, and F12 plays the recording back once.
source "$(dirname "$0")/tmux-lib.sh"

mkdir "$WORK/macros"
echo '/* profile */' >"$WORK/macros/profile.tq"
seq 1 30 | sed 's/^/item /' >"$WORK/list.txt"
start_tarq list.txt
wait_for " list.txt  1:1  INS"

keys M-r
wait_for "Play back N times..."
check "before anything is recorded Play back N times is grey" is_dim "Play back N times..."
keys s
wait_for "REC"
text "-"
keys Space
keys Home Down
wait_for " list.txt  2:1  changed  INS  REC"
keys M-r
wait_for "Halt recording"
keys h
wait_gone "INS  REC"
wait_for " list.txt  2:1  changed  INS"

keys M-r
wait_for "Play back N times..."
check "after the halt Play back N times is active" is_not_dim "Play back N times..."
keys n
wait_for "Play back how many times?"
text 20
keys Enter
wait_for " list.txt  22:1"
check "twenty playbacks mark items 2 to 21" \
  eval 'test "$(screen | grep -c "^- item")" -ge 20 && on_screen "- item 21" && on_screen "item 22"'

keys C-z
wait_for " list.txt  2:1"
check "one undo takes back all twenty playbacks" eval 'on_screen "- item 1" && not_on_screen "- item 2"'

keys F12
wait_for " list.txt  3:1"
check "F12 plays the recording back once" eval 'on_screen "- item 2" && not_on_screen "- item 3"'

keys M-r
wait_for "Play back N times..."
keys n
wait_for "Play back how many times?"
text lots
keys Enter
wait_for "expected nothing, a count (1 or more) or * after /p"
check "a count that is no number is refused and changes nothing" on_screen " list.txt  3:1"

keys M-r
wait_for "Play back N times..."
keys n
wait_for "Play back how many times?"
text '*'
keys Enter
wait_for "REPEAT *: stopped after repetition"
check "* plays back to the end of the document" eval 'on_screen "- item 30" && on_screen " list.txt  30:1"'

keys C-q
wait_for "Exit?"
keys d
status=$(wait_exit)
check "tarq ends with status 0 (got $status)" test "$status" = 0
finish
