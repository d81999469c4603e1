#!/usr/bin/env bash
# The README's jobs walked at a person's pace on a screen of the size
# given (SCREEN_SIZE, 80x24 or 200x50): the settings task recorded once and
# played to the end, the macro renamed through its offered name and saved,
# the help, the messages and every menu looked at. On every screen the
# hint line holds whole hints only, no status line or prompt is cut inside
# a word, the help and the messages wrap at the window's width, and no
# message names a document by number or shows a result code.
source "$(dirname "$0")/tmux-lib.sh"
COLUMNS_=${SCREEN_SIZE%x*}

empty_profile
printf 'width, 80\nheight, 24\n# a comment\ndepth, 3\n' >"$WORK/settings.txt"
start_tarq settings.txt
wait_for " settings.txt  1:1  INS"

hints=("F1 help" "F2 save" "F10 menu" "Esc command" "Ctrl-F find" "F3 close" "Ctrl-Q exit" "Ctrl-Z undo" "F9 next"
  "Ctrl-R replace" "Ctrl-G go to" "Ctrl-N next document" "F12 play back" "Ctrl-T messages")
# whole_hints: the hint row (second from the bottom) is hints, two blanks
# apart, unless a message or the command line has it.
whole_hints() {
  local row rest hint
  row=$(screen | tail -2 | head -1 | sed 's/ *$//')
  rest="$row"
  for hint in "${hints[@]}"; do rest=${rest//"$hint"/}; done
  [ "$rest" = "$row" ] || [ -z "${rest// /}" ]
}
# nothing_internal: no row names a document by number or shows a result code.
nothing_internal() {
  ! screen | grep -qE 'document [0-9]+|result -?[0-9]+|\(REC -?[0-9]+\)'
}
# screen_checked WHAT: the checks every screen of the walk passes.
screen_checked() {
  check "$1: the hint line holds whole hints" whole_hints
  check "$1: no message names a number or a code" nothing_internal
}
wide() { [ "$COLUMNS_" -ge 200 ]; }

screen_checked "the file opened"
if wide; then
  check "a wide window shows every hint" on_screen "Ctrl-T messages"
else
  check "80 columns show the most used hints first" on_screen "F1 help  F2 save  F10 menu"
fi

# The recording of the README, a key a second.
start_recording
screen_checked "recording"
keys Home
keys C-f
wait_for "Find (Enter finds"
text ", "
keys Enter
wait_for " settings.txt  1:6  INS  REC"
keys S-Home
wait_for "block 1.1-1.6"
keys C-x
wait_for " settings.txt  1:1  changed  INS  REC"
keys M-Delete End
text " = "
keys C-v
keys -H 3b  # ";" (tmux reads a lone ";" as its own command separator)
keys Down Home
wait_for " settings.txt  2:1  changed  INS  REC"
keys M-r
wait_for "Halt recording"
screen_checked "the Recorder menu"
check "the Recorder menu shows its items' letters" line_on_screen_part " h  Halt recording"
keys h
wait_gone "INS  REC"
check "the first line is done" on_screen "80 = width;"

keys Escape
wait_for "Command:"
text "REPEAT * RECORD /p"
keys Enter
wait_for "REPEAT *: stopped after"
screen_checked "played to the end"
keys Escape
wait_gone "Command:"
check "every pair is done, the comment left" eval 'on_screen "24 = height;" && on_screen "3 = depth;" && on_screen "# a comment"'

# Rename macro offers the macro's name, selected: typing replaces it.
menu_entry M-r "Rename macro..." r
wait_for "record1.tq"
check "the offered name is selected" is_reverse "record1.tq"
text "conv"
keys Enter
wait_for "The macro is now"
screen_checked "the macro renamed"
keys F2
wait_for "Saved"
check "F2 saved the renamed macro" test -f "$WORK/macros/conv.tq"

# The help wraps at the window's width; nothing is cut at its edge.
keys F1
wait_for "tarq help"
screen_checked "the help"
check "the help's status line names it by its title" on_screen " tarq help  1:1"
keys PageDown
keys PageDown
wait_for "  F4  "
if wide; then
  check "a wide window holds a help line whole" \
    on_screen "splits the line at the cursor, or joins the next line at its end (SPLITJOIN)"
else
  check "a help line too wide goes on below its second column, between words" \
    eval 'on_screen "or joins the next line at its end" && line_on_screen "              (SPLITJOIN)"'
fi
keys F3
wait_gone "tarq help"
check "F3 goes back to the document the user came from" on_screen "macros/conv.tq"

# The messages: wrapped, named by their title whole.
keys C-t
wait_for "Messages of this session"
screen_checked "the messages"
check "the messages' status line is not cut inside a word" on_screen " Messages of this session, newest last  "
keys F3
wait_gone "Messages of this session"

# Every menu: its letters and its Alt key.
for menu in M-f:"Close document":" c  " M-d:"Next document":" n  " M-v:"Split view":" s  " \
  M-a:"List macros":" l  " M-e:"Sort lines...":" s  "; do
  IFS=: read -r key label letter <<<"$menu"
  keys "$key"
  wait_for "$label"
  check "$key opens its menu, items with their letters" on_screen "|$letter"
  keys Escape
  wait_gone "$label"
done

# The Edit menu's long question starts on the row above at 80 columns.
menu_entry M-e "Sort lines..." s
wait_for "Sort: Enter for A to Z"
screen_checked "the Sort question"
check "the question is whole, broken between words" eval 'on_screen "(Escape cancels):" || on_screen "cancels):"'
keys Escape
wait_gone "Sort: Enter"

exit_dropping
finish
