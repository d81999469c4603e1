#!/usr/bin/env bash
# The Edit menu as a user meets it: Sort lines asks how (Enter alone sorts
# A to Z), Align block on... lines the block up, Pad to width... right-aligns
# it, Go to column... goes there, Counter set-up... sets the
# counter that F11 then inserts, counting down; each runs as a command
# line, so the message line says what it did.
source "$(dirname "$0")/tmux-lib.sh"

printf 'pear = 3\nfig = 12\napple = 7\n' >"$WORK/fruit.txt"
start_tarq fruit.txt
wait_for " fruit.txt  1:1  INS"

keys F10 Left
wait_for "Sort lines..."
check "the Edit menu lists its items with their keys" \
  eval 'on_screen "Upper case" && on_screen "Alt-C" && on_screen "Paste above" && on_screen "Counter set-up..."'
keys s
wait_for "Sort: Enter for A to Z"
keys Enter
wait_for "3 lines sorted"
check "the message is in the words of the menu, not the command" not_on_screen "SORT:"
check "Enter alone sorts the lines A to Z" \
  test "$(screen | sed -n 2,4p | sed 's/ *$//' | paste -sd '|')" = "apple = 7|fig = 12|pear = 3"

keys F10 Left
wait_for "Sort lines..."
keys s
wait_for "Sort: Enter for A to Z"
text "FIELD 3 NUMERIC DESCENDING"
keys Enter
# "fig = 12" is on the screen before this sort too: wait for the prompt to go.
wait_gone "Sort: Enter for A to Z"
check "a field by value, descending" \
  test "$(screen | sed -n 2,4p | sed 's/ *$//' | paste -sd '|')" = "fig = 12|apple = 7|pear = 3"

keys F6 C-End F6
wait_for "block 1-3"
keys F10 Left
wait_for "Align block on..."
keys a
wait_for "Align the block's lines on which text?"
text "="
keys Enter
wait_for "apple ="
check "the block's lines line up on =" \
  eval 'line_on_screen "fig   = 12" && line_on_screen "apple = 7" && line_on_screen "pear  = 3"'

keys F10 Left
wait_for "Pad to width..."
keys p
wait_for "Pad the lines to which width?"
text "12 RIGHT"
keys Enter
wait_for "   apple = 7"
check "the block's lines are right-aligned in 12 columns" \
  test "$(screen | sed -n 2,4p | sed 's/ *$//' | paste -sd '|')" = "  fig   = 12|   apple = 7|   pear  = 3"

keys F10 Left
wait_for "Go to column..."
keys g
wait_for "Go to column"
text 5
keys Enter
wait_for " fruit.txt  3:5  changed"
check "Go to column goes to that column of the line" on_screen " fruit.txt  3:5  changed"

keys M-u C-End End Enter
keys F10 Left
wait_for "Counter set-up..."
keys c
wait_for "Counter: start [step [width]] [DOWN]"
text "3 1 2 DOWN"
keys Enter
wait_gone "Counter:"
keys F11 Space F11 Space F11
wait_for "03 02 01"
check "F11 inserts the counter as set up, counting down" line_on_screen "03 02 01"

keys C-q
wait_for "Exit? S: save all"
keys d
check "tarq ends cleanly" eval '[ "$(wait_exit)" = 0 ]'
finish
