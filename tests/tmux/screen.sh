#!/usr/bin/env bash
# The terminal editor's screen: bytes that are not UTF-8 shown escaped and
# saved back unchanged, UTF-8 typed through the keyboard, a resize redrawn,
# a second view, switching documents, and "save all" at the exit question.
source "$(dirname "$0")/tmux-lib.sh"

mkdir "$WORK/macros"
printf 'bad\xffbyte\tend\n' >"$WORK/raw.txt"
printf 'second\n' >"$WORK/other.txt"
start_tarq raw.txt other.txt
wait_for " other.txt  1:1  INS"

keys C-n
wait_for " raw.txt  1:1  INS"
check "Ctrl-N goes round the ring to the first document" line_on_screen 'bad\xFFbyte     end'

keys End
text "é€"
wait_for " raw.txt  1:15  changed  INS"
check "UTF-8 characters are typed as one column each" line_on_screen 'bad\xFFbyte     endé€'

keys C-w
wait_for "view 2"
check "Ctrl-W opens a second view on the document" eval 'on_screen "INS  view 1" && on_screen "INS  view 2"'
keys C-p
wait_for " other.txt  1:1  INS  view 2"
check "the focused view switches document, the other keeps its own" on_screen " raw.txt  1:15  changed  INS  view 1"

tm resize-window -t "$SESSION" -x 60 -y 12
wait_for "F10: menu"
check "after a resize the screen is redrawn at the new size" \
  eval '[ "$(screen | wc -l)" -eq 12 ] && [ "$(screen | awk "{ if (length(\$0) > 60) bad = 1 } END { print bad + 0 }")" = 0 ]'
check "both views are still shown after the resize" eval 'on_screen "view 1" && on_screen "view 2"'

keys C-q
wait_for "Exit? S: save all"
keys s
status=$(wait_exit)
check "saving all at the exit ends tarq with status 0 (got $status)" test "$status" = 0
check "the escaped bytes were saved back unchanged, the typed text after them" \
  cmp -s "$WORK/raw.txt" <(printf 'bad\xffbyte\tend\xc3\xa9\xe2\x82\xac\n')
finish
