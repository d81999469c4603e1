#!/usr/bin/env bash
# The editing keys as a user presses them: Alt-T, Alt-C and Alt-L change
# the case of the word at the cursor and go on to the next word; Alt-+ and
# Alt-- step the number at or after the cursor, leading zeros kept; Alt-B
# at two corners marks a column block, shown in reverse video and as its
# lines and columns on the status line (past the end of a short line
# too), which copies and pastes as a rectangle; Alt-P pastes above. Recorded, each key is one macro line, and
# F12 plays them back.
source "$(dirname "$0")/tmux-lib.sh"

mkdir "$WORK/macros"
echo '/* profile */' >"$WORK/macros/profile.tq"
printf 'hello big world\nrow 007\nab cd\nef gh\n' >"$WORK/words.txt"
start_tarq words.txt
wait_for " words.txt  1:1  INS"

keys M-t
wait_for "Hello big world"
keys M-c
wait_for "Hello BIG world"
check "the cursor went on to the next word each time" on_screen " words.txt  1:11  changed"
keys Home M-l
wait_for "hello BIG world"

keys Down M-+
wait_for "row 008"
keys M-- M-- M--
wait_for "row 005"
check "Alt-- steps down, leading zeros kept, the cursor on the last digit" on_screen " words.txt  2:7  changed"

keys Down Home Right M-b Down Right Right M-b
wait_for "block 3-4 columns 2-4"
check "the column block is drawn in reverse video, the rest is not" \
  eval 'is_reverse "b c" && is_reverse "f g" && is_not_reverse "ab cd"'
keys C-c M-u
wait_gone "block 3-4"
keys C-End End Space C-v
wait_for "ef gh b c"
check "the rectangle pastes on the cursor's line and the one below" \
  eval 'line_on_screen "ab cd" && line_on_screen "ef gh b c" && line_on_screen "      f g"'

keys C-Home F6 C-c M-u C-End M-p
wait_for " words.txt  5:1  changed"
check "Alt-P puts the copied line above the current one" \
  test "$(screen | sed -n 6,7p | sed 's/ *$//' | paste -sd '|')" = "hello BIG world|      f g"

# recorded: each key is one action, and the playback does it again
ring_off
keys C-Home
start_recording
keys M-c
keys Down M-+
wait_for "row 006"
keys M-r
wait_for "Halt recording"
keys h
wait_gone "INS  REC"
check "each key is one line of the macro" \
  eval 'line_on_screen "\"tqi CASE UPPER\"" && line_on_screen "\"tqi NUMBER +1\""'
keys C-Home M-l
wait_for "hello BIG world"
keys C-Home F12
wait_for "row 007"
check "the playback upper-cased the word and stepped the number again" on_screen "HELLO BIG world"

# over a short line the rectangle still shows, as blanks in reverse video
printf 'abcdef\nab\nabcdef\n' >"$WORK/short.txt"
keys Escape
wait_for "Command:"
text "tq short.txt"
keys Enter
keys Escape
wait_for " short.txt  1:1  INS"
keys Right Right M-b Down Down Right Right M-b
wait_for "block 1-3 columns 3-5"
check "the short line's part of the rectangle is drawn as reverse blanks" \
  eval 'tm capture-pane -p -e -N -t "$SESSION" | sed -n 3p | grep -qF -- "ab"$'"'"'\e[7m'"'"'"   "'

keys C-q
wait_for "Exit? S: save all"
keys d
check "tarq ends cleanly" eval '[ "$(wait_exit)" = 0 ]'
finish
