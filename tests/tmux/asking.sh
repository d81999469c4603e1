#!/usr/bin/env bash
# Runs that ask, typed at a person's pace. ALL /pattern/ ASK over 20
# matching lines is approved place by place (y, n, then ! for the rest),
# each place shown highlighted with the line as it was; one Ctrl-Z takes
# the whole run back and Ctrl-Y brings back only the places kept. Then a
# query point (Alt-Q) in a recording: its playback stops there and asks,
# e lets the user edit by hand, Alt-Q goes on, and one Ctrl-Z takes back
# the playback with the hand edits.
source "$(dirname "$0")/tmux-lib.sh"

# The lines a run asks about are underlined (4, cleared by 24).
is_underlined() { has_attribute 4 24 "$1"; }
is_not_underlined() { ! is_underlined "$1"; }

empty_profile
for n in $(seq 1 20); do echo "item $n"; done >"$WORK/items.txt"
start_tarq items.txt
wait_for " items.txt  1:1  INS"

keys Escape
wait_for "Command:"
sleep 1
text "ALL /item/ ASK CHANGE /item/ITEM/"
keys Enter
wait_for "ALL /item/: line 1 (was \"item 1\"): y keep, n take back"
sleep 1
check "the question waits for its key" on_screen "ALL /item/: line 1 (was"
check "the place is shown changed" line_on_screen "ITEM 1"
check "the place is highlighted" is_underlined "ITEM 1"
check "a line not yet run on is not" is_not_underlined "item 2"
answers=(y n y n n y)
for i in "${!answers[@]}"; do
  line=$((i + 1))
  wait_for "ALL /item/: line $line (was"
  sleep 1
  keys "${answers[$i]}"
done
wait_for "ALL /item/: line 7 (was"
sleep 1
keys '!'
wait_for "ALL /item/: ran on 20 lines: kept 17, took back 3"
keys Escape
wait_gone "Command:"
check "y kept line 1" line_on_screen "ITEM 1"
check "n took back line 2" line_on_screen "item 2"
check "n took back line 5" line_on_screen "item 5"
check "! did the rest" line_on_screen "ITEM 20"
check "nothing is highlighted once it is over" is_not_underlined "ITEM 20"

sleep 1
keys C-z
wait_for "item 20"
check "one Ctrl-Z takes back every place kept" bash -c "! tmux -L '$SOCKET' -f /dev/null capture-pane -p -t '$SESSION' | grep -q ITEM"
sleep 1
keys C-y
wait_for "ITEM 20"
check "Ctrl-Y brings back the places kept, not those taken back" line_on_screen "item 4"
check "Ctrl-Y: line 3 again" line_on_screen "ITEM 3"

# A query point: recorded live as QUERY, changing nothing.
keys C-Home
sleep 1
start_recording
text "<"
sleep 1
keys M-q
sleep 1
text ">"
sleep 1
keys Down Home
sleep 1
keys M-r
wait_for "Halt recording"
keys h
wait_gone "INS  REC"
check "live, Alt-Q changed nothing" line_on_screen "<>ITEM 1"

keys F12
wait_for "query point: Space or y go on, n skip the rest of this repetition, q stop, e edit by hand"
sleep 1
check "the query point waits for its key" on_screen "query point: Space or y go on"
check "the playback stopped before the rest of it" line_on_screen "<item 2"
sleep 1
keys e
wait_for "editing by hand: A-Q goes on with the run"
sleep 1
text "hand "
sleep 1
check "the hand edit is typed in the middle of the playback" line_on_screen "<hand item 2"
keys M-q
wait_for "<hand >item 2"
check "Alt-Q went on with the rest of the playback" line_on_screen "<hand >item 2"
sleep 1
keys C-z
wait_for "item 2"
check "one Ctrl-Z takes back the playback and the hand edit" line_on_screen "item 2"

# Space goes on, q stops with what ran so far kept.
keys F12
wait_for "query point: Space or y go on"
sleep 1
keys Space
wait_for "<>item 2"
sleep 1
keys F12
wait_for "query point: Space or y go on"
sleep 1
keys q
wait_for "stopped at a query point (q)"
check "q stops: the rest of the playback is not played" line_on_screen "<ITEM 3"

# The Recorder menu's asking item: the recording on each matching line, asked about at each.
sleep 1
menu_entry M-r "Play back on matching lines, asking..." g
wait_for "on each line that matches which pattern?"
sleep 1
text "ITEM 1[0-9]"
keys Enter
# The recording's query point asks first at each line, then the run.
for answer in n y Escape; do
  wait_for "query point: Space or y go on"
  sleep 1
  keys Space
  wait_for "ALL /ITEM 1[0-9]/: line"
  sleep 1
  keys "$answer"
  sleep 1
done
wait_for "ALL /ITEM 1[0-9]/: stopped at line 12: kept 1, took back 2; stopped (q)"
check "n took line 10 back, y kept line 11, Escape stopped at line 12" \
  eval 'line_on_screen "ITEM 10" && line_on_screen "<>ITEM 11" && line_on_screen "ITEM 12"'

keys C-q
wait_for "Exit?"
keys d
wait_exit
finish
