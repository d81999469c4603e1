#!/usr/bin/env bash
# Every signal whose default action ends the process, arriving at each step
# of the save of a hard-linked file (the one written in place), waits for
# the save: tarq then ends by that signal, both names hold the new text in
# full and nothing is left beside them. SIGXFSZ, which tarq ignores, leaves
# it running. SIGUSR1 once left such a file holding neither text.
set -u
TARQ=${1:?usage: $0 TARQ-BINARY}
. "$(dirname "$0")/faults-lib.sh"

printf 'command TOP\ncommand INSERT new\nsave\n' >edit.session
seq 1 2000 >old.txt
# The text the save writes, from a save nothing interrupts.
cp old.txt new.txt && "$TARQ" --session edit.session new.txt >/dev/null 2>&1 && ! cmp -s old.txt new.txt || exit 2
rtmin=$(kill -l RTMIN 2>/dev/null || echo 34)
rtmax=$(kill -l RTMAX 2>/dev/null || echo 64)
signals="HUP INT QUIT ILL TRAP ABRT USR1 USR2 PIPE ALRM TERM STKFLT XCPU XFSZ VTALRM PROF IO PWR SYS"
# The address and thread sanitizers handle SIGBUS, SIGFPE and SIGSEGV
# themselves (a report, then exit): in those builds they are not at their
# default action.
ldd "$TARQ" 2>/dev/null | grep -Eq 'lib[at]san' || signals="$signals BUS FPE SEGV"
for signal in $signals $(seq "$rtmin" "$rtmax"); do
  case $signal in
    *[!0-9]*) number=$(kill -l "$signal") ;;
    *) number=$signal ;;
  esac
  raised=0
  for step in $(seq 1 20); do
    rm -rf f && mkdir f && cp old.txt f/a && ln f/a f/b
    # (The shell's own note of a child ended by a signal goes too.)
    { "$TARQ" --fail "point $step signal-$number save step" --session edit.session f/a >/dev/null 2>&1; } 2>/dev/null
    status=$?
    if [ "$status" -gt 128 ]; then
      [ "$status" = $((128 + number)) ] || fail "$signal at step $step: ended with $status"
      raised=1
    fi
    cmp -s f/a new.txt && cmp -s f/b new.txt || fail "$signal at step $step: a name does not hold the new text"
    [ "$(ls -A f | wc -l)" = 2 ] || fail "$signal at step $step: left $(ls -A f | tr '\n' ' ')"
    [ "$status" -le 128 ] && break
  done
  if [ "$signal" = XFSZ ]; then
    [ "$raised" = 0 ] || fail "SIGXFSZ ended tarq"
  else
    [ "$raised" = 1 ] || fail "$signal never arrived during the save"
  fi
done
echo "$failures failed"
[ "$failures" -eq 0 ]
