#!/usr/bin/env bash
# Fails when a C++ file git tracks differs from what clang-format 14 makes
# of it with .clang-format; prints the files. `scripts/check-format.sh --fix`
# formats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/ensure-packages.sh clang-format-14
mapfile -t files < <(git ls-files '*.cc' '*.hh')
if [ "${1:-}" = "--fix" ]; then
  clang-format-14 -i "${files[@]}"
  exit 0
fi
unformatted=()
for file in "${files[@]}"; do
  clang-format-14 --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if [ ${#unformatted[@]} -gt 0 ]; then
  printf '%s\n' "${unformatted[@]}" >&2
  echo "format: the files above differ from .clang-format (scripts/check-format.sh --fix formats them)" >&2
  exit 1
fi
echo "format: ${#files[@]} files as .clang-format has them"
