#!/bin/sh
# The include check refuses each include that crosses the layering: a module
# folder that includes one above it (the direction entry -> recorder ->
# macro -> document), the module reaching into the editor, an editor part
# using one above it, and an include without its folder. Each case is a
# tree of two files; the check must name the offending include.
#   tests/isolated.sh tests/layering-refusals.sh PYTHON CHECK-SCRIPT
set -u
python=$1
check=$2
failures=0

# refused FILE INCLUDE TARGET: FILE includes INCLUDE, and TARGET exists.
refused() {
  tree=$(mktemp -d)
  mkdir -p "$tree/$(dirname "$1")" "$tree/$(dirname "$3")"
  printf '#include "%s"\n' "$2" >"$tree/$1"
  : >"$tree/$3"
  if output=$("$python" "$check" "$tree"); then
    echo "FAIL: $1 including $2 passed the check"
    failures=$((failures + 1))
  elif ! printf '%s\n' "$output" | grep -q "^$1: "; then
    echo "FAIL: $1 including $2: the check did not name it: $output"
    failures=$((failures + 1))
  fi
  rm -rf "$tree"
}

refused macro/macro_writer.cc recorder/key_handler.hh recorder/key_handler.hh
refused document/macro_controller.cc macro/primitive_table.hh macro/primitive_table.hh
refused recorder/key_handler.cc entry/commands.hh entry/commands.hh
refused document/error_handler.cc recorder/key_handler.hh recorder/key_handler.hh
refused macro/macro_writer.cc editor/core/editor.hh editor/core/editor.hh
refused host/event.hh document/error_handler.hh document/error_handler.hh
refused editor/keys/key.cc editor/core/editor.hh editor/core/editor.hh
refused recorder/key_handler.cc key_handler.hh recorder/key_handler.hh

# The allowed direction passes.
tree=$(mktemp -d)
mkdir -p "$tree/entry" "$tree/recorder" "$tree/macro" "$tree/document" "$tree/host"
printf '#include "recorder/key_handler.hh"\n#include "document/macro_controller.hh"\n' >"$tree/entry/commands.cc"
printf '#include "macro/macro_writer.hh"\n' >"$tree/recorder/key_handler.hh"
printf '#include "document/macro_controller.hh"\n' >"$tree/macro/macro_writer.hh"
printf '#include "host/event.hh"\n' >"$tree/document/macro_controller.hh"
: >"$tree/host/event.hh"
if ! output=$("$python" "$check" "$tree"); then
  echo "FAIL: the allowed direction was refused: $output"
  failures=$((failures + 1))
fi
rm -rf "$tree"

[ "$failures" -eq 0 ] && echo "all refusals and the allowed direction as expected"
exit "$failures"
