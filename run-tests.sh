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
# On a terminal, --progress keeps the passing tests to one line that
# updates; failures and their output are printed in full.
ctest --preset "$preset" --progress -j "$(nproc)"
