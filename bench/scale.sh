#!/usr/bin/env bash
# Scaling run: N = 10^3 .. 10^6 keystrokes of the mix, recorded end to end
# and played back through the real editor and recorder module. Each N runs
# five times; the median of each figure is kept. Writes OUT-DIR/scaling.dat
# (a run that does not finish within TARQ_SCALE_LIMIT seconds, default 300,
# ends the series) and, with gnuplot, OUT-DIR/scaling.png (time per keystroke against N).
#   bench/scale.sh [BUILD-DIR] [OUT-DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
out=${2:-$root/docs}
perf=$build/bin/tarq-perf
[ -x "$perf" ] || { echo "scale: $perf is missing (run bench/run-all.sh)" >&2; exit 2; }
mkdir -p "$out"
data=$out/scaling.dat

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

"$perf" columns >"$data"
# TARQ_SCALE_SIZES replaces the series (the CI's smoke run uses tiny ones).
for n in ${TARQ_SCALE_SIZES:-1000 10000 100000 1000000}; do
  runs=$(mktemp)
  # A run that grows worse than linearly would not end: past the limit the
  # larger N are skipped and said to be.
  for _ in 1 2 3 4 5; do
    if ! timeout "${TARQ_SCALE_LIMIT:-300}" "$perf" run "$n" >>"$runs"; then
      echo "# N=$n did not finish within ${TARQ_SCALE_LIMIT:-300} s; larger N skipped" >>"$data"
      echo "scale: N=$n did not finish within ${TARQ_SCALE_LIMIT:-300} s; larger N skipped" >&2
      rm -f "$runs"
      break 2
    fi
  done
  if grep -qv ' yes$' "$runs"; then echo "scale: N=$n played back a different text" >&2; exit 1; fi
  line="$n"
  for column in 2 3 4 5 6 7 8; do line="$line $(awk -v c=$column '{ print $c }' "$runs" | median)"; done
  echo "$line yes" >>"$data"
  rm -f "$runs"
done
cat "$data"

awk 'NR > 1 && $1 ~ /^[0-9]/ { if (!first) { r = $2; p = $3; first = 1 } lr = $2; lp = $3 }
     END { printf "record N=10^6 / N=10^3: %.2f   playback: %.2f\n", lr / r, lp / p }' "$data"

if command -v gnuplot >/dev/null; then
  gnuplot <<PLOT
set terminal png size 800,500
set output '$out/scaling.png'
set title 'tarq recorder: time per keystroke against N'
set logscale x
set xlabel 'keystrokes N'
set ylabel 'ns per keystroke'
set yrange [0:*]
set key below
set grid
plot '$data' using 1:2 with linespoints lw 2 title 'recorded end to end', \
     '$data' using 1:3 with linespoints lw 2 title 'played back', \
     '$data' using 1:6 with linespoints lw 2 title 'saved macro run (MACRO)', \
     '$data' using 1:8 with linespoints lw 2 title 'MACRO with SET MACROFAST OFF'
PLOT
  echo "plot: $out/scaling.png"
else
  echo "scale: gnuplot is missing (apt-get install gnuplot-nox): no plot" >&2
fi
