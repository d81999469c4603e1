#!/usr/bin/env bash
# The Macros menu as a user meets it: the list of saved macros, binding one
# to a key by pressing the key, and the key still bound after a restart
# (the binding is a line of the profile in the user's own macro folder,
# used because no macro path is set).
source "$(dirname "$0")/tmux-lib.sh"
export TARQ_TEST_TQPATH=""

folder="$WORK/.config/tarq"
mkdir -p "$folder"
printf "/* Adds a line saying hello */\n'INSERT hello from the macro'\n" >"$folder/hello.tq"
for recorded in record1:ab record2:cd; do
  printf "/* Keystroke macro recorded by tarq */\n'PRIMITIVE  INSERTCHAR %s'\n" "${recorded#*:}" >"$folder/${recorded%%:*}.tq"
done
printf "\"primitive cursorleft\"\n" >>"$folder/record1.tq"
printf 'first line\n' >"$WORK/notes.txt"

# ask_to_bind MACRO: Macros > Bind macro to key, until the question for the key.
ask_to_bind() {
  menu_entry M-a "Bind macro to key..." b
  wait_for "Bind which macro to a key?"
  text "$1"
  keys Enter
  wait_for "Press the key that is to run $1"
}

restart() {
  restart_tarq notes.txt
  wait_for " notes.txt  1:1  INS"
}

start_tarq notes.txt
wait_for " notes.txt  1:1  INS"
menu_entry M-a "Bind macro to key..." l
wait_for "hello    $folder  2 lines  Adds a line saying hello"
check "List macros shows the macro with its folder, size and first comment" on_screen "Search path: $folder"
check "recorded macros, all with the same header comment, show their first line" \
  eval 'on_screen "record1  $folder  3 lines  first line: '"'PRIMITIVE  INSERTCHAR ab'"'" &&
        on_screen "record2  $folder  2 lines  first line: '"'PRIMITIVE  INSERTCHAR cd'"'"'
# Enter on a macro's line (the sixth) runs it on the text the list came from.
keys Down Down Down Down Down
wait_for "6:1  read-only"
keys Enter
wait_for " notes.txt  1:2  changed"
check "Enter in the list ran record1 on notes.txt" line_on_screen "abfirst line"
keys C-z
wait_for " notes.txt  1:1  INS"

ask_to_bind hello
# A person takes a moment to find the key: the question waits for it.
sleep 1
keys F8
wait_for "F8 runs the macro hello"
check "the binding is written into a new profile in the user's folder" \
  grep -qxF "'SET action.331 MACRO hello'" "$folder/profile.tq"
keys F8
wait_for "hello from the macro"
check "F8 runs the macro at once" on_screen " notes.txt  2:21  changed"
keys F2 C-q
check "tarq ends" test "$(wait_exit)" = 0

restart
keys F8
wait_for " notes.txt  2:21  changed"
check "after a restart F8 still runs the macro" test "$(screen | grep -c "^hello from the macro")" = 2

ask_to_bind hello
keys Escape
wait_for "nothing was bound"
check "Escape binds nothing and leaves the profile as it was" \
  test "$(grep -c "MACRO hello" "$folder/profile.tq")" = 1

finish
