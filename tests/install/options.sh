#!/usr/bin/env bash
# The command line as GNU programs read it: `--opt value` and `--opt=value`,
# options among the files, `--` before a file whose name begins with '-',
# and a clear refusal of an unknown option or a missing value.
set -uo pipefail
tarq=${1:?usage: $0 TARQ-BINARY}
. "$(dirname "$0")/../batch/batch-lib.sh"
printf 'minus\n' >./-x
printf 'plain\n' >plain.txt
printf 'show docs\n' >docs.session

"$tarq" --session=docs.session -- -x >equals.out 2>&1
check "--session=SCRIPT and -- before a file named -x" grep -qF '"-x" lines 1' equals.out
"$tarq" plain.txt --session docs.session >among.out 2>&1
check "an option after a file, its value the next word" grep -qF '"plain.txt" lines 1' among.out
"$tarq" --sess docs.session plain.txt >short.out 2>&1
check "an unambiguous start of an option's name" grep -qF '"plain.txt" lines 1' short.out
# refused ARGS...: tarq exits 2; what it said is in said.out.
refused() {
  "$tarq" "$@" >said.out 2>&1
  test $? = 2
}
check "without --, -x is an option, and an unknown one" \
  eval 'refused --session docs.session -x && grep -qxF "tarq: unknown option -x" said.out'
check "an unknown option is named, with the usage" \
  eval 'refused --nosuch && grep -qxF "tarq: unknown option --nosuch" said.out && grep -qF "usage: tarq" said.out'
check "an option without its value says so" eval 'refused --session && grep -qxF "tarq: --session needs a value" said.out'
check "--jobs=0 is refused with its reason" \
  eval 'refused --run=tidy --jobs=0 plain.txt && grep -qxF "tarq: --jobs takes a number from 1 to 4096, not 0" said.out'
check "an option that takes no value refuses one" eval 'refused --help=x && grep -qxF "tarq: --help takes no value" said.out'
[ "$failures" -eq 0 ]
