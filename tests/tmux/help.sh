#!/usr/bin/env bash
# F1's help holds the terminal's own keys and its menus as the terminal
# binds them, and Alt-A opens the Macros menu.
source "$(dirname "$0")/tmux-lib.sh"

empty_profile
start_on_notes

keys F1
wait_for "tarq help (F3 closes it)"
# look WHAT: the command line finds WHAT in the help and closes again.
look() {
  keys Escape
  wait_for "Command:"
  text "LOCATE /$1/"
  keys Enter
  keys Escape
  wait_gone "Command:"
}
look "N KEY [NAME]"
check "each Recorder item's command stands apart from its label, the long ones' too" on_screen \
  "  Bind recording to key...       RECORD /bind N KEY [NAME]"
look "Ctrl-F "
check "the help names the terminal's find key" on_screen "Ctrl-F        asks for a text and finds it (LOCATE)"
look "finds the last text"
check "and its find-next key" on_screen "F9            finds the last text again"
look "Alt-A "
check "and the key of the Macros menu" on_screen "Alt-A         opens the Macros menu"
look "Macros menu (Alt-A)"
check "the help lists the Macros menu" on_screen "Macros menu (Alt-A)"
look "Bind macro"
check "with its entries and their letters" on_screen "    b  Bind macro to key..."
look "Split view"
check "the View menu with its shortcuts" on_screen "    s  Split view  (Ctrl-W)"

keys F3
wait_for " notes.txt  1:1"
keys M-a
wait_for "Bind macro to key..."
check "Alt-A opens the Macros menu" on_screen "List macros"
keys Escape
wait_gone "Bind macro to key..."

exit_cleanly
finish
