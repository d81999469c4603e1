#!/usr/bin/env bash
# tarq --run gives the same files the same result for every --jobs and
# every order of names: a file named twice, or by two hard links, or by a
# symlink and its name, is edited in turn by one worker; every file starts
# from a fresh editor (the counter). Interrupted, a run finishes or leaves
# whole the files it is on, leaves no temporary file and prints its
# summary; so does a worker sent a signal. A macro cannot save its file
# over another by renaming it. A dry run refuses names a unified diff
# cannot carry.
set -uo pipefail
TARQ=${1:?usage: $0 TARQ-BINARY}
. "$(dirname "$0")/batch-lib.sh"

mkdir -p macros
printf "'BOTTOM'\n'INSERT added'\n" >macros/add.tq
printf "'TOP'\n'COUNTER'\n" >macros/count.tq

# One tree: a and b plain, c named twice, d with a hard link, e with a symlink.
fresh() {
  rm -rf tree && mkdir tree
  for f in a b c d e; do echo "$f" >"tree/$f.txt"; done
  ln tree/d.txt tree/d-link.txt
  ln -s e.txt tree/e-link.txt
}
names="tree/a.txt tree/b.txt tree/c.txt tree/c.txt tree/d.txt tree/d-link.txt tree/e.txt tree/e-link.txt"
# The names in an order fixed by the seed.
shuffled() { printf '%s\n' $names | awk -v seed="$1" 'BEGIN { srand(seed) } { print rand() "\t" $0 }' | sort | cut -f2-; }
snapshot() { for f in tree/*.txt; do printf '%s: ' "$f"; tr '\n' ' ' <"$f"; echo; done; }

for macro in add count; do
  for seed in 1 2 3 4 5 6 7 8 9 10; do
    fresh
    shuffled "$seed" | "$TARQ" --run "$macro" --jobs 1 - 2>/dev/null
    snapshot >one-job
    for jobs in 2 3 4 8; do
      fresh
      shuffled "$seed" | "$TARQ" --run "$macro" --jobs "$jobs" - 2>"jobs.err"
      snapshot >more-jobs
      if ! diff -u one-job more-jobs >"$macro-$seed-$jobs.diff"; then
        check "$macro, seed $seed: --jobs $jobs gives what --jobs 1 gives" false
        cat "$macro-$seed-$jobs.diff" >&2
      fi
    done
  done
done
check "every seed and --jobs gives the result of one job (or a difference is shown above)" true
fresh
"$TARQ" --run add --jobs 4 $names 2>run.err
check "a file named by several names gets one edit per name" \
  eval 'test "$(grep -c added tree/c.txt) $(grep -c added tree/d.txt) $(grep -c added tree/e.txt)" = "2 2 2"'
check "... and the summary counts each name" grep -qF "8 files: 8 changed, 0 unchanged, 0 failed" run.err
fresh
"$TARQ" --run count --jobs 2 tree/a.txt tree/b.txt tree/c.txt 2>/dev/null
check "each file starts from a fresh counter" eval 'test "$(head -qn1 tree/a.txt tree/b.txt tree/c.txt | tr -d "\n")" = "1a1b1c"'

# Interrupted: SIGTERM to the run, SIGINT to its process group (Ctrl-C).
printf "do i = 1 to 20000000; end\n'BOTTOM'\n'INSERT added'\n" >macros/slow.tq
for how in TERM INT; do
  rm -rf many && mkdir many
  for i in $(seq 1 30); do seq 1 3000 >"many/f$i.txt"; done
  seq 1 3000 >original
  setsid "$TARQ" --run slow --jobs 3 many/*.txt >/dev/null 2>"$how.err" &
  pid=$!
  # Some files done, most not: wait for the first change, however slow the machine.
  for _ in $(seq 1 600); do
    grep -lq added many/*.txt 2>/dev/null && break
    sleep 0.05
  done
  if [ "$how" = TERM ]; then kill -TERM "$pid"; else kill -INT -- "-$pid"; fi
  wait "$pid"
  status=$?
  check "SIG$how: the run exits with 128 + the signal" test "$status" = $((128 + $(kill -l "$how")))
  check "SIG$how: the summary is printed" grep -qE "^tarq: 30 files: [0-9]+ changed" "$how.err"
  check "SIG$how: it says how many files were not done" grep -qE "^tarq: interrupted: [0-9]+ not done" "$how.err"
  check "SIG$how: no temporary file is left" test -z "$(ls -A many | grep '^\.')"
  whole=0
  for f in many/*.txt; do
    if cmp -s "$f" original || { (cat original && echo added) | cmp -s - "$f"; }; then whole=$((whole + 1)); fi
  done
  check "SIG$how: every file holds the old text or the new one (whole: $whole of 30)" test "$whole" = 30
done

# A run to the end that never ends (every repetition inserts): Ctrl-C
# stops the repetition it is in, and the file it was on keeps its old text.
printf "'INSERT x'\n" >macros/endless.tq
rm -rf endless && mkdir endless && echo text >endless/a.txt && echo text >endless/b.txt
setsid "$TARQ" --run endless --repeat '*' --jobs 2 endless/a.txt endless/b.txt >/dev/null 2>endless.err &
pid=$!
sleep 1
kill -INT -- "-$pid"
for _ in $(seq 1 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$pid" 2>/dev/null; then
  kill -KILL -- "-$pid"
  check "SIGINT stops a repetition that never ends" false
else
  wait "$pid"
  check "SIGINT stops a repetition that never ends (exit 130)" test $? = 130
  check "... the summary is printed" grep -qE "^tarq: 2 files: 0 changed" endless.err
  check "... both files keep their old text" eval 'test "$(cat endless/a.txt endless/b.txt)" = "$(printf "text\ntext")"'
fi

# A trusted macro (one nobody trusted may not rename) that renames its
# document to another existing file: the save is refused and that file
# keeps its text.
mkdir -p trusted "$XDG_CONFIG_HOME/tarq" && chmod 700 trusted
echo "$WORK/trusted" >"$XDG_CONFIG_HOME/tarq/trusted"
printf "'SET NAME renamed/other.txt'\n'BOTTOM'\n'INSERT added'\n" >trusted/rename.tq
chmod 600 trusted/rename.tq
mkdir -p renamed && echo mine >renamed/mine.txt && echo other >renamed/other.txt
TQPATH="$WORK/trusted" "$TARQ" --run rename renamed/mine.txt 2>rename.err
check "a macro's rename to another file is not saved over it" \
  eval 'grep -qF "not saved: SAVE: renamed/other.txt already exists" rename.err && test "$(cat renamed/other.txt)" = other && test "$(cat renamed/mine.txt)" = mine'

# A hang-up or terminate sent to a worker while the interpreter runs its
# first macro: the file keeps its old text, the worker does no other file,
# and nothing aborts.
printf "call lineout 'started', 'yes'\ncall lineout 'started'\ndo forever; end\n" >trusted/waiting.tq
chmod 600 trusted/waiting.tq
for how in HUP TERM; do
  rm -rf started wait && mkdir wait && echo text >wait/a.txt && echo text >wait/b.txt
  TQPATH="$WORK/trusted" "$TARQ" --run waiting --jobs 1 wait/a.txt wait/b.txt >/dev/null 2>"wait-$how.err" &
  pid=$!
  for _ in $(seq 1 600); do test -e started && break; sleep 0.05; done
  kill -"$how" $(cat "/proc/$pid/task/$pid/children")
  for _ in $(seq 1 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL $(cat "/proc/$pid/task/$pid/children") "$pid"
    check "SIG$how to a worker in its first macro stops it" false
    continue
  fi
  wait "$pid"
  check "SIG$how to a worker in its first macro: the run exits 1" test $? = 1
  check "... the worker is not aborted" eval '! grep -q "signal 6" "wait-$how.err"'
  check "... its macro was stopped" grep -qF "wait/a.txt: macro error" "wait-$how.err"
  check "... it does no other file" grep -qF "wait/b.txt: its worker" "wait-$how.err"
  check "... both files are as they were" eval 'test "$(cat wait/a.txt wait/b.txt)" = "$(printf "text\ntext")"'
done

# A dry run and a name with a newline in it.
mkdir -p odd
name=$'odd/new\nline.txt'
echo text >"$name"
echo text >odd/plain.txt
"$TARQ" --run add --dry-run odd/plain.txt "$name" >odd.diff 2>odd.err
check "a dry run with such a name exits 1" test $? = 1
check "... says why the name is refused" grep -qF "which a unified diff cannot carry" odd.err
check "... and still gives the diff of the other file" eval 'grep -c "^+++ " odd.diff | grep -qx 1'

echo "$failures failed"
[ "$failures" -eq 0 ]
