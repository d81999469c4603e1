#!/bin/sh
# Under a file-size limit (ulimit -f) a save that would pass it fails with a
# message; the editor goes on, the file keeps its text under every name and
# no temporary file is left. The limit once ended the editor (SIGXFSZ).
set -u
TARQ=${1:?usage: $0 TARQ-BINARY}
. "$(dirname "$0")/faults-lib.sh"

long=$(head -c 30000 /dev/zero | tr '\0' x)
printf 'command BOTTOM\ncommand INSERT %s\nsave\nshow result\nshow messages\necho still running\n' "$long" >grow.session
for kind in plain hard-linked; do
  rm -rf "$kind" && mkdir "$kind"
  seq 1 500 >"$kind/file"
  cp "$kind/file" "$kind.expected"
  [ "$kind" = hard-linked ] && ln "$kind/file" "$kind/other"
  (ulimit -f 8 && "$TARQ" --session grow.session "$kind/file") >"$kind.out" 2>&1
  check "$kind: the editor ends normally" test $? = 0
  check "$kind: the save fails with result -3" grep -qx "result -3" "$kind.out"
  check "$kind: the message says why" grep -q "cannot be written: File too large" "$kind.out"
  check "$kind: the editor went on after it" grep -qx "still running" "$kind.out"
  for name in "$kind"/*; do check "$kind: $name keeps its text" cmp -s "$name" "$kind.expected"; done
  check "$kind: no temporary file is left" test -z "$(ls -A "$kind" | grep '^\.')"
done
[ "$failures" = 0 ]
