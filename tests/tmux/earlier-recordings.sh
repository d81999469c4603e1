#!/usr/bin/env bash
# Three recordings at hand, at a person's pace: each start over the one
# before answers P, which pushes it down the earlier recordings (its
# playback and its macro kept in memory, no file written); Recorder > Play
# earlier recording... lists them,
# newest first, and plays the one asked for: 1, the second newest, which
# Alt-1 plays as well.
source "$(dirname "$0")/tmux-lib.sh"

question="A: add the new one after it, E: erase it, K: keep it under another name, P: push down"

empty_profile
printf 'x\nx\nx\nx\nx\n' >"$WORK/list.txt"
start_tarq list.txt
wait_for " list.txt  1:1  INS"

# record LETTER: a recording that types LETTER and goes to the next line.
record() {
  text "$1"
  wait_for " REC"
  keys Down Home
  keys M-r
  wait_for "Halt recording"
  keys h
  wait_gone "INS  REC"
}

start_recording
record A
for letter in B C; do
  menu_entry M-r "Start recording" s
  wait_for "$question"
  sleep 1
  check "the question offers P" on_screen "P: push down"
  keys P
  wait_for "The earlier recording is earlier recording 1 now"
  record "$letter"
done
check "no file is written for them" test ! -e "$WORK/macros/record1-1.tq" -a ! -e "$WORK/macros/record1-2.tq"

menu_entry M-r "Play earlier recording..." l
wait_for "Play earlier recording - Which one? 1: 4 keys: B, 2: 4 keys: A"
sleep 1
keys C-u
text 1
keys Enter
wait_for "Bx"
check "earlier recording 1 is the second newest: B" eval 'screen | sed -n 5p | grep -qx "Bx *"'

menu_entry M-r "Play earlier recording..." l
wait_for "Which one? 1:"
keys C-u
text 7
keys Enter
wait_for "No such earlier recording; the earlier recordings at hand: 1: 4 keys: B, 2: 4 keys: A"
sleep 1
keys M-1
# The fifth line (the screen's sixth) gets the B; the fourth had it already.
for _ in $(seq 150); do screen | sed -n 6p | grep -qx "Bx *" && break; sleep 0.1; done
check "Alt-1 plays earlier recording 1 too" eval 'screen | sed -n 6p | grep -qx "Bx *"'

keys C-q
wait_for "Exit?"
keys d
wait_exit
finish
