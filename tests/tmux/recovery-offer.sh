#!/usr/bin/env bash
# The work an editor that ended left for a file is offered when the file is
# opened again. A record that cannot be removed (a folder has taken its
# place) neither ends the editor nor loses the answer: after D the work
# stays for tarq --recover, after R it is recovered and offered again later.
source "$(dirname "$0")/tmux-lib.sh"

records="$WORK/.state/tarq/recovery"
empty_profile
printf 'one\ntwo\n' >"$WORK/notes.txt"

# leave_work TEXT: types TEXT into notes.txt and ends tarq with SIGTERM once
# the recovery journal holds it.
leave_work() {
  restart_tarq notes.txt
  wait_for " notes.txt  1:1  INS"
  text "$1"
  local tenths=0
  until grep -qsF -- "$1" "$records"/*.tqr; do
    [ "$tenths" -lt "$TIMEOUT_TENTHS" ] || { echo "no recovery record holds: $1" >&2; return 1; }
    sleep 0.1
    tenths=$((tenths + 1))
  done
  kill -TERM "$(tarq_pid)"
  check "SIGTERM ends tarq keeping the work (status $(wait_exit))" test "$(cat "$WORK/.exit-status")" = 143
}
# offer_blocked: tarq on notes.txt again; while it asks, each record left
# gives way to a folder of the same name.
offer_blocked() {
  restart_tarq notes.txt
  wait_for "notes.txt has unsaved work from an editor that ended."
  # The question breaks after its sentence: its choices are read together.
  check "the choices stay on one row" line_on_screen "R: recover it, D: discard it, Escape: open as on disk"
  for record in "$records"/*.tqr; do
    [ -f "$record" ] || continue
    rm "$record"
    mkdir -p "$record/in-the-way"
  done
}

leave_work "lost "
offer_blocked
keys d
wait_for "The unsaved work left for notes.txt could not be discarded"
check "the editor goes on with the file as on disk" line_on_screen "one"
check "and nothing changed" on_screen " notes.txt  1:1  INS"
exit_cleanly

leave_work "kept "
offer_blocked
keys r
wait_for "will be offered again"
check "R recovered the work all the same" line_on_screen "kept one"
check "the recovered text is not saved yet" on_screen " notes.txt  1:6  changed"
keys C-q
wait_for "Exit? S: save all"
keys d
check "tarq ends cleanly" test "$(wait_exit)" = 0

# Work recovered into a file rewritten since the work began: UNDO does not
# take the recovery back, and a save asks before it overwrites the newer
# file (both once went through silently).
leave_work "mine "
printf 'rewritten elsewhere\n' >"$WORK/notes.txt"
restart_tarq notes.txt
wait_for "notes.txt has unsaved work from an editor that ended"
keys r
wait_for "Recovered notes.txt"
keys C-z
wait_for "nothing to undo in notes.txt"
check "UNDO leaves the recovered text" line_on_screen "mine one"
keys F2
wait_for "notes.txt changed on disk. O: overwrite it, R: read it again, Escape: cancel"
keys Escape
wait_for "nothing was written"
check "the newer file stays" grep -qx "rewritten elsewhere" "$WORK/notes.txt"
keys C-q
wait_for "Exit? S: save all"
keys d
check "tarq ends cleanly" test "$(wait_exit)" = 0
finish
