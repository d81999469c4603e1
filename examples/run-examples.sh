#!/usr/bin/env bash
# Runs every example session in a scratch copy of this folder, so the
# example files stay as they are, and prints what each one shows.
set -euo pipefail
tarq=$(realpath "${1:-$(dirname "$0")/../build/bin/tarq}")
examples=$(cd "$(dirname "$0")" && pwd)
for session in "$examples"/*.session; do
  work=$(mktemp -d)
  cp -R "$examples"/. "$work"/
  # The session's opening comment says what it shows.
  about=$(awk '!/^#/ || /^# *Run it/ { exit } { sub(/^# */, ""); printf "%s%s", sep, $0; sep = " " }' "$session")
  echo "######## $(basename "$session"): $about"
  (cd "$work" && "$tarq" --session "$(basename "$session")")
  echo
  rm -rf "$work"
done
