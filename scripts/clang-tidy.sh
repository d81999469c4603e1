#!/usr/bin/env bash
# Runs clang-tidy 14 with the checks of .clang-tidy over every source file
# of a build (its compile_commands.json), on every core; exits nonzero on
# any finding.
#   scripts/clang-tidy.sh [BUILD-DIR]     # build/ by default
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
"$root/scripts/ensure-packages.sh" clang-tidy-14
# GCC's -fno-gnu-unique (the recorder module's) is unknown to clang.
commands=$(mktemp -d)
trap 'rm -rf "$commands"' EXIT
sed 's/ -fno-gnu-unique//g' "$build/compile_commands.json" >"$commands/compile_commands.json"
run-clang-tidy-14 -p "$commands" -j "$(nproc)" -quiet "$root/(editor|host|entry|recorder|macro|document|resources|tests|bench)/" \
  >"$commands/log" 2>&1 || {
  sed 's/\x1b\[[0-9;]*m//g' "$commands/log" | grep -E 'warning:|error:' | sort -u >&2
  echo "clang-tidy: the findings above" >&2
  exit 1
}
echo "clang-tidy: no finding in $(grep -c '"file"' "$commands/compile_commands.json") files"
