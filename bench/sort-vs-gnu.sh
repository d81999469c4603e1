#!/usr/bin/env bash
# SORT against GNU sort in one run: the same file of N lines (default
# 1000000) sorted by tarq (open, SORT, save, as a session script runs it)
# and by sort (reading and writing the file), for four orders. Checks that
# both give the same text and prints the times and their ratios.
#   bench/sort-vs-gnu.sh [N] [BUILD-DIR]
set -euo pipefail
n=${1:-1000000}
build=${2:-$(cd "$(dirname "$0")/.." && pwd)/build}
tarq=$build/bin/tarq
[ -x "$tarq" ] || { echo "sort-vs-gnu: $tarq is missing (build first)" >&2; exit 2; }
command -v sort >/dev/null || { echo "sort-vs-gnu: sort is missing" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state TMPDIR=$work LC_ALL=C

# Words of 3 to 10 letters and a number: a fixed seed, so every run sorts the same text.
awk -v n="$n" 'BEGIN { srand(26); for (i = 0; i < n; i++) { w = ""; k = 3 + int(rand() * 8);
  for (j = 0; j < k; j++) w = w sprintf("%c", 97 + int(rand() * 26)); printf "%s %d\n", w, int(rand() * 100000) } }' \
  >"$work/input.txt"

now() { date +%s%N; }

# name | tarq's SORT arguments | sort's arguments
orders=(
  "text||-s"
  "descending|DESCENDING|-s -r"
  "unique|UNIQUE|-u"
  "field 2 by value|FIELD 2 NUMERIC|-s -t ' ' -k2,2n"
)
printf '%-18s %10s %10s %7s\n' order "tarq ms" "sort ms" ratio
for entry in "${orders[@]}"; do
  IFS='|' read -r name tarq_args sort_args <<<"$entry"
  cp "$work/input.txt" "$work/tarq.txt"
  printf 'open %s\ncommand SORT %s\ncommand SAVE\n' "$work/tarq.txt" "$tarq_args" >"$work/session"
  start=$(now)
  "$tarq" --session "$work/session" >/dev/null
  tarq_ns=$(($(now) - start))
  start=$(now)
  eval sort $sort_args '"$work/input.txt"' >"$work/sort.txt"
  sort_ns=$(($(now) - start))
  if ! cmp -s "$work/tarq.txt" "$work/sort.txt"; then
    echo "sort-vs-gnu: $name: the texts differ" >&2
    diff "$work/tarq.txt" "$work/sort.txt" | head -5 >&2
    exit 1
  fi
  awk -v name="$name" -v t="$tarq_ns" -v s="$sort_ns" \
    'BEGIN { printf "%-18s %10.0f %10.0f %7.2f\n", name, t / 1e6, s / 1e6, t / s }'
done
echo "lines $n: the same text from both for every order"
