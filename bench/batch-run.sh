#!/usr/bin/env bash
# Files per second of `tarq --run` over 10,000 small files at 1, 2 and 4
# jobs and one per core, each run on a fresh copy of the tree.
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
for ((i = 0; i < count; i++)); do
  printf 'line one of %d\nline two\nline three\n' "$i" >"$work/pristine/f$i.txt"
done
cores=$(nproc)
printf '%-6s %10s %10s\n' jobs seconds files/s
for jobs in 1 2 4 "$cores"; do
  rm -rf "$work/tree"
  cp -R "$work/pristine" "$work/tree"
  start=$(date +%s.%N)
  (cd "$work" && find tree -name '*.txt' | "$tarq" --run mark --jobs "$jobs" - 2>"$work/summary")
  end=$(date +%s.%N)
  grep -qF "$count files: $count changed" "$work/summary" || { cat "$work/summary" >&2; exit 1; }
  awk -v j="$jobs" -v s="$start" -v e="$end" -v n="$count" 'BEGIN { printf "%-6s %10.2f %10.0f\n", j, e - s, n / (e - s) }'
done
