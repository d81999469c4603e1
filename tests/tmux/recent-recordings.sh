#!/usr/bin/env bash
# Three recordings kept at hand, at a person's pace: with SET RECORDOLDER
# PUSH every start pushes the recording before it down the recent
# recordings without asking. Alt-1 runs the second newest; Alt-2 (Cycle
# recordings) makes it the current one, which F12 then plays; Recorder >
# Name recording... saves the oldest as a macro, and Bind recording to
# key... binds F8 to the current one.
source "$(dirname "$0")/tmux-lib.sh"

empty_profile
printf 'x\nx\nx\nx\nx\nx\nx\nx\n' >"$WORK/list.txt"
start_tarq list.txt
wait_for " list.txt  1:1  INS"

# record LETTER: a recording that types LETTER and goes to the next line.
record() {
  start_recording
  text "$1"
  sleep 1
  keys Down Home
  menu_entry M-r "Halt recording" h
  wait_gone "INS  REC"
}
# line N TEXT: the document's line N (the screen's N+1) reads TEXT.
line() { screen | sed -n "$(($1 + 1))p" | grep -qx "$2 *"; }
# wait_line N TEXT: until it does (a playback runs after the key).
wait_line() { for _ in $(seq 150); do line "$1" "$2" && return 0; sleep 0.1; done; return 1; }

keys Escape
wait_for "Command:"
text "SET RECORDOLDER PUSH"
sleep 1
keys Enter
sleep 1
keys Escape
wait_gone "Command:"
record A
record B
record C
check "no question was asked" not_on_screen "P: push down"

sleep 1
keys M-1
check "Alt-1 runs the second newest: B" wait_line 4 "Bx"

sleep 1
keys M-2
wait_for "The current recording (F12 plays it) is now 4 keys: B; the earlier ones: 1: 4 keys: A, 2: 4 keys: C"
sleep 1
keys F12
check "F12 plays the recording Alt-2 made current: B" wait_line 5 "Bx"

menu_entry M-r "Name recording..." a
wait_for "Which one? 0: the current one, 1: 4 keys: A, 2: 4 keys: C"
sleep 1
keys C-u
text 1
sleep 1
keys Enter
wait_for "Name of its macro:"
sleep 1
text first
sleep 1
keys Enter
wait_for "The recording is saved as the macro first.tq"
check "its macro is the file first.tq, typing A" grep -qxF "\"PRIMITIVE  INSERTCHAR 'A'\"" "$WORK/macros/first.tq"

menu_entry M-r "Bind recording to key..." k
wait_for "Which one? 0: the current one, 1: first.tq, 2: 4 keys: C"
sleep 1
keys C-u
text 0
sleep 1
keys Enter
wait_for "Key to bind it to"
sleep 1
text F8
sleep 1
keys Enter
wait_for "Name of its macro:"
sleep 1
text bee
sleep 1
keys Enter
wait_for "F8 runs the macro bee"
sleep 1
keys F8
check "F8 runs the current recording's macro: B" wait_line 6 "Bx"

keys C-q
wait_for "Exit?"
keys d
wait_exit
finish
