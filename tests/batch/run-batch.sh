#!/usr/bin/env bash
# tarq --run over a small tree: dry runs print a diff that patch applies to
# give what the real run saves, and change nothing; names come from the
# command line or standard input; a failing macro leaves its files as they
# were; missing files and directories are named; the exit status says so.
set -uo pipefail
TARQ=${1:?usage: $0 TARQ-BINARY}
. "$(dirname "$0")/batch-lib.sh"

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

# A macro that saves its file itself writes nothing in a dry run either: it
# goes on as in the real run, its diff is shown, the file stays as it was.
printf "'TOP'\n'INSERT saved by the macro'\n'SAVE'\n'INSERT after the save'\n" >macros/saves.tq
"$TARQ" --run saves --dry-run tree/a.txt >saves.out 2>saves.err
check "a dry run of a saving macro still shows its change" grep -qxF "+saved by the macro" saves.out
check "a dry run of a saving macro goes on after its save" grep -qxF "+after the save" saves.out
check "a dry run of a saving macro writes nothing" diff -r pristine tree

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
# Edits that put the text back as it was: unchanged, not written.
printf "'TOP'\n'INSERT gone again'\n'DELETELINE'\n" >macros/undone.tq
"$TARQ" --run undone tree/a.txt 2>undone.err
check "a macro whose edits put every line back leaves its file unchanged and unwritten" \
  eval 'grep -qF "1 file: 0 changed, 1 unchanged" undone.err && test "$(stat -c %Y tree/a.txt)" = "$(date -d 2001-01-01 +%s)"'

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

# --repeat: the recorded name/value macro to the end of each file. A run
# that ends because its find finds nothing further is a success and its
# file is saved; a file it has nothing to do in is unchanged, not failed;
# a real error still fails.
cat >macros/pairs.tq <<'MACRO'
/* Keystroke macro recorded by tarq */
"primitive beginline"
"tqi COMMANDLINE LOCATE /, / WRAP"
"tqi BLOCK EXTEND HOME"
"tqi BLOCK CUT"
"tqi DELETEWORD RIGHT"
"primitive endline"
"PRIMITIVE  INSERTCHAR ' = '"
"tqi BLOCK PASTE"
"PRIMITIVE  INSERTCHAR ';'"
"primitive cursordown"
"primitive beginline"
MACRO
cat >macros/swap.tq <<'MACRO'
"TOP"
do forever
  "LOCATE /, /"
  if rc <> 0 then leave
  "EXTRACT"
  parse var tarq.content name ', ' value
  "SET CONTENT" value '=' name || ';'
end
MACRO
mkdir pairs
printf 'a, 1\nno pair\nbb, 22\nccc, 333\n' >pairs/p1.txt
cp pairs/p1.txt pairs/p2.txt
cp pairs/p1.txt pairs/once.txt
cp pairs/p1.txt pairs/swapped.txt
printf 'nothing to do\n' >pairs/none.txt
touch -d '2001-01-01' pairs/none.txt
printf '1 = a;\n22 = bb;\n333 = ccc;\n' >pairs.expected
"$TARQ" --run pairs --repeat '*' --jobs 2 pairs/p1.txt pairs/p2.txt pairs/none.txt 2>repeat.err
status=$?
check "--repeat '*' that runs out in each file exits 0; the file with nothing to do is unchanged" \
  eval 'test $status = 0 && grep -qF "3 files: 2 changed, 1 unchanged, 0 failed" repeat.err'
check "each file is done to its end, the line without a pair left alone" \
  eval 'sed "2d" pairs/p1.txt | cmp -s - pairs.expected && cmp -s pairs/p1.txt pairs/p2.txt && sed -n 2p pairs/p1.txt | grep -qx "no pair"'
check "a file with nothing to do is not written" test "$(stat -c %Y pairs/none.txt)" = "$(date -d 2001-01-01 +%s)"
check "the summary says the macro ran to the end of each file" grep -qxF "tarq: the macro ran to the end of each file" repeat.err
# Without --repeat the recording runs once: a dry run says it stopped with lines to spare.
cp pairs/p2.txt pairs/dry.txt
printf 'a, 1\nbb, 22\n' >pairs/dry.txt
"$TARQ" --run pairs --dry-run pairs/dry.txt >/dev/null 2>once.err
check "a macro run once says so, and that it stopped with lines to spare" \
  eval 'grep -qxF "tarq: the macro ran once in each file" once.err &&
        grep -qxF "tarq: in 1 file it stopped with lines to spare; --repeat '"'*'"' runs it to the end of each file" once.err'
"$TARQ" --run pairs --repeat 1 pairs/once.txt 2>/dev/null
check "--repeat 1 runs it once" eval 'test "$(head -2 pairs/once.txt)" = "$(printf "1 = a;\nno pair")" && grep -qx "bb, 22" pairs/once.txt'
"$TARQ" --run swap pairs/swapped.txt 2>swap.err
status=$?
check "a hand-written loop that ends on a find that finds nothing counts as done and is saved" \
  eval 'test $status = 0 && grep -qF "1 file: 1 changed" swap.err && test "$(head -1 pairs/swapped.txt)" = "1 = a;"'
cp pairs/none.txt before-broken
"$TARQ" --run broken --repeat '*' pairs/none.txt 2>broken.err
status=$?
check "with --repeat a real error still fails and saves nothing" \
  eval 'test $status = 1 && grep -qF "1 file: 0 changed, 0 unchanged, 1 failed" broken.err && cmp -s before-broken pairs/none.txt'
"$TARQ" --run pairs --repeat 0 pairs/p1.txt 2>/dev/null
check "a --repeat that is no count is refused" test $? = 2

# Nobody answers in --run: a query point goes on and a run that asks does
# every place; the summary says so once, however many files and points.
printf '"tqi QUERY"\n"ALL /a/ ASK CHANGE /a/A/"\n"tqi QUERY"\n' >macros/asking.tq
mkdir -p asking
for n in 1 2 3 4; do printf 'a1\nb\na2\n' >asking/f$n.txt; done
"$TARQ" --run asking --jobs 2 asking/f1.txt asking/f2.txt asking/f3.txt asking/f4.txt 2>asking.err
status=$?
check "query points and a run that asks go on in every file" \
  eval 'test $status = 0 && for n in 1 2 3 4; do test "$(cat asking/f$n.txt)" = "$(printf "A1\nb\nA2")" || exit 1; done'
check "the summary says once that nobody answered" \
  test "$(grep -cF "tarq: nobody answers here: the macro's query points went on" asking.err)" = 1
"$TARQ" --run add --dry-run tree/a.txt >/dev/null 2>plain.err
check "a macro that asks nothing says nothing of it" eval "! grep -qF 'nobody answers' plain.err"

echo "$failures failed"
[ "$failures" -eq 0 ]
