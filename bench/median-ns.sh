# Sourced by the benchmark scripts: median_ns CMD... runs the command three
# times and prints the median of its run times, in ns.
now() { date +%s%N; }

median_ns() {
  local times=() i start
  for i in 1 2 3; do
    start=$(now)
    "$@"
    times+=($(($(now) - start)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 2p
}
