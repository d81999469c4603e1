#!/usr/bin/env bash
# Big files against Vim, in one run: the time and peak memory to open a file
# of MB megabytes (default 100; lines of 80 characters), and the terminal
# editor's key-to-screen latency (bench/latency.py, 100x30) on a small file,
# on that big file, and at the start of a single line of LINE-MB megabytes
# (default 10). Each open is timed three times; the median is kept.
#   bench/big-files.sh [MB] [LINE-MB] [BUILD-DIR] [KEYS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mb=${1:-100}
line_mb=${2:-10}
build=$(cd "${3:-$root/build-bench}" && pwd)
keys=${4:-100}
tarq=$build/bin/tarq
[ -x "$tarq" ] || { echo "big-files: $tarq is missing (run bench/run-all.sh)" >&2; exit 2; }
command -v vim >/dev/null || { echo "big-files: vim is missing (apt-get install vim)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "big-files: /usr/bin/time is missing (apt-get install time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work XDG_STATE_HOME=$work XDG_DATA_HOME=$work TMPDIR=$work
cd "$work"
python3 - "$mb" "$line_mb" <<'PY'
import sys
mb, line_mb = float(sys.argv[1]), float(sys.argv[2])
line = "abcdefghij" * 8 + "\n"
with open("big.txt", "w") as out:
    out.write(line * max(1, int(mb * 1e6 / len(line))))
with open("long-line.txt", "w") as out:
    out.write("y" * max(1, int(line_mb * 1e6)) + "\n")
with open("small.txt", "w") as out:
    out.write("hello\nworld\n")
PY
size=$(stat -c %s big.txt)
echo "open big.txt" >open.session

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# Seconds and peak KiB of one run of the command, three times: "median-s median-KiB".
measure() {
  local runs=$work/runs
  : >"$runs"
  # Vim -es answers 1 after qall!; the figures are kept either way ("Command exited..." lines are not).
  for _ in 1 2 3; do /usr/bin/time -a -o "$runs" -f "%e %M" "$@" </dev/null >/dev/null 2>&1 || true; done
  grep -E '^[0-9.]+ [0-9]+$' "$runs" >"$runs.kept" || true
  mv "$runs.kept" "$runs"
  echo "$(awk '{ print $1 }' "$runs" | median) $(awk '{ print $2 }' "$runs" | median)"
}
read -r tarq_s tarq_kib < <(measure "$tarq" --session open.session)
read -r vim_s vim_kib < <(measure vim -u NONE -i NONE -N -n -es -c 'qall!' big.txt)
awk -v size="$size" -v ts="$tarq_s" -v tk="$tarq_kib" -v vs="$vim_s" -v vk="$vim_kib" 'BEGIN {
  printf "open %.0f MB: tarq %.2f s %.0f MiB (%.2fx file)   vim %.2f s %.0f MiB (%.2fx file)\n",
    size / 1e6, ts, tk / 1024, tk * 1024 / size, vs, vk / 1024, vk * 1024 / size
  printf "open tarq/vim: time %.2f  memory %.2f\n", ts / vs, tk / vk }'

echo "key to screen, 100x30, ${keys} keys (10 on the long line); open_ms median_us p90_us max_us:"
for file in small.txt big.txt long-line.txt; do
  # A key on the long line may take seconds while its whole line is laid out: fewer keys there.
  n=$keys
  [ "$file" = long-line.txt ] && [ "$n" -gt 10 ] && n=10
  t=$(python3 "$root/bench/latency.py" --keys "$n" "$file" -- "$tarq" || echo "failed")
  v=$(python3 "$root/bench/latency.py" --keys "$n" --insert i "$file" -- vim -u NONE -i NONE -N -n || echo "failed")
  echo "  $file: tarq $t   vim $v"
done
