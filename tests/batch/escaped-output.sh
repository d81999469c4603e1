#!/usr/bin/env bash
# What tarq --run prints of a macro (its SAY text in a failure) and of a
# file's name reaches the terminal as text: each control character is shown
# escaped (\e, \x07), so neither can set the terminal's clipboard (OSC 52)
# or its title. A dry run refuses a name a diff could only carry raw.
set -uo pipefail
TARQ=${1:?usage: $0 TARQ-BINARY}
. "$(dirname "$0")/batch-lib.sh"

mkdir -p macros
printf "say '1b'x || ']52;c;cHduZWQ=' || '07'x\nexit 3\n" >macros/osc.tq
printf "'INSERT x'\n" >macros/add.tq
name=$(printf 'a\033]0;T\007.txt')
printf 'x\n' >"$name"
has_control() { LC_ALL=C grep -q "$(printf '[\001-\010\016-\037\177]')" "$1"; }

"$TARQ" --run osc --jobs 1 "$name" 2>osc.err
check "a failing macro's SAY text and the file's name are shown escaped" \
  eval 'grep -qF "a\\e]0;T\\x07.txt: macro error: \\e]52;c;cHduZWQ=\\x07" osc.err && ! has_control osc.err'
"$TARQ" --run add --dry-run "$name" >dry.out 2>dry.err
check "a dry run refuses a name with a control character, shown escaped" \
  eval 'grep -qF "a\\e]0;T\\x07.txt: a name with a newline, a tab or another control character" dry.err && ! has_control dry.err && ! test -s dry.out'
"$TARQ" --run "$(printf 'no\033[2Jsuch')" x 2>missing.err
check "a macro name that is not found is shown escaped" eval 'grep -qF "no\\e[2Jsuch: no such macro" missing.err && ! has_control missing.err'

echo "$failures failed"
[ "$failures" -eq 0 ]
