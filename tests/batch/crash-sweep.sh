#!/usr/bin/env bash
# tarq --run makes its saves durable a group at a time. Killed (SIGKILL, as
# a crash ends it) at every step of that, one step a run: after staging each
# file, before and after the group's sync, after each rename, after each
# folder's sync; every file then holds its old text or its new one, whole;
# what is left beside them is only temporary files holding a whole new text;
# the run says the worker was killed and fails the files it did not report.
# The sweep goes on until a run passes every step. With strace at hand, the
# order of the system calls shows that no rename comes before the sync of
# the new texts, and that the disk is synced once a group and each folder
# once, not once a file.
set -uo pipefail
TARQ=${1:?usage: $0 TARQ-BINARY}
. "$(dirname "$0")/batch-lib.sh"

mkdir -p macros
printf "'BOTTOM'\n'INSERT added'\n" >macros/add.tq
files="tree/a/1.txt tree/a/2.txt tree/a/3.txt tree/a/4.txt tree/b/1.txt tree/b/2.txt tree/b/3.txt"
fresh() {
  rm -rf tree && mkdir -p tree/a tree/b
  for f in $files; do seq 1 500 | sed "s|^|$f |" >"$f"; done
}
# old, new or torn: what FILE holds.
state() {
  if seq 1 500 | sed "s|^|$1 |" | cmp -s - "$1"; then echo old
  elif { seq 1 500 | sed "s|^|$1 |"; echo added; } | cmp -s - "$1"; then echo new
  else echo torn; fi
}

killed_runs=0 partial=0 completed=0 torn=0 strays=0 unreported=0 step=0
for step in $(seq 1 60); do
  fresh
  "$TARQ" --fail "point $step throw group step" --run add --jobs 1 $files >/dev/null 2>run.err
  status=$?
  news=0
  for f in $files; do
    case $(state "$f") in
      new) news=$((news + 1)) ;;
      torn) torn=$((torn + 1)); echo "step $step: $f is neither text" >&2 ;;
    esac
  done
  # Beside the files only temporary ones, each holding a whole new text.
  for left in $(find tree -name '.*'); do
    target=$(dirname "$left")/$(basename "$left" | sed 's/^\.\(.*\)\.tarq-......$/\1/')
    if ! { seq 1 500 | sed "s|^|$target |"; echo added; } | cmp -s - "$left"; then
      strays=$((strays + 1)); echo "step $step: $left is left and is no whole new text" >&2
    fi
  done
  if [ "$status" = 0 ]; then
    completed=1
    check "a run past every step ($((step - 1)) of them) changes every file and leaves nothing" \
      eval 'test $news = 7 && test -z "$(find tree -name ".*")" && grep -qF "7 files: 7 changed" run.err'
    break
  fi
  killed_runs=$((killed_runs + 1))
  [ "$news" -gt 0 ] && [ "$news" -lt 7 ] && partial=$((partial + 1))
  # Every file the killed worker did not report is named as failed.
  reported=$(grep -oE "7 files: [0-9]+ changed" run.err | grep -oE "[0-9]+ changed" | cut -d' ' -f1)
  failed=$(grep -c "its worker was killed by signal 9" run.err)
  [ "$status" = 1 ] && [ "$((reported + failed))" = 7 ] || { unreported=$((unreported + 1)); cat run.err >&2; }
done
check "the sweep reached a run that passes every step" test "$completed" = 1
check "every step was tried: at least the 7 stagings, 2 syncs, 7 renames and 2 folder syncs ($killed_runs)" \
  test "$killed_runs" -ge 18
check "after a kill at any step every file holds its old text or its new one" test "$torn" = 0
check "... and nothing but whole new texts is left beside them" test "$strays" = 0
check "... and each file is reported changed or failed with the killed worker" test "$unreported" = 0
check "some kills came between the renames (some files new, some old: $partial runs)" test "$partial" -ge 5

if command -v strace >/dev/null; then
  fresh
  strace -f -qq -e trace=pwrite64,syncfs,rename,fsync -o calls "$TARQ" --run add --jobs 1 $files >/dev/null 2>&1
  # A rename while a written text waits for its sync would be a file that a
  # crash could leave torn.
  check "no rename comes before the sync of the texts written before it" \
    awk '/pwrite64\(/ { dirty = 1 } /syncfs\(/ { dirty = 0 } /rename\(/ { if (dirty) bad = 1; renames++ }
         END { exit bad || renames != 7 }' calls
  check "one sync of the disk and one of each folder, not one a file" \
    eval 'test "$(grep -c "syncfs(" calls)" = 1 && test "$(grep -c "fsync(" calls)" = 2'
else
  echo "skipped: the order of system calls (strace is not installed)"
fi

echo "$failures failed"
[ "$failures" -eq 0 ]
