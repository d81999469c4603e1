#!/usr/bin/env bash
# The demo's narration (the example sessions as run-demo.sh prints them) is
# for a new user: no recorder item names, no numbered return codes.
set -euo pipefail
tarq=${1:?usage: $0 TARQ-BINARY EXAMPLES-FOLDER}
examples=${2:?usage: $0 TARQ-BINARY EXAMPLES-FOLDER}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../isolation.sh"
isolate "$work"
out=$("$examples/run-examples.sh" "$tarq")
status=0
for internal in 'TK_REC' '(REC -' 'LScompCall' 'DIZUZERE' 'ZEZIRIRI'; do
  if grep -F -- "$internal" <<<"$out" >&2; then
    echo "the demo shows the internal name $internal (above)" >&2
    status=1
  fi
done
grep -q "Recorder menu: Halt recording, Rename macro" <<<"$out" || { echo "the demo does not say what the menu offers" >&2; status=1; }
exit "$status"
