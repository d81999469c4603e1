#!/usr/bin/env bash
# Moving, joining, item sorting and aligning over a whole file, against
# perl in one run: files of 10^4, 10^5 and 10^6 lines such as
# "a3, b5, a3 #17" (TARQ_LINE_EDIT_SIZES="100 1000" for others). tarq
# (open, the commands, save, as a session script runs them) and perl
# (reading and writing the file) sort and de-duplicate the items of every
# line, put every line's # at column 30, join all lines into one with ", ",
# move a block of all lines but the last down past it, and carry the first
# line down to the end one line at a time (REPEAT * MOVE DOWN: a run of N
# steps). Checks that both give the same text, and prints the medians of
# three runs, the ratio to perl and the growth per decade of lines (10:
# linear; 100: quadratic).
#   bench/line-edits.sh [BUILD-DIR]
set -euo pipefail
build=${1:-$(cd "$(dirname "$0")/.." && pwd)/build}
source "$(dirname "$0")/peer-run.sh"
peer_setup line-edits "$build" perl

tarq_run() {  # session-file: a fresh copy of the input, edited and saved by tarq
  cp "$work/input.txt" "$work/tarq.txt"
  "$tarq" --session "$1" >/dev/null
}
perl_run() { perl -e "$1" <"$work/input.txt" >"$work/perl.txt"; }

block='command TOP;key F6;command BOTTOM;key F6'
# name | tarq's session lines (';' between them) | perl's program
edits=(
  "sort items, unique|$block;command SORT ITEMS U|"'while (<STDIN>) { chomp; my %s; print join(", ", grep { !$s{$_}++ } sort split /, /), "\n" }'
  "align # at column 30|command ALIGN /#/ ALL COLUMN 30|"'while (<STDIN>) { s/^([^#]*)#/sprintf("%-29s#", $1)/e; print }'
  "join all, \", \"|$block;command JOIN BLOCK SEPARATOR /, /|"'local $/; $_ = <STDIN>; s/\n(?!\z)/, /g; print'
  "move a block down|command TOP;key F6;command BOTTOM;command PRIMITIVE CURSORUP;key F6;command MOVE DOWN|"'my @l = <STDIN>; unshift @l, pop @l; print @l'
  "carry a line down|command TOP;command REPEAT * MOVE DOWN|"'my @l = <STDIN>; push @l, shift @l; print @l'
)
echo "medians of 3 runs, ms; ratio tarq / perl; growth: the time over the time at a tenth of the lines"
printf '%-22s %8s %8s %8s %6s %7s\n' edit lines tarq perl ratio growth
for entry in "${edits[@]}"; do
  IFS='|' read -r name commands program <<<"$entry"
  previous=""
  for n in ${TARQ_LINE_EDIT_SIZES:-10000 100000 1000000}; do
    awk -v n="$n" 'BEGIN { for (i = 1; i <= n; i++) printf "a%d, b%d, a%d #%d\n", i % 10, i % 7, i % 10, i }' \
      >"$work/input.txt"
    { echo "open $work/tarq.txt"
      tr ';' '\n' <<<"$commands"
      echo "command SAVE"; } >"$work/session"
    tarq_ns=$(median_ns tarq_run "$work/session")
    perl_ns=$(median_ns perl_run "$program")
    if ! cmp -s "$work/tarq.txt" "$work/perl.txt"; then
      echo "line-edits: $name at $n lines: the texts differ" >&2
      diff "$work/tarq.txt" "$work/perl.txt" | head -5 >&2
      exit 1
    fi
    awk -v name="$name" -v n="$n" -v t="$tarq_ns" -v s="$perl_ns" -v p="$previous" \
      'BEGIN { printf "%-22s %8d %8.1f %8.1f %6.2f %7s\n", name, n, t / 1e6, s / 1e6, t / s,
               p == "" ? "-" : sprintf("%.1f", t / p) }'
    previous=$tarq_ns
  done
done
echo "the same text from tarq and perl for every edit and size"
