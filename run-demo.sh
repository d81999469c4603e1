#!/usr/bin/env bash
# Builds the editor and its recorder modules (only what the demo runs,
# quietly) and runs the example sessions: a real recording in the tarq
# editor, printed step by step. ./run-tests.sh later reuses this build.
set -euo pipefail
cd "$(dirname "$0")"

scripts/ensure-packages.sh
mkdir -p build
log=build/demo-build.log
echo "Building tarq in build/ (a minute or two the first time; the log is $log)..."
# The preset "default" of CMakePresets.json, which run-tests.sh uses too.
if ! { cmake --preset default && cmake --build --preset demo; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "run-demo.sh: the build failed (the whole log: $log)" >&2
  exit 1
fi
echo "Built build/bin/tarq. The example sessions, each in a scratch copy of examples/:"
echo
examples/run-examples.sh build/bin/tarq
