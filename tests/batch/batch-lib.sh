# Sourced by the batch test scripts (and the command-line options' test): a fresh folder to work in (removed at
# the end) with HOME, the XDG folders and TMPDIR inside it, the macros in
# $WORK/macros, and check WHAT COMMAND..., which counts the failures.
. "$(dirname "${BASH_SOURCE[0]}")/../isolation.sh"
WORK=$(mktemp -d) || exit 2
trap 'rm -rf "$WORK"' EXIT
isolate "$WORK" || exit 2
export TQPATH="$WORK/macros"
cd "$WORK" || exit 2
failures=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what" >&2; failures=$((failures + 1)); fi
}
