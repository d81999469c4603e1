#!/usr/bin/env bash
# The long run of the agreement test (tests/roundtrip/agreement_test.cc):
# random recordings, each done live, played back and run as the saved
# macro in a fresh tarq, with seeds ctest does not use. A divergence is
# printed shrunk, as a session script. Nightly-style: new seeds each run
# (from the date, or FIRST given), COUNT seeds per length.
#   bench/agreement.sh [COUNT] [FIRST] [BUILD-DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-1000}
first=${2:-$(( $(date +%s) / 60 % 1000000 * 1000 + 100000 ))}
build=${3:-$root/build}
cd "$root"
scripts/ensure-packages.sh
cmake -S . -B "$build" -G Ninja -DTARQ_WERROR=ON >/dev/null
cmake --build "$build" --target agreement_tests tarq DIZUZERE ZEZIRIRI
echo "agreement: seeds $first to $((first + count - 1)), 12 and 30 actions each"
start=$(date +%s)
TARQ_AGREEMENT_SEEDS="$first $count" TARQ_AGREEMENT_LENGTHS="12 30" \
  sh tests/isolated.sh "$build/bin/agreement_tests" --gtest_filter='Agreement.Random*'
echo "agreement: $((2 * count)) recordings agreed in $(( $(date +%s) - start )) s"
