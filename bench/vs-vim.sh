#!/usr/bin/env bash
# Side by side: the same N keystrokes (default 100000) replayed by tarq's
# recorder (record, halt, playback), run as tarq's saved macro (MACRO, and again
# with SET MACROFAST OFF, which interprets it), and
# replayed by Vim (the keys in register q, `normal @q`), in one run. Checks
# that all end with the same text and prints the times and their ratios.
#   bench/vs-vim.sh [N] [BUILD-DIR]
set -euo pipefail
n=${1:-100000}
build=${2:-$(cd "$(dirname "$0")/.." && pwd)/build-bench}
perf=$build/bin/tarq-perf
[ -x "$perf" ] || { echo "vs-vim: $perf is missing (run bench/run-all.sh)" >&2; exit 2; }
command -v vim >/dev/null || { echo "vs-vim: vim is missing (apt-get install vim)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

limit=${TARQ_VS_VIM_LIMIT:-600}
if ! tarq_line=$(timeout "$limit" "$perf" run "$n" "$work/tarq.txt"); then
  echo "vs-vim: tarq did not record and play back $n keystrokes within $limit s (TARQ_VS_VIM_LIMIT)" >&2
  exit 1
fi
tarq_ns=$(echo "$tarq_line" | awk '{print $3}')
macro_ns=$(echo "$tarq_line" | awk '{print $6}')
interpreted_ns=$(echo "$tarq_line" | awk '{print $8}')

"$perf" vim-script "$n" "$work/keys.vim" "$work/vim.txt" "$work/vim-time.txt"
vim -u NONE -i NONE -N -es -S "$work/keys.vim" </dev/null >/dev/null 2>&1 || true
[ -s "$work/vim-time.txt" ] || { echo "vs-vim: Vim did not finish its replay" >&2; exit 1; }
vim_ns=$(awk -v n="$n" '{printf "%.1f", $1 * 1e9 / n}' "$work/vim-time.txt")

if ! cmp -s "$work/tarq.txt" "$work/vim.txt"; then
  echo "vs-vim: the texts differ:" >&2
  diff "$work/tarq.txt" "$work/vim.txt" | head -20 >&2
  exit 1
fi
echo "keystrokes $n: same text ($(wc -l <"$work/tarq.txt") lines)"
awk -v t="$tarq_ns" -v m="$macro_ns" -v i="$interpreted_ns" -v v="$vim_ns" 'BEGIN {
  printf "tarq playback %.1f ns/key\ntarq MACRO    %.1f ns/key\ntarq MACRO, MACROFAST OFF %.1f ns/key\nvim  @q       %.1f ns/key\n", t, m, i, v
  printf "playback/vim  %.2f\nMACRO/vim     %.2f\nMACRO/playback %.2f\nMACROFAST OFF/vim %.2f\n", t / v, m / v, m / t, i / v }'
