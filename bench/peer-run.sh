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
