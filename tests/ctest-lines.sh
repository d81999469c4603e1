#!/usr/bin/env bash
# run-tests.sh's lines read in 80 columns: ctest pads every result to its
# longest name (a parameterised case's value made that hundreds of
# columns); through scripts/ctest-lines.sh each result is its outcome, its
# time and its whole name, and the rest of ctest's output is kept.
set -uo pipefail
filter=${1:?usage: $0 CTEST-LINES-SCRIPT}
dots=$(printf '%*s' 400 '' | tr ' ' .)
printf '%s\n' \
  "    Start  17: editor/CommandRegistry.AnUnknownNameSuggests" \
  " 17/520 Test  #17: editor/CommandRegistry.AnUnknownNameSuggests $dots   Passed    0.03 sec" \
  "  2/520 Test   #2: tmux/readme-walk-80x24 $dots***Failed   12.50 sec" \
  "The following tests FAILED:" >ctest.out
shown=$("$filter" <ctest.out)
expected="passed       0.03 s  editor/CommandRegistry.AnUnknownNameSuggests
FAILED      12.50 s  tmux/readme-walk-80x24
The following tests FAILED:"
if [ "$shown" != "$expected" ]; then
  echo "the filtered lines differ:" >&2
  diff <(echo "$expected") <(echo "$shown") >&2
  exit 1
fi
echo "each result on a line of its own, in 80 columns"
