#!/bin/sh
# The message module is missing: the first RECORD names the module and
# where it was looked for, the recorder commands answer 1, and the editor
# goes on (the user's typing is kept, other commands work).
# Usage: message-module-missing.sh TARQ
set -u
bin=$(dirname "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../isolation.sh"
isolate "$work/.isolated" || exit 2
# The host library's folder is where modules are looked for: a copy of the
# editor, the host library and the recorder, without the message module.
mkdir -p "$work/lib" "$work/session/macros"
cp "$1" "$bin/libtarqhost.so" "$bin/DIZUZERE.so" "$work/lib/"
# The copies still carry the build folder as their library run path, where
# the system's own search would find the message module: point it nowhere
# (same length, so the files stay valid).
python3 - "$bin" "$work"/lib/* <<'PATCH'
import sys
folder = sys.argv[1].encode()
nowhere = b"/" + b"-" * (len(folder) - 1)
for name in sys.argv[2:]:
    with open(name, "rb") as f:
        data = f.read()
    with open(name, "wb") as f:
        f.write(data.replace(folder, nowhere))
PATCH
cd "$work/session" || exit 2
echo '/* profile */' >macros/profile.tq
echo 'home line' >home.txt
cat >script <<'LINES'
env TARQ_TEST_MACROS macros
set TQPATH TARQ_TEST_MACROS
open home.txt
command RECORD /s
show result
show messages
type a
command RECORD /h
show result
command MSG the editor goes on
show messages
show doc home.txt
LINES
cat >expected <<LINES
result 1
RECORD: module ZEZIRIRI not found; looked in: $work/lib/ZEZIRIRI.so ZEZIRIRI.so (system library path) (ZEZIRIRI.so: cannot open shared object file: No such file or directory)
RECORD: the module's load call answered -1
result 1
the editor goes on
doc 1 "home.txt" lines 1 line 1 column 2 changed yes readonly no window VISIBLE
>   1 |ahome line|
LINES
env -u TARQ_MODULE_PATH LD_LIBRARY_PATH="$work/lib" "$work/lib/$(basename "$1")" --session script >actual 2>stderr
status=$?
if [ $status -ne 0 ]; then
  echo "tarq exited with $status:" >&2
  cat stderr >&2
  exit 1
fi
diff -u expected actual
