#!/usr/bin/env bash
# Filters ctest's output for a reader at an 80-column terminal: ctest pads
# each result line to the longest test name there is, so one long name
# makes every line hundreds of columns wide. Each result becomes
# "passed    0.03 s  NAME" (the outcome and time first, in columns of their
# own, the name last and whole; a failure in capitals); the "Start" lines
# go; every other line (a failure's output, the summary) passes as it is.
exec awk '
  /^ *Start +[0-9]+: / { next }
  match($0, /^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: /) {
    rest = substr($0, RLENGTH + 1)
    if (match(rest, / \.+ *(\*\*\*)?[A-Za-z][A-Za-z ]*[a-z] +[0-9.]+ sec$/)) {
      name = substr(rest, 1, RSTART - 1)
      outcome = substr(rest, RSTART)
      sub(/^ \.+ *(\*\*\*)?/, "", outcome)
      sub(/ +[0-9.]+ sec$/, "", outcome)
      match(rest, /[0-9.]+ sec$/)
      seconds = substr(rest, RSTART, RLENGTH - 4)
      outcome = outcome == "Passed" ? "passed" : toupper(outcome)
      printf "%-9s %7s s  %s\n", outcome, seconds, name
      fflush()
      next
    }
  }
  { print; fflush() }
'
