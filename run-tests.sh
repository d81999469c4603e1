#!/usr/bin/env bash
# Builds everything and runs every test. With --sanitize the build uses the
# address and undefined-behaviour sanitizers (in build-sanitize/).
set -euo pipefail
cd "$(dirname "$0")"

build=build
options=(-DTARQ_WERROR=ON)
if [ "${1:-}" = "--sanitize" ]; then
  build=build-sanitize
  options+=(-DTARQ_SANITIZE=ON)
fi

scripts/ensure-packages.sh
cmake -S . -B "$build" -G Ninja "${options[@]}"
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
