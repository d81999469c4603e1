#!/usr/bin/env bash
# One edit (a line "checked" after the first) over FILES small files of 20
# lines, in the same run by: `sed -i` (one sed for all names; it syncs
# nothing), one `vim -es` over all of them (argdo; Vim syncs each file it
# writes), and `tarq --run` at the default jobs (one per core) and at
# --jobs 1, with a macro of quoted commands (`mark`, run without the
# interpreted); and the floor of a durable save, the same edit by a few
# lines of Python that only read each file, write it anew beside, sync it
# and rename it over (no folder sync), in one process and in one per core.
# Each is timed RUNS times in interleaved rounds on a fresh
# copy of the tree (the copy is not timed); medians are printed, with the
# file system the files were on. Every result is compared with sed's.
#   bench/batch-run.sh [BUILD-DIR] [FILES]
#   TARQ_BATCH_DIR: the folder to work in (default: $TMPDIR or /tmp), e.g.
#   /dev/shm for a tmpfs; TARQ_BATCH_RUNS: runs of each (default 3);
#   TARQ_BATCH_BEFORE: another tarq binary (an earlier build) timed the same
#   way in the same rounds, as before-*.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-bench}" && pwd)
count=${2:-10000}
runs=${TARQ_BATCH_RUNS:-3}
tarq=$build/bin/tarq
command -v vim >/dev/null || { echo "batch-run: vim is missing (apt-get install vim)" >&2; exit 2; }
work=$(mktemp -d "${TARQ_BATCH_DIR:-${TMPDIR:-/tmp}}/batch-run-XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/.config" XDG_STATE_HOME="$work/.state" TMPDIR="$work"
export TQPATH="$work/macros"
mkdir -p "$work/macros" "$work/pristine"
cd "$work"
printf "'TOP'\n'INSERT checked'\n'BOTTOM'\n" >macros/mark.tq
printf "'TOP'\nline = 'checked'\n'INSERT' line\n'BOTTOM'\n" >macros/mark-rexx.tq
printf "argdo call append(1, 'checked') | update\nqa!\n" >batch.vim
cat >floor.py <<'PYTHON'
import os, sys
from multiprocessing import Pool
def save(names):
    for name in names:
        with open(name, "rb") as f:
            first, rest = f.read().split(b"\n", 1)
        temporary = "." + name + ".floor"
        fd = os.open(temporary, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644)
        os.write(fd, first + b"\nchecked\n" + rest)
        os.fsync(fd)
        os.close(fd)
        os.rename(temporary, name)
names, jobs = open(sys.argv[1]).read().split(), int(sys.argv[2])
with Pool(jobs) as pool:
    pool.map(save, [names[i::jobs] for i in range(jobs)])
PYTHON
lines=$(seq -f 'line %g of the file' 20)
for ((i = 0; i < count; i++)); do printf '%s\n' "$lines" >"pristine/f$i.txt"; done
(cd pristine && ls) >names.txt
mapfile -t names <names.txt

echo "files on: $(findmnt -no SOURCE,FSTYPE,OPTIONS -T "$work")"
df -T "$work" | tail -1
echo "$count files of 20 lines, $(nproc) cores, $runs runs each, medians"

contenders=(sed vim floor floor-1 tarq-mark tarq-mark-1 tarq-rexx tarq-rexx-1)
before=${TARQ_BATCH_BEFORE:-}
[ -n "$before" ] && contenders+=(before-mark before-mark-1 before-rexx before-rexx-1)
# tarq-MACRO[-1] and before-MACRO[-1]: which binary, which macro, one job or the default.
runTarq() {
  local binary=$tarq macro=mark jobs=()
  case $1 in before-*) binary=$before ;; esac
  case $1 in *-rexx*) macro=mark-rexx ;; esac
  case $1 in *-1) jobs=(--jobs 1) ;; esac
  "$binary" --run "$macro" "${jobs[@]}" - <../names.txt 2>../summary
}
run() {
  case $1 in
    sed) sed -i '1a checked' "${names[@]}" ;;
    vim) vim -u NONE -i NONE -N -es -S ../batch.vim "${names[@]}" </dev/null ;;
    floor) python3 ../floor.py ../names.txt "$(nproc)" ;;
    floor-1) python3 ../floor.py ../names.txt 1 ;;
    *) runTarq "$1" ;;
  esac
}
for ((round = 0; round < runs; round++)); do
  for who in "${contenders[@]}"; do
    rm -rf tree && cp -R pristine tree
    start=$(date +%s.%N)
    (cd tree && run "$who")
    end=$(date +%s.%N)
    if [ "$who" = sed ]; then
      rm -rf expected && cp -R tree expected
    else
      diff -r expected tree >/dev/null || { echo "batch-run: $who's files differ from sed's" >&2; exit 1; }
    fi
    case $who in
      tarq* | before*) grep -qF "$count files: $count changed" summary || { cat summary >&2; exit 1; } ;;
    esac
    echo "$who $(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')" >>times
  done
done

median() {
  awk -v w="$1" '$1 == w { print $2 }' times | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}
printf '%-14s %9s %9s\n' who seconds files/s
for who in "${contenders[@]}"; do
  m=$(median "$who")
  printf '%-14s %9.2f %9.0f\n' "$who" "$m" "$(awk -v m="$m" -v n="$count" 'BEGIN { print n / m }')"
done
awk -v sed="$(median sed)" -v vim="$(median vim)" -v mark="$(median tarq-mark)" -v mark1="$(median tarq-mark-1)" \
  -v rexx="$(median tarq-rexx)" -v rexx1="$(median tarq-rexx-1)" 'BEGIN {
  printf "files/s against sed -i, default jobs: mark %.2fx, mark-rexx %.2fx\n", sed / mark, sed / rexx
  printf "files/s against vim -es, one job:     mark %.2fx, mark-rexx %.2fx\n", vim / mark1, vim / rexx1 }'
awk -v floor="$(median floor)" -v floor1="$(median floor-1)" -v mark="$(median tarq-mark)" \
  -v mark1="$(median tarq-mark-1)" 'BEGIN {
  printf "time against the floor of a durable save: mark %.2fx at the default jobs, %.2fx at one job\n",
    mark / floor, mark1 / floor1 }'
