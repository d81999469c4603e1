#!/usr/bin/env bash
# SORT against GNU sort in one run: the same file of N lines (default
# 1000000) sorted by tarq (open, SORT, save, as a session script runs it)
# and by sort (reading and writing the file), for four orders. Checks that
# both give the same text and prints the medians of three runs and their
# ratios: against sort as it runs; against sort whose output file is then
# flushed to the disk as SAVE flushes its file (sort -o, then sync); and
# tarq's SORT step alone (the run less one that only opens and saves)
# against sort's whole run.
#   bench/sort-vs-gnu.sh [N] [BUILD-DIR]
set -euo pipefail
n=${1:-1000000}
build=${2:-$(cd "$(dirname "$0")/.." && pwd)/build}
source "$(dirname "$0")/peer-run.sh"
peer_setup sort-vs-gnu "$build" sort

# Words of 3 to 10 letters and a number: a fixed seed, so every run sorts the same text.
awk -v n="$n" 'BEGIN { srand(26); for (i = 0; i < n; i++) { w = ""; k = 3 + int(rand() * 8);
  for (j = 0; j < k; j++) w = w sprintf("%c", 97 + int(rand() * 26)); printf "%s %d\n", w, int(rand() * 100000) } }' \
  >"$work/input.txt"

tarq_session() {  # session-file: a fresh copy of the input, opened, edited and saved by tarq
  cp "$work/input.txt" "$work/tarq.txt"
  "$tarq" --session "$1" >/dev/null
}
gnu_sort() { eval sort $sort_args '"$work/input.txt"' >"$work/sort.txt"; }
# As tarq's SAVE does: the output file and its folder flushed to the disk.
gnu_sort_synced() { eval sort $sort_args '"$work/input.txt"' -o '"$work/sort-synced.txt"' && sync "$work/sort-synced.txt" "$work"; }

# Opening and saving alone, as tarq does it around every SORT: the SORT
# step is the rest of a run.
printf 'open %s\ncommand SAVE\n' "$work/tarq.txt" >"$work/open-save"
open_save_ns=$(median_ns tarq_session "$work/open-save")

# name | tarq's SORT arguments | sort's arguments
orders=(
  "text||-s"
  "descending|DESCENDING|-s -r"
  "unique|UNIQUE|-u"
  "field 2 by value|FIELD 2 NUMERIC|-s -t ' ' -k2,2n"
)
echo "medians of 3 runs, ms; ratios tarq / sort"
printf '%-18s %8s %8s %6s %12s %6s %10s %6s\n' order tarq sort ratio "sort+fsync" ratio "SORT step" ratio
for entry in "${orders[@]}"; do
  IFS='|' read -r name tarq_args sort_args <<<"$entry"
  printf 'open %s\ncommand SORT %s\ncommand SAVE\n' "$work/tarq.txt" "$tarq_args" >"$work/session"
  tarq_ns=$(median_ns tarq_session "$work/session")
  sort_ns=$(median_ns gnu_sort)
  synced_ns=$(median_ns gnu_sort_synced)
  for out in sort.txt sort-synced.txt; do
    if ! cmp -s "$work/tarq.txt" "$work/$out"; then
      echo "sort-vs-gnu: $name: the texts differ ($out)" >&2
      diff "$work/tarq.txt" "$work/$out" | head -5 >&2
      exit 1
    fi
  done
  awk -v name="$name" -v t="$tarq_ns" -v s="$sort_ns" -v f="$synced_ns" -v o="$open_save_ns" \
    'BEGIN { step = t - o; printf "%-18s %8.0f %8.0f %6.2f %12.0f %6.2f %10.0f %6.2f\n",
             name, t / 1e6, s / 1e6, t / s, f / 1e6, t / f, step / 1e6, step / s }'
done
printf 'open and save alone: %.0f ms\n' "$(awk -v o="$open_save_ns" 'BEGIN { print o / 1e6 }')"
echo "lines $n: the same text from both for every order"
