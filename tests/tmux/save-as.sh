#!/usr/bin/env bash
# Saving under a name given with SET NAME: when that name is another file
# that exists, F2 asks (O overwrite it, Escape cancel; R, read it again, is
# no answer for another file) and a pipe is never replaced.
source "$(dirname "$0")/tmux-lib.sh"

echo mine >"$WORK/mine.txt"
echo theirs >"$WORK/theirs.txt"
mkfifo "$WORK/pipe"
start_tarq mine.txt
wait_for " mine.txt  1:1  INS"
text x
wait_for " mine.txt  1:2  changed  INS"
# name NAME: SET NAME on the command line, then back to the text.
name() {
  keys Escape
  wait_for "Command:"
  text "SET NAME $1"
  keys Enter
  wait_for " $1  1:"
  keys Escape
  wait_gone "Command:"
}

name theirs.txt

keys F2
wait_for "theirs.txt is another file that already exists. O: overwrite it, Escape: cancel"
text r
sleep 0.3
check "R does not answer the question" on_screen "O: overwrite it, Escape: cancel"
keys Escape
wait_for "nothing was written"
check "Escape leaves the other file as it was" test "$(cat "$WORK/theirs.txt")" = theirs

keys F2
wait_for "O: overwrite it"
text o
wait_for " theirs.txt  1:2  INS"
check "O overwrites it" test "$(cat "$WORK/theirs.txt")" = xmine

name pipe
text y
wait_for " pipe  1:3  changed  INS"
keys F2
wait_for "pipe is a named pipe (FIFO), not a file; nothing was written"
check "the pipe stays a pipe" test -p "$WORK/pipe"

keys C-q
wait_for "Exit?"
keys d
wait_exit
finish
