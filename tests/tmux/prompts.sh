#!/usr/bin/env bash
# The one-line prompts as in every editor: an offered text is selected, so
# the first character typed replaces it and Right or End keeps it; Tab
# completes a macro's name in the Macros menu's prompts and a file's name
# in the command line, and a second Tab lists the names that fit.
source "$(dirname "$0")/tmux-lib.sh"

empty_profile
for name in record1 record2 tidy; do
  printf "/* %s */\n'INSERT from %s'\n" "$name" "$name" >"$WORK/macros/$name.tq"
done
printf 'one und, two\nthree, four\n' >"$WORK/pairs.txt"
printf 'x\n' >"$WORK/other.txt"
start_tarq pairs.txt
wait_for " pairs.txt  1:1  INS"

keys C-f
wait_for "Find (Enter finds"
text "two"
keys Enter
wait_for " pairs.txt  1:10  INS"
keys C-f
wait_for "Escape cancels): two"
check "the offered text is shown selected" is_reverse "two"
text ","
check "the first character typed replaces it" on_screen "Escape cancels): ,"
keys Enter
wait_for " pairs.txt  2:6  INS"
check "the find looked for the comma alone" not_on_screen "not found"

keys C-f
wait_for "Escape cancels): ,"
keys Right
text " four"
keys Enter
wait_for " pairs.txt  2:6  INS"
check "Right keeps the offered text and types after it" not_on_screen "not found"
keys C-f
wait_for "Escape cancels): , four"
keys Home
text "e"
check "Home keeps it and types before it" on_screen "Escape cancels): e, four"
keys Escape
wait_gone "Find (Enter"

menu_entry M-a "Run macro..." r
wait_for "Run which macro?"
text "ti"
keys Tab
wait_for "Run which macro? (Tab completes the name) tidy"
text "r"
keys BSpace Enter
wait_for "from tidy"
check "the completed name ran" on_screen "from tidy"

menu_entry M-a "Run macro..." r
wait_for "Run which macro?"
text "re"
keys Tab
wait_for "Tab again lists the 2 names that begin so"
check "Tab completes as far as the names agree" on_screen "(Tab completes the name) record"
keys Tab
wait_for "record1  record2"
check "a second Tab lists the names that fit" on_screen "record1  record2"
keys Escape
wait_gone "Run which macro?"

keys Escape
wait_for "Command:"
text "tq oth"
keys Tab
wait_for "Command: tq other.txt"
keys Enter
wait_for " other.txt  1:1  INS"
check "the command line completed the file name" on_screen " other.txt  1:1  INS"
keys Escape
wait_gone "Command:"

exit_dropping
finish
