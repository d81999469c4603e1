#!/usr/bin/env bash
# Builds the benchmarks in build-bench/ (Release) and runs them all: the
# microbenchmarks, the scaling run (docs/scaling.dat, docs/scaling.png), the
# side-by-side run against Vim (playback and MACRO), the name/value edit
# applied to every line and to many files against Vim, batch runs over
# 10,000 small files and 1,000 of 1,000 lines against sed -i, xargs -P sed,
# GNU parallel and vim -es, the open and save of a big file against cat,
# and big files (open
# time and memory, key-to-screen latency) against Vim. Installs missing Debian packages first.
#   bench/run-all.sh [VS-VIM-N]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=$root/build-bench

scripts/ensure-packages.sh vim gnuplot-nox time parallel
# The preset "bench" of CMakePresets.json (-O2: GCC 12 at -O3 reports a
# false -Wrestrict inside std::string concatenation).
cmake --preset bench
cmake --build --preset bench

echo "== microbenchmarks"
"$build/bin/tarq-micro-bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
echo "== search over 100 MB"
"$build/bin/tarq-search-bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
echo "== an untrusted macro in process and sandboxed"
"$build/bin/tarq-sandbox-bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
echo "== STEP MACRO beside MACRO"
"$build/bin/tarq-step-bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
echo "== scaling"
bench/scale.sh "$build" "$root/docs"
echo "== side by side"
bench/vs-vim.sh "${1:-1000000}" "$build"
echo "== SORT against GNU sort"
"$build/bin/tarq-sort-bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
bench/sort-vs-gnu.sh 1000000 "$build"
echo "== a command on every matching line against sed"
bench/all-lines.sh "$build"
echo "== moving, joining, item sorting and aligning against perl"
bench/line-edits.sh "$build"
echo "== record once, apply everywhere: the name/value edit against Vim"
bench/name-value.sh "$build" "$root/docs"
echo "== batch runs against sed -i, xargs -P sed -i, GNU parallel and vim -es, on the disk and on tmpfs"
bench/batch-run.sh "$build"
echo "== the open and save of a big file against cat and vim"
bench/open-save.sh "$build"
echo "== big files and key-to-screen latency"
bench/big-files.sh 100 10 "$build"
