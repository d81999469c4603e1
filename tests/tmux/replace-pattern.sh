#!/usr/bin/env bash
# Ctrl-R with a pattern: Ctrl-R in the replace prompt switches it to a
# pattern (the label says which), the replacement can hold groups, a line
# break (\n) and an upper-case form (\U...\E), and the next Ctrl-R offers
# the last texts in the same mode. A find from where the cursor stands
# finds a match that starts right there; F9 then goes on to the next one.
source "$(dirname "$0")/tmux-lib.sh"

printf 'key: value\nother: thing\n' >"$WORK/pairs.txt"
start_tarq pairs.txt
wait_for " pairs.txt  1:1  INS"

keys C-f
wait_for "Find (Enter finds"
text key
keys Enter
wait_for " pairs.txt  1:1  INS"
check "a match at the cursor is found where it stands, and highlighted" eval 'is_reverse "key" && is_not_reverse ": value"'
keys C-f
wait_for "Find (Enter finds"
keys C-u
text e
keys Enter
wait_for " pairs.txt  1:2  INS"
keys F9
wait_for " pairs.txt  1:10  INS"
check "F9 goes on past the match the cursor is on" on_screen " pairs.txt  1:10  INS"

keys C-r
wait_for "[text; Ctrl-R: pattern]"
keys C-r
wait_for "[pattern; Ctrl-R: text]"
keys C-u
text '^(\w+): (\w+)$'
keys Enter
wait_for "with (\$1 a group"
text '\U$1\E\n  $2'
keys Enter
wait_for "2 occurrences changed in 2 lines"
check "the replacement split the lines and upper-cased the keys" \
  test "$(screen | sed -n 2,5p | sed 's/ *$//' | paste -sd '|')" = "KEY|  value|OTHER|  thing"

keys C-r
wait_for "[pattern; Ctrl-R: text]"
check "the next Ctrl-R offers the last pattern, still a pattern" on_screen '[pattern; Ctrl-R: text] ^(\w+): (\w+)$'
keys Escape
wait_gone "Ctrl-R: text"

keys C-q
wait_for "Exit? S: save all"
keys d
check "tarq ends cleanly" eval '[ "$(wait_exit)" = 0 ]'
finish
