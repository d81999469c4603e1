#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the installed tree to
# another folder (so nothing can point back at the build or the prefix),
# and runs the installed tarq there without any module path: a session that
# records and plays back, the message module, and the man page.
set -uo pipefail
CMAKE=${1:?usage: $0 CMAKE BUILD-DIR SESSION}
BUILD=$2
SESSION=$3
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME="$WORK" XDG_CONFIG_HOME="$WORK/.config" XDG_STATE_HOME="$WORK/.state" XDG_DATA_HOME="$WORK/.data" TMPDIR="$WORK"
failures=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what" >&2; failures=$((failures + 1)); fi
}

"$CMAKE" --install "$BUILD" --prefix "$WORK/prefix" >"$WORK/install.log" || { cat "$WORK/install.log" >&2; exit 1; }
mv "$WORK/prefix" "$WORK/moved"
root="$WORK/moved"
libdir=$(cd "$root" && ls -d lib*/tarq | head -1)
check "tarq is in bin/" test -x "$root/bin/tarq"
check "the host library and both modules are in $libdir" \
  eval 'test -f "$root/$libdir/libtarqhost.so" && test -f "$root/$libdir/DIZUZERE.so" && test -f "$root/$libdir/ZEZIRIRI.so"'
check "the man page is in share/man/man1" test -f "$root/share/man/man1/tarq.1"
check "the documentation is in share/doc/tarq" \
  eval 'test -f "$root/share/doc/tarq/README.md" && test -f "$root/share/doc/tarq/keys.md"'
check "the man page formats without warnings" eval 'groff -man -ww -z "$root/share/man/man1/tarq.1" 2>&1 | (! grep -q .)'

mkdir "$WORK/run" "$WORK/run/macros"
cd "$WORK/run" || exit 2
echo '/* profile */' >macros/profile.tq
printf 'one\ntwo\n' >letter.txt
env -u TARQ_MODULE_PATH -u LD_LIBRARY_PATH "$root/bin/tarq" --session "$SESSION" >session.out 2>session.err
check "the installed tarq runs a session" test $? = 0
check "playback typed the recording again on the next line" grep -qF "|Deartwo|" session.out
check "the recording was written as a macro" grep -qF "INSERTCHAR 'Dear'" session.out
check "the installed tarq loads its message module" \
  eval 'env -u TARQ_MODULE_PATH -u LD_LIBRARY_PATH "$root/bin/tarq" --messages | grep -q "^4610	"'
check "the host library is the installed one" \
  eval 'env -u TARQ_MODULE_PATH -u LD_LIBRARY_PATH ldd "$root/bin/tarq" | grep -F libtarqhost.so | grep -qF "$root/bin/../$libdir/"'
[ "$failures" -eq 0 ] || { echo "session output:"; cat session.out session.err; } >&2
echo "$failures failed"
[ "$failures" -eq 0 ]
