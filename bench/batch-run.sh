#!/usr/bin/env bash
# Files per second of `tarq --run` over 10,000 small files at 1, 2 and 4
# jobs and one per core, each run on a fresh copy of the tree: with a macro
# of quoted commands (run without the interpreter) and with the same macro
# holding a variable (interpreted).
#   bench/batch-run.sh [BUILD-DIR] [FILES]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-bench}" && pwd)
count=${2:-10000}
tarq=$build/bin/tarq
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/.config" XDG_STATE_HOME="$work/.state" TMPDIR="$work"
export TQPATH="$work/macros"
mkdir -p "$work/macros" "$work/pristine"
printf "'TOP'\n'INSERT checked'\n'BOTTOM'\n" >"$work/macros/mark.tq"
printf "'TOP'\nline = 'checked'\n'INSERT' line\n'BOTTOM'\n" >"$work/macros/mark-rexx.tq"
for ((i = 0; i < count; i++)); do
  printf 'line one of %d\nline two\nline three\n' "$i" >"$work/pristine/f$i.txt"
done
cores=$(nproc)
printf '%-6s %-10s %10s %10s\n' jobs macro seconds files/s
for jobs in 1 2 4 "$cores"; do
  for macro in mark mark-rexx; do
    rm -rf "$work/tree"
    cp -R "$work/pristine" "$work/tree"
    start=$(date +%s.%N)
    (cd "$work" && find tree -name '*.txt' | "$tarq" --run "$macro" --jobs "$jobs" - 2>"$work/summary")
    end=$(date +%s.%N)
    grep -qF "$count files: $count changed" "$work/summary" || { cat "$work/summary" >&2; exit 1; }
    awk -v j="$jobs" -v m="$macro" -v s="$start" -v e="$end" -v n="$count" \
      'BEGIN { printf "%-6s %-10s %10.2f %10.0f\n", j, m, e - s, n / (e - s) }'
  done
done
