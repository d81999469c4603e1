#!/usr/bin/env bash
# The repeat keys and the counter without a step, typed at a person's pace:
# Alt-. enters the last command line again; Alt-, the last run (here
# REPEAT 2 ..., later a playback) with its count; both say so when there is
# nothing to repeat, and while recording each is written as the command
# line it entered. Alt-N types the counter's next value without stepping it.
source "$(dirname "$0")/tmux-lib.sh"

empty_profile
printf 'one\ntwo\nthree\nfour\nfive\n' >"$WORK/list.txt"
start_tarq list.txt
wait_for " list.txt  1:1  INS"

keys M-.
wait_for "no command line has been entered yet"
sleep 1
keys M-,
wait_for "nothing has run yet to run again"

keys Escape
wait_for "Command:"
sleep 1
text "PRIMITIVE INSERTCHAR '<'"
keys Enter
wait_for "<one"
keys Escape
wait_gone "Command:"
sleep 1
keys M-.
wait_for "<<one"
check "Alt-. entered the last command line again" line_on_screen "<<one"

keys Down Home
sleep 1
keys Escape
wait_for "Command:"
sleep 1
text "REPEAT 2 PRIMITIVE INSERTCHAR '*'"
keys Enter
wait_for "**two"
keys Escape
wait_gone "Command:"
keys Down Home
sleep 1
keys M-,
wait_for "**three"
check "Alt-, ran the last REPEAT again with its count" line_on_screen "**three"

# Recording: Alt-, is written as the command line it entered.
ring_off
start_recording
keys Down Home
sleep 1
keys M-,
wait_for "**four"
keys M-r
wait_for "Halt recording"
keys h
wait_gone "INS  REC"
check "the recording holds the REPEAT it ran" line_on_screen "\"tqi COMMANDLINE REPEAT 2 PRIMITIVE INSERTCHAR '*'\""

# F12 plays it back: the playback is now the last run, and Alt-, runs it again.
keys F12
wait_for "**five"
sleep 1
keys M-,
wait_for "****five"
check "after a playback Alt-, plays back again" line_on_screen "****five"

# Alt-N: the counter as it stands; F11 steps it.
keys Home
sleep 1
keys F11
wait_for "1****five"
sleep 1
keys M-n
wait_for "12****five"
sleep 1
keys M-n
wait_for "122****five"
sleep 1
keys F11
wait_for "1222****five"
check "Alt-N typed the counter's next value twice without stepping it" line_on_screen "1222****five"

keys C-q
wait_for "Exit?"
keys d
wait_exit
finish
