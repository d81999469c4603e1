#!/usr/bin/env bash
# Ctrl-C while something runs stops it: an endless macro, a long REPEAT and
# a long playback. Each time the message says what was stopped, the editor
# takes keys again, one undo takes back all that ran, and Ctrl-C between
# runs is the key it is bound to again.
source "$(dirname "$0")/tmux-lib.sh"

mkdir "$WORK/macros"
echo '/* profile */' >"$WORK/macros/profile.tq"
printf "'INSERT looping'\ndo forever; nop; end\n" >"$WORK/macros/loop.tq"
# About a millisecond a run, so that ten thousand of them last long.
printf "'INSERT step'\ndo 20000; nop; end\n" >"$WORK/macros/step.tq"
printf 'one\ntwo\n' >"$WORK/notes.txt"
start_tarq notes.txt
wait_for " notes.txt  1:1  INS"

# run_line LINE: runs LINE from the command line, staying there.
run_line() {
  keys Escape
  wait_for "Command:"
  text "$1"
  keys Enter
}

# typed_z: within a few seconds a line of the screen begins with the Z typed.
typed_z() {
  local tenths
  for tenths in $(seq 50); do
    screen | grep -q '^Z' && return 0
    sleep 0.1
  done
  return 1
}

# stopped WHAT MESSAGE [PATTERN]: presses Ctrl-C while the run goes on and checks the
# message (and the extended regular expression), then leaves the command line and undoes the run in one step.
stopped() {
  sleep 0.5
  check "$1 still runs before Ctrl-C" not_on_screen "$2"
  keys C-c
  wait_for "$2"
  check "the message says what was stopped (${3:-$2})" eval 'screen | grep -qE "${3:-.}"'
  # A playback may stop between the keys that enter and leave the command line.
  if on_screen "Command:"; then
    keys Escape
    wait_gone "Command:"
  fi
  keys Home
  text "Z"
  check "after stopping $1 the editor takes keys" typed_z
  keys C-z C-z
  wait_for " notes.txt  1:1"
  check "two undos take back the key and all of $1" \
    eval 'line_on_screen one && line_on_screen two && not_on_screen "step" && not_on_screen "looping"'
}

run_line "MACRO loop"
stopped "the endless macro" "loop.tq: stopped at the user's request (Ctrl-C)"

run_line "REPEAT 10000 MACRO step"
stopped "the REPEAT" "REPEAT: stopped (Ctrl-C) after repetition"

keys M-r
wait_for "Start recording"
keys s
wait_for "REC"
run_line "MACRO step"
wait_for "INS  REC"
keys Escape
wait_gone "Command:"
keys M-r
wait_for "Halt recording"
keys h
wait_gone "INS  REC"
keys C-z
wait_for " notes.txt  1:1"
# A playback N times is a REPEAT of the playback, and says so.
run_line "RECORD /p 10000"
stopped "the playback" "REPEAT: stopped (Ctrl-C) after repetition" "after repetition [0-9]+ of 10000"

run_line "REPEAT * RECORD /p"
stopped "REPEAT * of a playback" "REPEAT *: stopped (Ctrl-C) after repetition"

keys C-c
wait_for "Ctrl-C: no block is marked"
check "between runs Ctrl-C is the key it is bound to, named as pressed" on_screen "Ctrl-C: no block is marked"

finish
