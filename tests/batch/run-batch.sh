#!/usr/bin/env bash
# tarq --run over a small tree: dry runs print a diff that patch applies to
# give what the real run saves, and change nothing; names come from the
# command line or standard input; a failing macro leaves its files as they
# were; missing files and directories are named; the exit status says so.
set -uo pipefail
TARQ=${1:?usage: $0 TARQ-BINARY}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME="$WORK" XDG_CONFIG_HOME="$WORK/.config" XDG_STATE_HOME="$WORK/.state" XDG_DATA_HOME="$WORK/.data" TMPDIR="$WORK"
export TQPATH="$WORK/macros"
cd "$WORK" || exit 2
failures=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what" >&2; failures=$((failures + 1)); fi
}

mkdir -p macros tree/sub tree/empty-dir
printf "/* adds a line after the first */\n'TOP'\n'INSERT added'\n" >macros/add.tq
printf "'BOTTOM'\n" >macros/look.tq
printf "'TOP'\n'INSERT half done'\n'NOSUCH thing'\n" >macros/broken.tq
printf "one\ntwo\n" >tree/a.txt
printf "x\n" >"tree/sub/with blank.txt"
printf "no newline" >tree/c.txt
: >tree/empty.txt
cp -R tree pristine

# Dry run: diffs on standard output in the order named, failures named on
# standard error, nothing saved.
"$TARQ" --run add --dry-run tree/a.txt tree/c.txt tree/missing.txt tree/empty-dir >dry.out 2>dry.err
check "a dry run with a missing file and a directory exits 1" test $? = 1
check "the missing file and the directory are named with their reason" \
  eval 'grep -qxF "tarq: tree/missing.txt: missing" dry.err && grep -qxF "tarq: tree/empty-dir: a directory" dry.err'
check "the dry run's summary counts them" grep -qF "4 files: 2 would change, 0 unchanged, 2 failed" dry.err
check "the dry run saves nothing" diff -r pristine tree
cat >dry.expected <<'DIFF'
--- a/tree/a.txt
+++ b/tree/a.txt
@@ -1,2 +1,3 @@
 one
+added
 two
--- a/tree/c.txt
+++ b/tree/c.txt
@@ -1,1 +1,2 @@
-no newline
\ No newline at end of file
+no newline
+added
\ No newline at end of file
DIFF
check "the diff is the unified diff of each file (file lines end in a tab and the time)" \
  eval 'sed "s/\t[0-9-]* [0-9:.]* +0000\$//" dry.out | diff -u dry.expected -'

# The real run, names from standard input, two workers.
"$TARQ" --run add --dry-run --jobs 1 - <<<"$(cd pristine && find . -type f -name '*.txt' | sort | sed 's|^\./|tree/|')" >all.diff 2>/dev/null
find tree -type f -name '*.txt' | "$TARQ" --run add --jobs 2 - >run.out 2>run.err
check "every file named on standard input is done" test $? = 0
check "the summary counts four changed files" grep -qF "4 files: 4 changed, 0 unchanged, 0 failed (2 jobs" run.err
check "a file is saved with the macro's change" eval 'test "$(cat tree/a.txt)" = "$(printf "one\nadded\ntwo")"'
check "an empty file gets the line" eval 'test "$(cat tree/empty.txt)" = added'
mkdir patched && cp -R pristine patched/tree
check "patch applies the dry run's diffs to give what the run saved" \
  eval '(cd patched && patch -s -p1 <../all.diff) && diff -r patched/tree tree'

# A macro that changes nothing saves nothing.
touch -d '2001-01-01' tree/a.txt
"$TARQ" --run look tree/a.txt tree/c.txt 2>look.err
status=$?
check "an unchanging macro exits 0 and counts the files unchanged" \
  eval 'test $status = 0 && grep -qF "2 files: 0 changed, 2 unchanged, 0 failed" look.err'
check "a file the macro did not change is not written" test "$(stat -c %Y tree/a.txt)" = "$(date -d 2001-01-01 +%s)"

# A failing macro: the file stays as it was and the error names the line.
cp tree/a.txt before-broken
"$TARQ" --run broken tree/a.txt 2>broken.err
check "a failing macro exits 1" test $? = 1
check "the failure names the file, the macro and its line" grep -qF "tarq: tree/a.txt: macro error:" broken.err
check "... with the macro's line" grep -qF "macros/broken.tq:3:" broken.err
check "a file whose macro failed is not saved" cmp -s before-broken tree/a.txt

# Many files over more workers than cores here, each done once.
mkdir many
for i in $(seq 1 60); do echo "line $i" >"many/f$i.txt"; done
"$TARQ" --run add --jobs 7 many/*.txt 2>many.err
check "60 files over 7 workers are each changed once" \
  eval 'grep -qF "60 files: 60 changed" many.err && test "$(cat many/*.txt | grep -c "^added$")" = 60'

# An interpreted macro, file after file on one worker's interpreter: each
# run starts with an empty queue, whatever the run before left in it.
printf "queue 'left for the next file'\n'TOP'\n'INSERT queued' queued()\n" >macros/queueing.tq
mkdir queued
for i in 1 2 3 4 5; do echo "file $i" >"queued/f$i.txt"; done
"$TARQ" --run queueing --jobs 1 queued/*.txt 2>queued.err
check "an interpreted macro over five files on one worker finds its queue empty each time" \
  eval 'grep -qF "5 files: 5 changed" queued.err && test "$(grep -c "^queued 1$" queued/*.txt | grep -c ":1$")" = 5'

check "no progress bar when standard error is not a terminal" eval '! grep -q $'"'"'\r'"'"' many.err'
# On a terminal (script gives it one) the bar counts the files; it is taken
# off its line before a failure is written.
script -qec "'$TARQ' --run add --jobs 2 many/f1.txt missing.txt many/f2.txt" /dev/null >tty.out 2>&1
check "on a terminal a progress bar shows files, changes, failures and the rate" \
  grep -qF "] 3/3 files, 2 changed, 1 failed, " tty.out
check "a failure on a terminal is on a line of its own" \
  grep -qE $'(^|\r\033\\[K)tarq: missing.txt: missing\r?$' tty.out

"$TARQ" --run nothing tree/a.txt 2>nomacro.err
status=$?
check "a macro that is not found stops the run with 2" eval 'test $status = 2 && grep -qF "no such macro" nomacro.err'
"$TARQ" --run add --jobs none tree/a.txt 2>/dev/null
check "a --jobs that is no number is refused" test $? = 2
"$TARQ" --dry-run tree/a.txt </dev/null 2>/dev/null
check "--dry-run without --run is refused" test $? = 2

echo "$failures failed"
[ "$failures" -eq 0 ]
