# Sourced by the scripts that time tarq against a peer program in one run.
# peer_setup NAME BUILD-DIR PEER: checks that tarq (as $tarq) and the peer
# are there, and makes the run's own folder $work (HOME, the XDG folders and
# TMPDIR inside it, LC_ALL=C), removed at the end.
peer_setup() {
  tarq=$2/bin/tarq
  [ -x "$tarq" ] || { echo "$1: $tarq is missing (build first)" >&2; exit 2; }
  command -v "$3" >/dev/null || { echo "$1: $3 is missing" >&2; exit 2; }
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  export HOME=$work XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state TMPDIR=$work LC_ALL=C
}

now() { date +%s%N; }

# median_ns CMD...: runs the command three times and prints the median of
# its run times, in ns.
median_ns() {
  local times=() i start
  for i in 1 2 3; do
    start=$(now)
    "$@"
    times+=($(($(now) - start)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 2p
}

# edit_table NAME PEER SIZES MAKE-INPUT: for each entry of the array `edits`
# ("name|tarq's session lines, ';' between them|the peer's argument") and
# each of the SIZES, writes the input with `MAKE-INPUT n` (into
# $work/input.txt), times tarq on a copy of it (open, the lines, save) and
# `PEER_run argument` (which writes $work/PEER.txt), checks that both made
# the same text, and prints the medians, the ratio and the growth per
# decade of lines (10: linear; 100: quadratic).
edit_table() {
  local table=$1 peer=$2 sizes=$3 make_input=$4 entry name commands argument previous n tarq_ns peer_ns
  echo "medians of 3 runs, ms; ratio tarq / $peer; growth: the time over the time at a tenth of the lines"
  printf '%-22s %8s %8s %8s %6s %7s\n' edit lines tarq "$peer" ratio growth
  for entry in "${edits[@]}"; do
    IFS='|' read -r name commands argument <<<"$entry"
    previous=""
    for n in $sizes; do
      "$make_input" "$n" >"$work/input.txt"
      { echo "open $work/tarq.txt"
        tr ';' '\n' <<<"$commands"
        echo "command SAVE"; } >"$work/session"
      tarq_ns=$(median_ns edit_table_tarq "$work/session")
      peer_ns=$(median_ns "${peer}_run" "$argument")
      if ! cmp -s "$work/tarq.txt" "$work/$peer.txt"; then
        echo "$table: $name at $n lines: the texts differ" >&2
        diff "$work/tarq.txt" "$work/$peer.txt" | head -5 >&2
        exit 1
      fi
      awk -v name="$name" -v n="$n" -v t="$tarq_ns" -v s="$peer_ns" -v p="$previous" \
        'BEGIN { printf "%-22s %8d %8.1f %8.1f %6.2f %7s\n", name, n, t / 1e6, s / 1e6, t / s,
                 p == "" ? "-" : sprintf("%.1f", t / p) }'
      previous=$tarq_ns
    done
  done
  echo "the same text from tarq and $peer for every edit and size"
}

edit_table_tarq() {  # session-file: a fresh copy of the input, edited and saved by tarq
  cp "$work/input.txt" "$work/tarq.txt"
  "$tarq" --session "$1" >/dev/null
}
