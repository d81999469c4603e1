#!/usr/bin/env bash
# Text as people write it, in the terminal: the cursor steps over a
# character as a person sees it (CJK, an emoji ZWJ sequence, a flag, a
# letter with its combining accent, a Devanagari syllable) and stands in the
# cell where the terminal itself draws that character; typing after an
# accent keeps it on its letter; Backspace takes a whole emoji sequence;
# malformed bytes show as \xNN, one step each, and are saved unchanged;
# Alt-T twice capitalises "isn't élan" as CASE TITLE does.
source "$(dirname "$0")/tmux-lib.sh"

empty_profile
# The first line's characters as a person sees them, as printf escapes.
clusters=('\xe4\xb8\xad' '\xe6\x96\x87' ' ' '\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb' ' '
          '\xf0\x9f\x87\xab\xf0\x9f\x87\xb7' ' ' 'e\xcc\x81' 'x' ' ' '\xe0\xa4\xa8\xe0\xa4\xbf' '\xe2\x82\xac' '|')
line=$(IFS=; echo "${clusters[*]}")
printf "%b\n%s\n%b\n" "${line}end" "isn't élan" 'bad \xe0\x80 bytes \xff' >"$WORK/text.txt"
cp "$WORK/text.txt" "$WORK/original.txt"
start_tarq text.txt
wait_for " text.txt  1:1  INS"

cursor_x() { tm display-message -p -t "$1" '#{cursor_x}'; }
# Where the terminal puts its cursor after drawing the first N clusters by itself.
terminal_cell() {
  local prefix
  prefix=$(IFS=; echo "${clusters[*]:0:$1}")
  tm new-window -d -n probe "printf '%b' '$prefix'; sleep 30"
  sleep 0.5
  cursor_x probe
  tm kill-window -t probe
}

editor_cells=""
terminal_cells=""
for ((i = 1; i < ${#clusters[@]}; i++)); do
  keys Right
  sleep 0.3
  editor_cells+=" $(cursor_x "$SESSION")"
  terminal_cells+=" $(terminal_cell "$i")"
done
echo "editor:  $editor_cells"
echo "terminal:$terminal_cells"
check "each Right steps one character and the cursor stands where the terminal draws it" \
  test "$editor_cells" = "$terminal_cells"
check "the status line's column counts code points, as COLUMN n does (| is column 18)" \
  on_screen " text.txt  1:18  INS"

keys Home Right Right Right Right Right Right Right Right
wait_for " text.txt  1:13  INS"
keys X
wait_for " text.txt  1:14  changed"
keys End BSpace BSpace BSpace BSpace
wait_for " text.txt  1:19  changed"
keys Home Right Right Right Right
wait_for " text.txt  1:7  changed"
keys BSpace
wait_for " text.txt  1:4  changed"

keys Down Home M-t
wait_for "Isn't élan"
keys M-t
wait_for "Isn't Élan"
check "Alt-T keeps the apostrophe inside the word and knows é as a letter" line_on_screen "Isn't Élan"

keys Down Home
check "malformed bytes show as \\xNN" on_screen 'bad \xE0\x80 bytes \xFF'
keys Right Right Right Right Right
wait_for " text.txt  3:6  changed"
check "and the cursor steps over them one at a time" test "$(cursor_x "$SESSION")" = 8
keys F2
wait_gone "changed"
printf "%b\n%s\n%b\n" '\xe4\xb8\xad\xe6\x96\x87  \xf0\x9f\x87\xab\xf0\x9f\x87\xb7 e\xcc\x81Xx \xe0\xa4\xa8\xe0\xa4\xbf\xe2\x82\xac' "Isn't Élan" 'bad \xe0\x80 bytes \xff' >"$WORK/expected.txt"
check "the accent stayed on its letter, Backspace took whole characters, bad bytes are saved as they were" \
  cmp "$WORK/text.txt" "$WORK/expected.txt"
exit_cleanly
finish
