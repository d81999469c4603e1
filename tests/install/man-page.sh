#!/usr/bin/env bash
# The man page keeps up with the program: every option `tarq --help` lists
# is described in it.
set -euo pipefail
tarq=${1:?usage: $0 TARQ-BINARY MAN-PAGE}
page=${2:?usage: $0 TARQ-BINARY MAN-PAGE}
# The page as text: groff's escaped hyphens and font changes undone.
text=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' "$page")
missing=0
options=$("$tarq" --help | grep -oE -- '(^|[[:space:]])--[a-z][a-z-]*' | tr -d ' ' | sort -u)
[ -n "$options" ] || { echo "tarq --help lists no options" >&2; exit 1; }
for option in $options; do
  if ! grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" <<<"$text"; then
    echo "the man page leaves out $option" >&2
    missing=1
  fi
done
[ "$missing" = 0 ] && echo "every option of --help is in the man page: $(echo $options)"
exit "$missing"
