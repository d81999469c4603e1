#!/usr/bin/env bash
# Builds the benchmarks and runs each once at a tiny size, so that they keep
# building and running; the figures are thrown away. Seconds, not minutes.
#   bench/smoke.sh [BUILD-DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
cd "$root"
scripts/ensure-packages.sh vim time
# The preset "bench" of CMakePresets.json, in the folder given.
cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" --target tarq-micro-bench tarq-sort-bench tarq-step-bench tarq-perf tarq DIZUZERE ZEZIRIRI
build=$(cd "$build" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$build/bin/tarq-micro-bench" --benchmark_min_time=0.001 >"$out/micro.txt"
TARQ_SCALE_SIZES="100 300" bench/scale.sh "$build" "$out" >"$out/scale.txt"
bench/vs-vim.sh 300 "$build" >"$out/vs-vim.txt"
"$build/bin/tarq-perf" memory 300 >"$out/memory.txt"
bench/big-files.sh 1 0.1 "$build" 4 >"$out/big-files.txt"
"$build/bin/tarq-sort-bench" --benchmark_min_time=0.001 >"$out/sort.txt"
"$build/bin/tarq-step-bench" --benchmark_min_time=0.001 --benchmark_filter='/10000$' >"$out/step.txt"
bench/sort-vs-gnu.sh 1000 "$build" >"$out/sort-vs-gnu.txt"
TARQ_ALL_SIZES="100 1000" bench/all-lines.sh "$build" >"$out/all-lines.txt"
TARQ_LINE_EDIT_SIZES="100 1000" bench/line-edits.sh "$build" >"$out/line-edits.txt"
TARQ_NV_SIZES="100 300" TARQ_NV_FILES=20 bench/name-value.sh "$build" "$out" >"$out/name-value.txt"
TARQ_BATCH_RUNS=1 TARQ_BATCH_SHAPES="50x20 5x1000" bench/batch-run.sh "$build" >"$out/batch-run.txt"
TARQ_OPEN_RUNS=1 TARQ_OPEN_SIZES="100 1000" bench/open-save.sh "$build" >"$out/open-save.txt"
echo "benchmarks: all ran"
