#!/usr/bin/env bash
# A block by hand: Shift and the arrows mark it, shown in reverse video with
# its extent on the status line; Ctrl-C copies, Ctrl-V pastes elsewhere,
# Ctrl-X cuts; a tab shows up to its tab stop, and a mouse click places the
# cursor on the character drawn there.
source "$(dirname "$0")/tmux-lib.sh"

printf 'alpha, 1\nbeta, 22\n\tgamma, 333\n' >"$WORK/list.txt"
start_tarq list.txt
wait_for " list.txt  1:1  INS"
check "a tab shows as blanks up to the tab stop" line_on_screen "        gamma, 333"

keys S-Right S-Right S-Right
wait_for " list.txt  1:4  block 1.1-1.4  INS"
check "the marked characters are in reverse video, the rest of the line is not" \
  eval 'is_reverse "alp" && is_not_reverse "ha, 1"'

keys C-c Down End C-v
wait_for "beta, 22alp"
check "the paste goes in at the cursor, which ends after it" on_screen " list.txt  2:12  changed  block 1.1-1.4  INS"

click 3 10
wait_for " list.txt  3:4  changed"
check "a click after a tab lands on the character drawn there" on_screen " list.txt  3:4  changed"

keys S-End C-x
wait_for "        ga"
check "Ctrl-X cuts the block and forgets it" \
  eval 'line_on_screen "        ga" && not_on_screen "block" && on_screen " list.txt  3:4  changed"'
keys C-Home C-v
wait_for "mma, 333alpha, 1"
check "the cut text pastes back" line_on_screen "mma, 333alpha, 1"

keys C-q
wait_for "Exit? S: save all"
keys d
check "tarq ends cleanly" eval '[ "$(wait_exit)" = 0 ]'
finish
