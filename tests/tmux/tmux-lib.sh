# Helpers for driving tarq inside a detached tmux session of fixed size:
# type keys, read the screen, wait (boundedly) for text to appear.
# Source it, then call start_tarq. Every session runs on a private server
# that is killed when the script exits.

set -euo pipefail

TARQ=${1:?usage: $0 TARQ-BINARY}
WORK=$(mktemp -d)
# shellcheck source=../isolation.sh
. "$(dirname "${BASH_SOURCE[0]}")/../isolation.sh"
isolate "$WORK/.isolated"
# The tmux server's socket goes into the test's folder as well.
export TMUX_TMPDIR=$TMPDIR
SOCKET="tarq-test-$$"
SESSION=editor
TIMEOUT_TENTHS=${TARQ_TMUX_TIMEOUT_TENTHS:-150}
SCREEN_SIZE=${SCREEN_SIZE:-100x30}
failures=0
checks=0

tm() { tmux -L "$SOCKET" -f /dev/null "$@"; }

cleanup() {
  tm kill-server 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# start_tarq ARG...: runs tarq ARG... in $WORK on a 100x30 screen (or
# $SCREEN_SIZE, COLUMNSxROWS), with
# TQPATH $WORK/macros (or $TARQ_TEST_TQPATH when set; empty: the user folder),
# HOME and the XDG folders inside $WORK. Its exit
# status goes to a file (tmux does not always keep it); the pane stays
# after tarq ends so that the last screen can still be read.
start_tarq() {
  local command="cd '$WORK' && env LANG=C.UTF-8 TERM=screen TQPATH='${TARQ_TEST_TQPATH-$WORK/macros}' HOME='$WORK' XDG_CONFIG_HOME='$WORK/.config' XDG_STATE_HOME='$WORK/.state' XDG_DATA_HOME='$WORK/.data' TMPDIR='$WORK' '$TARQ' $*; echo \$? >'$WORK/.exit-status'"
  tm start-server \; set-option -g remain-on-exit on \; new-session -d -x "${SCREEN_SIZE%x*}" -y "${SCREEN_SIZE#*x}" -s "$SESSION" "$command"
}

# restart_tarq ARG...: the running tarq's session ends and tarq ARG... starts anew.
restart_tarq() {
  tm kill-session -t "$SESSION" 2>/dev/null || true
  rm -f "$WORK/.exit-status"
  start_tarq "$@"
}
# tarq_pid: the process id of the tarq the session runs.
tarq_pid() { pgrep -P "$(tm display-message -p -t "$SESSION" '#{pane_pid}')"; }

screen() { tm capture-pane -p -t "$SESSION"; }
# The screen with its attributes as escape sequences.
screen_attributes() { tm capture-pane -p -e -t "$SESSION"; }
keys() { tm send-keys -t "$SESSION" "$@"; }
text() { tm send-keys -t "$SESSION" -l "$1"; }

# wait_for TEXT: waits until TEXT (fixed string) is on the screen.
wait_for() { wait_screen on "$1" "timed out waiting for: $1"; }

# wait_gone TEXT: waits until TEXT is no longer on the screen.
wait_gone() { wait_screen off "$1" "timed out waiting for this to go: $1"; }
# empty_profile: the macro folder $WORK/macros, with a profile that does nothing.
empty_profile() {
  mkdir -p "$WORK/macros"
  echo '/* profile */' >"$WORK/macros/profile.tq"
}
# start_on_notes ARG...: tarq ARG... on notes.txt ("one", "two"), until its
# status line shows.
start_on_notes() {
  printf 'one\ntwo\n' >"$WORK/notes.txt"
  start_tarq "$@" notes.txt
  wait_for " notes.txt  1:1  INS"
}
# exit_dropping: Ctrl-Q, D at its question (the changes dropped), until tarq ends.
exit_dropping() {
  keys C-q
  wait_for "Exit?"
  keys d
  wait_exit >/dev/null
}
# exit_cleanly: Ctrl-Q with nothing unsaved, and tarq ends with status 0.
exit_cleanly() {
  local status
  keys C-q
  status=$(wait_exit)
  check "tarq ends with status 0 (got $status)" test "$status" = 0
}
# menu_entry KEY LABEL LETTER: opens the menu KEY opens, waits for its entry
# LABEL and selects it with LETTER.
menu_entry() {
  keys "$1"
  wait_for "$2"
  keys "$3"
}
# View > Ring off: every document gets a window of its own.
ring_off() {
  menu_entry M-v "Ring off" r
  wait_gone "Ring off"
}
# Recorder > Start recording, until the status line shows REC.
start_recording() {
  menu_entry M-r "Start recording" s
  wait_for "REC"
}

# wait_screen on|off TEXT MESSAGE: the bounded wait behind both.
wait_screen() {
  local tenths=0 shown
  while :; do
    if screen | grep -qF -- "$2"; then shown=on; else shown=off; fi
    [ "$shown" = "$1" ] && return 0
    if [ "$tenths" -ge "$TIMEOUT_TENTHS" ]; then
      echo "$3" >&2
      screen >&2
      return 1
    fi
    sleep 0.1
    tenths=$((tenths + 1))
  done
}

# wait_exit: waits until tarq has ended; prints its exit status.
wait_exit() {
  local tenths=0
  until [ -s "$WORK/.exit-status" ]; do
    if [ "$tenths" -ge "$TIMEOUT_TENTHS" ]; then
      echo "timed out waiting for tarq to end" >&2
      screen >&2
      return 1
    fi
    sleep 0.1
    tenths=$((tenths + 1))
  done
  cat "$WORK/.exit-status"
}

check() {
  local what=$1
  shift
  checks=$((checks + 1))
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what" >&2
    failures=$((failures + 1))
  fi
}

on_screen() { screen | grep -qF -- "$1"; }
not_on_screen() { ! on_screen "$1"; }
# line_on_screen LINE: a screen line is exactly LINE (trailing blanks aside).
line_on_screen() { screen | sed 's/ *$//' | grep -qxF -- "$1"; }

# has_attribute SET CLEAR LABEL: the first place LABEL is drawn has the
# attribute that parameter SET turns on and CLEAR off. The attribute
# sequences before it are replayed in order (0 or empty resets), so an
# attribute set on an earlier line counts too.
has_attribute() {
  local before on=0 sequence parameter
  before=$(screen_attributes | awk -v label="$3" '{ at = index($0, label); if (at) { print substr($0, 1, at - 1); exit } print }')
  while read -r sequence; do
    sequence=${sequence#$'\e['}
    sequence=${sequence%m}
    [ -z "$sequence" ] && on=0
    IFS=';' read -ra parameters <<<"$sequence"
    for parameter in "${parameters[@]}"; do
      case $parameter in
        0 | "$2") on=0 ;;
        "$1") on=1 ;;
      esac
    done
  done < <(grep -oE $'\e\\[[0-9;]*m' <<<"$before" || true)
  [ "$on" = 1 ]
}
# is_dim LABEL, is_reverse LABEL: dim (2, cleared by 22) or reverse video (7, 27).
is_dim() { has_attribute 2 22 "$1"; }
is_not_dim() { ! is_dim "$1"; }
is_reverse() { has_attribute 7 27 "$1"; }
is_not_reverse() { ! is_reverse "$1"; }
# click ROW COLUMN: a press of the first mouse button at the 0-based cell,
# as a terminal reports it.
click() { tm send-keys -t "$SESSION" -H 1b 5b 4d 20 "$(printf '%x' $((33 + $2)))" "$(printf '%x' $((33 + $1)))"; }

finish() {
  echo "$((checks - failures)) passed, $failures failed"
  [ "$failures" -eq 0 ]
}
# line_on_screen_part TEXT: a screen line holds TEXT.
line_on_screen_part() { on_screen "$1"; }
