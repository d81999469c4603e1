#!/usr/bin/env bash
# The open and save of a big file and nothing else, in the same run by:
# `tarq --session` (open, save; the save is durable: synced, renamed,
# the folder synced), `cat FILE >COPY` (a read and a write, synced by
# nobody), the same followed by `sync COPY` (the write made durable), and
# `vim -es` writing the file back (`:w`, which Vim syncs). Files of 10^4,
# 10^5 and 10^6 lines of 40-50 bytes (TARQ_OPEN_SIZES); each timed
# TARQ_OPEN_RUNS times (default 5) in interleaved rounds, medians printed
# with the load average; every file written is compared with the original,
# byte for byte. Each time includes starting the program.
#   bench/open-save.sh [BUILD-DIR]      # TARQ_OPEN_DIR: where (default $TMPDIR or /tmp)
#   TARQ_OPEN_BEFORE: another tarq binary (an earlier build) timed the same way in the same rounds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-bench}" && pwd)
runs=${TARQ_OPEN_RUNS:-5}
sizes=${TARQ_OPEN_SIZES:-"10000 100000 1000000"}
tarq=$build/bin/tarq
[ -x "$tarq" ] || { echo "open-save: $tarq is missing (run bench/run-all.sh)" >&2; exit 2; }
command -v vim >/dev/null || { echo "open-save: vim is missing (apt-get install vim)" >&2; exit 2; }
work=$(mktemp -d "${TARQ_OPEN_DIR:-${TMPDIR:-/tmp}}/open-save-XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state TMPDIR=$work
cd "$work"
printf 'open big.txt\nsave\n' >open-save.session
echo "files on: $(findmnt -no SOURCE,FSTYPE,OPTIONS -T "$work" | head -1)"
echo "$runs rounds, medians; load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

now() { date +%s%N; }
before=${TARQ_OPEN_BEFORE:-}
contenders=(tarq cat cat-sync vim)
[ -n "$before" ] && contenders+=(before)
run() {
  case $1 in
    tarq) "$tarq" --session open-save.session >/dev/null ;;
    before) "$before" --session open-save.session >/dev/null ;;
    cat) cat big.txt >copy.txt ;;
    cat-sync) cat big.txt >copy.txt && sync copy.txt ;;
    vim) vim -u NONE -i NONE -N -n -es -c 'w' -c 'qa!' big.txt </dev/null >/dev/null ;;
  esac
}
printf '%9s %10s %10s %10s %10s %12s %12s%s\n' lines tarq-ms cat-ms cat-sync-ms vim-ms tarq/cat tarq/cat-sync \
  "${before:+ before-ms}"
for lines in $sizes; do
  seq -f 'line %g of the file, with a few words after it' "$lines" >original.txt
  : >times
  for ((round = 0; round < runs; round++)); do
    for who in "${contenders[@]}"; do
      cp original.txt big.txt && rm -f copy.txt && sync -f big.txt
      start=$(now)
      run "$who"
      echo "$who $(($(now) - start))" >>times
      written=big.txt
      case $who in cat*) written=copy.txt ;; esac
      cmp -s original.txt "$written" || { echo "open-save: $who wrote another text" >&2; exit 1; }
    done
  done
  m() { awk -v w="$1" '$1 == w { print $2 }' times | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] / 1e6 }'; }
  awk -v n="$lines" -v t="$(m tarq)" -v c="$(m cat)" -v s="$(m cat-sync)" -v v="$(m vim)" \
    -v b="$([ -n "$before" ] && m before)" \
    'BEGIN { printf "%9d %10.1f %10.1f %10.1f %10.1f %11.2fx %11.2fx", n, t, c, s, v, t / c, t / s
             if (b != "") printf " %10.1f", b; printf "\n" }'
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
