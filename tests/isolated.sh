#!/bin/sh
# Runs a command in a fresh temporary folder of its own (see isolation.sh)
# and removes the folder afterwards; the command's exit status is the
# script's. CTest runs every test program through it.
#   tests/isolated.sh PROGRAM [ARGUMENT...]
set -u
. "$(dirname "$0")/isolation.sh"
folder=$(mktemp -d) || exit 2
trap 'rm -rf "$folder"' EXIT
trap 'exit 130' INT TERM
isolate "$folder" || exit 2
cd "$folder" || exit 2
"$@"
