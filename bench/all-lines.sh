#!/usr/bin/env bash
# A command on every matching line against sed in one run: files of 10^4,
# 10^5 and 10^6 numbered lines (TARQ_ALL_SIZES="100 1000" for others), on which tarq (open, the command, save, as a
# session script runs it) and sed (reading and writing the file) delete the
# lines holding a 5, add a line "x" after those holding a 7, and delete
# those without a 5, and duplicate every line (REPEAT BLOCK over a block of
# all of them); tarq also takes the deletion back and does it again (UNDO,
# REDO), and deletes the lines by a saved macro run on each (ALL ... MACRO);
# then on name/value lines both change the first ", " of each line to " = "
# (CHANGE ... ALL, as a text and as a pattern). Checks that both give the same text, and prints the medians
# of three runs, the ratio to sed and the growth per decade of lines (10:
# linear; 100: quadratic).
#   bench/all-lines.sh [BUILD-DIR]
set -euo pipefail
build=${1:-$(cd "$(dirname "$0")/.." && pwd)/build}
source "$(dirname "$0")/peer-run.sh"
peer_setup all-lines "$build" sed

sed_run() { cp "$work/input.txt" "$work/sed.txt" && sed -i "$1" "$work/sed.txt"; }

# name | tarq's session lines (';' between them) | sed's script
edits=(
  "delete /5/|command ALL /5/ DELETELINE|/5/d"
  "add after /7/|command ALL /7/ INSERT x|/7/a x"
  "delete not /5/|command ALL NOT /5/ DELETELINE|/5/!d"
  "duplicate each|key F6;command BOTTOM;key F6;command REPEAT BLOCK DUPLICATE|p"
  "delete, undo, redo|command ALL /5/ DELETELINE;command UNDO;command REDO|/5/d"
  "delete by a macro|env TQPATH $work/macros;command ALL /5/ MACRO deleteline|/5/d"
)
mkdir -p "$work/macros"
printf "/* deletes the current line */\n'DELETELINE'\n" >"$work/macros/deleteline.tq"
edit_table all-lines sed "${TARQ_ALL_SIZES:-10000 100000 1000000}" seq

# The first ", " of every line of name/value lines made " = ".
name_values() { awk -v n="$1" 'BEGIN { for (i = 1; i <= n; i++) printf "name%d, value %d\n", i, i * 7 }'; }
edits=(
  "change on every line|command CHANGE /, / = / ALL|s/, / = /"
  "change by a pattern|command CHANGE /, / = / ALL REGEX|s/, / = /"
)
edit_table all-lines sed "${TARQ_ALL_SIZES:-10000 100000 1000000}" name_values
