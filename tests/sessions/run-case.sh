#!/bin/sh
# Runs one session case: copies the case folder to a fresh directory, runs
# tarq there on its `session` with a trace, and compares standard output
# with `expected` (and the trace with `expected-trace`, standard error with
# `expected-stderr`, the exit status with `expected-status`, when present).
# Paths that differ between machines read as @BIN@ and @DIR@.
set -u
here=$(cd "$(dirname "$0")" && pwd)
tarq=$1
case_dir=$2
bin_dir=$(dirname "$tarq")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$case_dir"/. "$work"/
cd "$work" || exit 2
. "$here/../isolation.sh"
isolate "$work/.isolated" || exit 2
# A full path to the case's macros folder, for cases whose profile must run
# (a profile is taken only from a full path).
export TARQ_CASE_MACROS="$work/macros"
env -u TARQ_MODULE_PATH "$tarq" --session session --trace trace >stdout.actual 2>stderr.actual
status=$?
normalize() { sed -e "s|$bin_dir|@BIN@|g" -e "s|$work|@DIR@|g" "$1"; }
failed=0
compare() {  # expected-file actual-file
  [ -f "$1" ] || return 0
  normalize "$2" >"$2.normalized"
  if ! diff -u "$1" "$2.normalized"; then
    echo "mismatch: $1" >&2
    failed=1
  fi
}
compare expected stdout.actual
compare expected-trace trace
compare expected-stderr stderr.actual
expected_status=0
[ -f expected-status ] && expected_status=$(cat expected-status)
if [ "$status" -ne "$expected_status" ]; then
  echo "tarq exited with $status, expected $expected_status; its standard error:" >&2
  cat stderr.actual >&2
  failed=1
fi
exit $failed
