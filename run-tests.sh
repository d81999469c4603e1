#!/usr/bin/env bash
# Builds everything and runs every test, in the build/ that run-demo.sh
# configures the same way (the preset "default" of CMakePresets.json; what
# the demo built is not built again). With --sanitize the build uses the
# address and undefined-behaviour sanitizers (preset "sanitize", in
# build-sanitize/).
set -euo pipefail
cd "$(dirname "$0")"

preset=default
if [ "${1:-}" = "--sanitize" ]; then
  preset=sanitize
fi

scripts/ensure-packages.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
# One line a result, readable in 80 columns (scripts/ctest-lines.sh).
ctest --preset "$preset" -j "$(nproc)" | scripts/ctest-lines.sh
