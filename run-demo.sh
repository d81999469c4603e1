#!/usr/bin/env bash
# Builds the editor and its recorder and runs the example sessions: a real
# recording in the tarq editor, printed step by step.
set -euo pipefail
cd "$(dirname "$0")"

scripts/ensure-packages.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build
examples/run-examples.sh build/bin/tarq
