#!/usr/bin/env bash
# One edit (a line "checked" after the first) over many files, in the same
# run by: one `sed -i` over all names; `xargs -P<cores> sed -i`, both as
# xargs packs the names by itself and with the names dealt into one sed a
# core (`-n`); GNU parallel (`parallel -X`) when it is installed; one
# `vim -es` over all of them (argdo; Vim syncs each file it writes); and
# `tarq --run` at the default jobs (one per core) and at --jobs 1, with a
# macro of quoted commands (`mark`, run without the interpreter) and the
# same with a variable (`mark-rexx`, interpreted). sed, xargs and parallel
# sync nothing; tarq's saves are durable (made so a group at a time).
#
# Two shapes of tree (TARQ_BATCH_SHAPES, FILESxLINES: 10,000 files of 20
# lines and 1,000 of 1,000 lines), each in every folder of TARQ_BATCH_DIRS
# (default: $TMPDIR or /tmp, and /dev/shm, a tmpfs). Each contender is
# timed TARQ_BATCH_RUNS times (default 5) in interleaved rounds, on a fresh
# copy of the tree that is synced to its disk before the clock starts (the
# files one edits are on disk; a tree just copied would leave its own
# writing to whoever syncs first). Medians are printed with the load
# average and the file system; every contender's tree is compared with
# sed's, byte for byte.
#   bench/batch-run.sh [BUILD-DIR]
#   TARQ_BATCH_VIM=0: leave Vim out; TARQ_BATCH_REXX=0: leave out the
#   interpreted macro (a sandbox a file); TARQ_BATCH_BEFORE: another tarq binary
#   (an earlier build) timed the same way in the same rounds, as before-*.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-bench}" && pwd)
runs=${TARQ_BATCH_RUNS:-5}
shapes=${TARQ_BATCH_SHAPES:-"10000x20 1000x1000"}
dirs=${TARQ_BATCH_DIRS:-"${TMPDIR:-/tmp} /dev/shm"}
tarq=$build/bin/tarq
cores=$(nproc)
[ -x "$tarq" ] || { echo "batch-run: $tarq is missing (run bench/run-all.sh)" >&2; exit 2; }
use_vim=${TARQ_BATCH_VIM:-1}
[ "$use_vim" = 1 ] && ! command -v vim >/dev/null && { echo "batch-run: vim is missing (apt-get install vim)" >&2; exit 2; }
before=${TARQ_BATCH_BEFORE:-}
use_rexx=${TARQ_BATCH_REXX:-1}

median() {
  awk -v w="$1" '$1 == w { print $2 }' "$2" | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}

# bench_shape DIR FILES LINES: one table.
bench_shape() {
  local dir=$1 count=$2 lines=$3
  local work
  work=$(mktemp -d "$dir/batch-run-XXXXXX")
  (
    trap 'rm -rf "$work"' EXIT
    export HOME="$work" XDG_CONFIG_HOME="$work/.config" XDG_STATE_HOME="$work/.state" TMPDIR="$work"
    export TQPATH="$work/macros"
    mkdir -p "$work/macros" "$work/pristine"
    cd "$work"
    printf "'TOP'\n'INSERT checked'\n'BOTTOM'\n" >macros/mark.tq
    printf "'TOP'\nline = 'checked'\n'INSERT' line\n'BOTTOM'\n" >macros/mark-rexx.tq
    printf "argdo call append(1, 'checked') | update\nqa!\n" >batch.vim
    python3 - "$count" "$lines" <<'PY'
import sys
count, lines = int(sys.argv[1]), int(sys.argv[2])
text = "".join("line %d of the file, with a few words after it\n" % n for n in range(1, lines + 1))
for i in range(count):
    with open("pristine/f%d.txt" % i, "w") as out:
        out.write(text)
PY
    (cd pristine && ls) >names.txt
    mapfile -t names <names.txt
    local chunk=$(((count + cores - 1) / cores))

    echo "== $count files of $lines lines in $dir"
    echo "files on: $(findmnt -no SOURCE,FSTYPE,OPTIONS -T "$work" | head -1)"
    echo "$cores cores, $runs rounds, medians; load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

    local contenders=(sed xargs xargs-n)
    command -v parallel >/dev/null && contenders+=(parallel)
    [ "$use_vim" = 1 ] && contenders+=(vim)
    contenders+=(tarq-mark tarq-mark-1)
    [ "$use_rexx" = 1 ] && contenders+=(tarq-rexx tarq-rexx-1)
    [ -n "$before" ] && contenders+=(before-mark before-mark-1)
    run() {
      local binary=$tarq macro=mark jobs=()
      case $1 in
        sed) sed -i '1a checked' "${names[@]}"; return ;;
        xargs) xargs -P "$cores" sed -i '1a checked' <../names.txt; return ;;
        xargs-n) xargs -P "$cores" -n "$chunk" sed -i '1a checked' <../names.txt; return ;;
        parallel) parallel -j "$cores" -X sed -i "'1a checked'" :::: ../names.txt; return ;;
        vim) vim -u NONE -i NONE -N -es -S ../batch.vim "${names[@]}" </dev/null; return ;;
        before-*) binary=$before ;;
      esac
      case $1 in *-rexx*) macro=mark-rexx ;; esac
      case $1 in *-1) jobs=(--jobs 1) ;; esac
      "$binary" --run "$macro" "${jobs[@]}" - <../names.txt 2>../summary
      grep -qF "$count files: $count changed" ../summary || { cat ../summary >&2; return 1; }
    }
    : >times
    local round who start end
    for ((round = 0; round < runs; round++)); do
      for who in "${contenders[@]}"; do
        rm -rf tree && cp -R pristine tree && sync -f tree/f0.txt
        start=$(date +%s.%N)
        (cd tree && run "$who")
        end=$(date +%s.%N)
        if [ "$who" = sed ]; then
          rm -rf expected && mv tree expected
        else
          diff -r expected tree >/dev/null || { echo "batch-run: $who's files differ from sed's" >&2; exit 1; }
        fi
        echo "$who $(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", e - s }')" >>times
      done
    done

    printf '%-14s %9s %9s\n' who seconds files/s
    for who in "${contenders[@]}"; do
      local m
      m=$(median "$who" times)
      printf '%-14s %9.3f %9.0f\n' "$who" "$m" "$(awk -v m="$m" -v n="$count" 'BEGIN { print n / m }')"
    done
    local peer=xargs best
    best=$(median xargs times)
    for who in xargs-n parallel; do
      grep -q "^$who " times || continue
      local m
      m=$(median "$who" times)
      if awk -v a="$m" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$m peer=$who; fi
    done
    awk -v peer="$peer" -v best="$best" -v sed="$(median sed times)" -v mark="$(median tarq-mark times)" \
      -v mark1="$(median tarq-mark-1 times)" -v rexx="$(median tarq-rexx times)" -v rexx1="$(median tarq-rexx-1 times)" 'BEGIN {
      printf "files/s, default jobs, against the fastest parallel sed (%s): mark %.2fx", peer, best / mark
      if (rexx != "") printf ", mark-rexx %.2fx", best / rexx
      printf "\nfiles/s, --jobs 1, against one sed -i:                    mark %.2fx", sed / mark1
      if (rexx1 != "") printf ", mark-rexx %.2fx", sed / rexx1
      printf "\n" }'
    echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
  )
}

for dir in $dirs; do
  [ -d "$dir" ] && [ -w "$dir" ] || { echo "== skipped: $dir is no folder this user may write"; continue; }
  for shape in $shapes; do
    bench_shape "$dir" "${shape%x*}" "${shape#*x}"
  done
done
