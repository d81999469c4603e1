# Sourced by the fault scripts: a fresh folder to work in (removed at the
# end, and the current folder) with HOME, the XDG folders and TMPDIR inside
# it, and check WHAT COMMAND... and fail WHAT, which count the failures.
. "$(dirname "$0")/../isolation.sh"
WORK=$(mktemp -d) || exit 2
trap 'rm -rf "$WORK"' EXIT
isolate "$WORK" || exit 2
cd "$WORK" || exit 2
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }
check() {
  what=$1
  shift
  if "$@"; then echo "ok: $what"; else fail "$what"; fi
}
