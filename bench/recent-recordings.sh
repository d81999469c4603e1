#!/usr/bin/env bash
# The recent recordings at 10^4, 10^5 and 10^6 keys (TARQ_RING_SIZES for
# others): a recording of N lines typed ("x", Enter), pushed down by a
# second one; then RECORD /cycle twice (the big one becomes the current
# one, its lines written into the macro document, then goes down again),
# RECORD /name saves it as a macro, and F12 plays the small one. The peer,
# in the same run, is the same session without those four commands (the
# recording itself). Prints the medians of three runs, the ring's share
# (the difference), its ratio to the recording and its growth per decade
# (10: linear), and checks that the named macro holds every recorded line
# and that F12 played the recording the cycles left current.
#   bench/recent-recordings.sh [BUILD-DIR]
set -euo pipefail
build=${1:-$(cd "$(dirname "$0")/.." && pwd)/build}
source "$(dirname "$0")/peer-run.sh"
peer_setup recent-recordings "$build" awk
mkdir -p "$work/macros"
echo '/* profile */' >"$work/macros/profile.tq"

sessions() {  # n: writes $work/recording (the peer) and $work/ring
  { echo "env TQPATH $work/macros"
    echo "open $work/doc.txt"
    echo "command SET RECORDOLDER PUSH"
    echo "command RECORD /s"
    awk -v n="$1" 'BEGIN { for (i = 0; i < n; i++) print "type x\nkey Enter" }'
    echo "command RECORD /h"
    echo "command RECORD /s"
    echo "type y"
    echo "command RECORD /h"
    echo "command TOP"; } >"$work/recording"
  { cat "$work/recording"
    echo "command RECORD /cycle"
    echo "command RECORD /cycle"
    echo "command RECORD /name 1 big"
    echo "key F12"
    echo "command SET NAME $work/after.txt"
    echo "command SAVE"; } >"$work/ring"
}
run() { : >"$work/doc.txt"; rm -f "$work/macros/big.tq"; "$tarq" --session "$1" >/dev/null; }

echo "medians of 3 runs, ms; ring: the four ring commands' share; ratio ring / recording; growth: over a tenth of the keys"
printf '%8s %10s %10s %10s %7s %7s\n' lines recording "+ring" ring ratio growth
previous=""
for n in ${TARQ_RING_SIZES:-10000 100000 1000000}; do
  sessions "$n"
  peer_ns=$(median_ns run "$work/recording")
  ring_ns=$(median_ns run "$work/ring")
  lines=$(wc -l <"$work/macros/big.tq")
  [ "$lines" -eq $((2 * n + 1)) ] || { echo "recent-recordings: big.tq has $lines lines at $n, not $((2 * n + 1))" >&2; exit 1; }
  [ "$(head -c 2 "$work/after.txt")" = "yx" ] || { echo "recent-recordings: F12 did not play the small recording at $n" >&2; exit 1; }
  awk -v n="$n" -v p="$peer_ns" -v t="$ring_ns" -v q="$previous" \
    'BEGIN { d = t - p; printf "%8d %10.1f %10.1f %10.1f %7.2f %7s\n", n, p / 1e6, t / 1e6, d / 1e6, d / p,
             q == "" ? "-" : sprintf("%.1f", d / q) }'
  previous=$(awk -v p="$peer_ns" -v t="$ring_ns" 'BEGIN { print t - p }')
done
echo "every size: the named macro holds every recorded line, and F12 played the recording left current"
