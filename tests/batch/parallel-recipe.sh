#!/usr/bin/env bash
# The recipe of docs/parallel-runs.md, with local workers only (-S : and
# -S 2/:): GNU parallel splits the list of names into blocks and hands each
# to a `tarq --run ... -` of its own. Every file is done once, the run's
# exit status is the number of failed blocks, and a file that fails is
# named and left as it was.
set -uo pipefail
TARQ=${1:?usage: $0 TARQ-BINARY}
# The workers find tarq on their PATH, as on another machine.
PATH="$(cd "$(dirname "$TARQ")" && pwd):$PATH"
. "$(dirname "$0")/batch-lib.sh"

mkdir -p macros tree/sub
printf "'TOP'\n'INSERT done'\n" >macros/mark.tq
for i in $(seq 1 60); do printf "file %s\n" "$i" >"tree/sub/f$i.txt"; done
printf "x\n" >"tree/with blank.txt"
find tree -type f | sort >names

# The recipe: blocks of 7 names, two tarq runs at a time on this machine.
parallel --will-cite --pipe -N 7 -S 2/: --env TQPATH --wd . tarq --run mark --jobs 2 - <names >run.out 2>run.err
check "the run over every block exits 0" test $? = 0
done_once=0
while IFS= read -r name; do
  [ "$(sed -n 2p "$name")" = done ] && [ "$(grep -cx done "$name")" = 1 ] && done_once=$((done_once + 1))
done <names
check "each of the 61 files got the macro's change exactly once" test "$done_once" = 61
check "each block printed its summary (9 blocks of up to 7 names)" test "$(grep -c ' changed, ' run.err)" = 9

# A block with a missing name fails and says which; the other blocks' files
# are done; the exit status counts the blocks that failed.
for i in $(seq 1 20); do printf "again %s\n" "$i" >"tree/sub/g$i.txt"; done
{ printf "tree/missing.txt\n"; find tree/sub -name 'g*.txt' | sort; } >names2
parallel --will-cite --pipe -N 7 -S : --env TQPATH --wd . tarq --run mark - <names2 >fail.out 2>fail.err
check "one failed block makes the exit status 1" test $? = 1
check "the missing file is named" grep -qxF "tarq: tree/missing.txt: missing" fail.err
check "the other files are done" test "$(grep -lx done tree/sub/g*.txt | wc -l)" = 20

echo "$failures failed"
[ "$failures" -eq 0 ]
