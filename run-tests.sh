#!/usr/bin/env bash
# Builds everything and runs every test, in the build/ that run-demo.sh
# configures the same way (what it built is not built again). With
# --sanitize the build uses the address and undefined-behaviour
# sanitizers (in build-sanitize/).
set -euo pipefail
cd "$(dirname "$0")"
. scripts/build-options.sh

build=build
options=("${tarq_build_options[@]}" -DTARQ_TESTS=ON)
if [ "${1:-}" = "--sanitize" ]; then
  build=build-sanitize
  options+=(-DTARQ_SANITIZE=ON)
fi

scripts/ensure-packages.sh
cmake -S . -B "$build" "${options[@]}"
cmake --build "$build"
# One line a result, readable in 80 columns (scripts/ctest-lines.sh).
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" | scripts/ctest-lines.sh

