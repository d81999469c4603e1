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
lines() { awk -v n="$1" 'BEGIN { for (i = 1; i <= n; i++) printf "a%d, b%d, a%d #%d\n", i % 10, i % 7, i % 10, i }'; }
edit_table line-edits perl "${TARQ_LINE_EDIT_SIZES:-10000 100000 1000000}" lines
