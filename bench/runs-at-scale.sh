#!/usr/bin/env bash
# Long runs and their undo at 10^4, 10^5 and 10^6 lines (TARQ_RUN_SIZES="1000
# 10000" for others; TARQ_RUN_CASES=PATTERN for some cases), with sed in the same run: a playback to the end, a
# counted playback past the end, a macro's loop adding a line per line,
# REPEAT n MACRO, ALL ... MACRO deleting the matching lines, ALL and REPEAT
# BLOCK joining every pair of lines. Each session runs the edit, saves the
# text, takes it back with one UNDO, saves, does it again with one REDO and
# saves; the three files must be the model's text (made by sed or awk), the
# file as it was, and the model's text again. Prints, per case and size, the
# medians of three runs of the whole session and of the edit alone (saved
# once), the peak memory of the whole session, sed's time for the same edit
# where sed can make it, the ratio and the growth per decade (10: linear).
#   bench/runs-at-scale.sh [BUILD-DIR]
set -euo pipefail
build=${1:-$(cd "$(dirname "$0")/.." && pwd)/build}
source "$(dirname "$0")/peer-run.sh"
peer_setup runs-at-scale "$build" sed
mkdir -p "$work/macros"
printf "'DELETELINE'\n" >"$work/macros/deleteline.tq"
printf "'INSERT one'\n" >"$work/macros/one.tq"

recording='command RECORD /s;key End;type x;key Down;command RECORD /h'
# name | tarq's run (';' between session lines) | the model: a sed script, or "awk:" and an awk program
cases=(
  "playback to the end|$recording;command REPEAT * RECORD /p|s/\$/x/"
  "counted past the end|$recording;command RECORD /p @N5@|s/\$/x/"
  "a macro's loop|command MACRO loop|awk:NR == 1 { print; for (i = 1; i <= @N@; i++) print \"added \" i; next } { print }"
  "REPEAT n MACRO|command REPEAT @N@ MACRO one|awk:NR == 1 { print; for (i = 1; i <= @N@; i++) print \"one\"; next } { print }"
  "ALL /5/ MACRO|command ALL /5/ MACRO deleteline|/5/d"
  "ALL /./ JOIN|command ALL /./ JOIN|\$!N;s/\\n/ /"
  "REPEAT BLOCK JOIN|key F6;command BOTTOM;key F6;command REPEAT BLOCK JOIN|\$!N;s/\\n/ /"
)

model() {  # script input output
  if [[ $1 == awk:* ]]; then awk "${1#awk:}" "$2" >"$3"; else sed "$1" "$2" >"$3"; fi
}
sed_run() { cp "$work/input.txt" "$work/sed.txt" && sed -i "$1" "$work/sed.txt"; }
tarq_run() { rm -f "$work/undone.txt" "$work/redone.txt"; cp "$work/input.txt" "$work/tarq.txt" && "$tarq" --session "$1" >/dev/null; }
peak_kb() { cp "$work/input.txt" "$work/tarq.txt" && /usr/bin/time -f %M "$tarq" --session "$1" 2>&1 >/dev/null | tail -1; }
same() {  # file expected what
  cmp -s "$1" "$2" || { echo "runs-at-scale: $name at $n lines: $3 is not the model's text" >&2; diff "$1" "$2" | head -5 >&2; exit 1; }
}

echo "medians of 3 runs, ms: the session with UNDO and REDO, the edit alone; peak memory of the session, MB;"
echo "sed's time for the edit and tarq's edit over it; growth: the edit's time over the time at a tenth of the lines"
printf '%-22s %8s %9s %9s %7s %8s %6s %7s\n' case lines session edit MB sed ratio growth
for entry in "${cases[@]}"; do
  IFS='|' read -r name commands script <<<"$entry"
  # TARQ_RUN_CASES="MACRO": only the cases whose name matches.
  [[ -n ${TARQ_RUN_CASES:-} && ! $name =~ $TARQ_RUN_CASES ]] && continue
  previous=""
  for n in ${TARQ_RUN_SIZES:-10000 100000 1000000}; do
    seq 1 "$n" >"$work/input.txt"
    printf 'do i = 1 to %d\n  "INSERT added" i\nend\n' "$n" >"$work/macros/loop.tq"
    run=$(sed -e "s/@N5@/$((n + 5))/g" -e "s/@N@/$n/g" <<<"$commands")
    expected=$(sed -e "s/@N@/$n/g" <<<"$script")
    model "$expected" "$work/input.txt" "$work/model.txt"
    { echo "env TQPATH $work/macros"
      echo "open $work/tarq.txt"
      tr ';' '\n' <<<"$run"
      echo "command SAVE"; } >"$work/edit"
    { cat "$work/edit"
      echo "command UNDO"; echo "command SET NAME $work/undone.txt"; echo "command SAVE"
      echo "command REDO"; echo "command SET NAME $work/redone.txt"; echo "command SAVE"; } >"$work/session"
    session_ns=$(median_ns tarq_run "$work/session")
    # The recording's own edit of line 1 is what the file had before the run.
    before=$work/input.txt
    if [[ $commands == "$recording"* ]]; then sed '1s/$/x/' "$work/input.txt" >"$work/before.txt"; before=$work/before.txt; fi
    same "$work/tarq.txt" "$work/model.txt" "the text after the run"
    same "$work/undone.txt" "$before" "the text after one UNDO"
    same "$work/redone.txt" "$work/model.txt" "the text after one REDO"
    edit_ns=$(median_ns tarq_run "$work/edit")
    kb=$(peak_kb "$work/session")
    sed_ns=-
    ratio=-
    if [[ $script != awk:* ]]; then
      sed_ns=$(median_ns sed_run "$expected")
      ratio=$(awk -v t="$edit_ns" -v s="$sed_ns" 'BEGIN { printf "%.2f", t / s }')
      sed_ns=$(awk -v s="$sed_ns" 'BEGIN { printf "%.1f", s / 1e6 }')
    fi
    awk -v name="$name" -v n="$n" -v a="$session_ns" -v e="$edit_ns" -v kb="$kb" -v s="$sed_ns" -v r="$ratio" -v p="$previous" \
      'BEGIN { printf "%-22s %8d %9.1f %9.1f %7.1f %8s %6s %7s\n", name, n, a / 1e6, e / 1e6, kb / 1024, s, r,
               p == "" ? "-" : sprintf("%.1f", e / p) }'
    previous=$edit_ns
  done
done
echo "after the run, one UNDO and one REDO: the model's text, the file's, the model's again, for every case and size"
