#!/bin/sh
# Runs every fuzz target of a fuzz build for a bounded time: first over its
# regression inputs (each a finding, named after what it broke), then
# fuzzing from its seed corpus. Prints one line of figures per target and
# exits nonzero on any finding, whose input is kept in FINDINGS_DIR.
#
#   tests/fuzz/run.sh BUILD_DIR SECONDS [FINDINGS_DIR]
#
# TARQ_FUZZ_SEED picks libFuzzer's seed (1 by default, so CI's short runs
# are repeatable; give another for a longer exploring run).
#
# Leak checks run at the end of each target's run instead of after every
# input: the module keeps every recorder it made until it is unloaded, which
# libFuzzer's per-input check would take for a leak on every input.
set -u
build=$1
seconds=$2
findings=${3:-$(pwd)/fuzz-findings}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$findings"
findings=$(cd "$findings" && pwd)
# The targets make their scratch folders under TMPDIR: all of it, HOME and
# the XDG folders included, lives in one folder of this run's.
. "$here/../isolation.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
isolate "$scratch" || exit 2
status=0
for target in entry macro_writer session; do
  binary=$build/bin/fuzz_$target
  log=$findings/$target.log
  if [ -d "$here/regressions/$target" ]; then
    if ! "$binary" -detect_leaks=0 "$here"/regressions/$target/* >"$log" 2>&1; then
      echo "$target: a regression input fails again (see $log)"
      status=1
      continue
    fi
  fi
  corpus=$(mktemp -d)
  cp "$here/corpus/$target"/* "$corpus"/ 2>/dev/null
  # A fixed seed makes the short CI runs repeat the inputs that were tried before.
  "$binary" -seed="${TARQ_FUZZ_SEED:-1}" -max_total_time="$seconds" -detect_leaks=0 -rss_limit_mb=4096 -timeout=20 -max_len=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/$target-" "$corpus" >"$log" 2>&1
  result=$?
  rm -rf "$corpus"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  cov=$(grep -Eo 'cov: [0-9]+' "$log" | tail -1)
  if [ $result -ne 0 ]; then
    echo "$target: FINDING after ${runs:-?} executions (input and log in $findings)"
    status=1
  else
    echo "$target: ${runs:-?} executions in ${seconds}s, $cov, no finding"
  fi
done
exit $status
