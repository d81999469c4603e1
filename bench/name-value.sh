#!/usr/bin/env bash
# Record once, apply everywhere, side by side with Vim in one run: the
# name/value edit ("name, value" becomes "value = name;") recorded once on
# the first line of a file of N lines (Home, find ", ", Shift-Home, Ctrl-X,
# Alt-Delete, End, " = ", Ctrl-V, ";", Down, Home), then applied to the
# rest by playback (REPEAT * RECORD /p) and, in a fresh tarq, to every line
# by the saved macro (REPEAT * MACRO record1); Vim applies the same edit
# with N@q. Each output is compared byte for byte with Vim's. Then the same
# task over FILES files of 20 lines: tarq --run record1 --repeat '*' against
# one vim -es over all of them (argdo normal 20@q | update).
# Times are whole runs (start, open, edit, save, exit), the median of three
# (of TARQ_NV_BIG_RUNS, default one, at 10^6 lines; of TARQ_NV_FILE_RUNS,
# default one, over the files).
# Writes OUT-DIR/name-value.dat and, with gnuplot, OUT-DIR/name-value.png.
#   bench/name-value.sh [BUILD-DIR] [OUT-DIR]
#   TARQ_NV_SIZES="10000 100000 1000000" TARQ_NV_FILES=10000 (the defaults); TARQ_NV_VIM=norm (see runVim)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-bench}" && pwd)
out=$(mkdir -p "${2:-$root/docs}" && cd "${2:-$root/docs}" && pwd)
tarq=$build/bin/tarq
[ -x "$tarq" ] || { echo "name-value: $tarq is missing (run bench/run-all.sh)" >&2; exit 2; }
command -v vim >/dev/null || { echo "name-value: vim is missing (apt-get install vim)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/.config" XDG_STATE_HOME="$work/.state" TMPDIR="$work"
export TQPATH="$work/macros"
mkdir -p "$work/macros"
echo "/* profile */" >"$work/macros/profile.tq"
cd "$work"

lines() { awk -v n="$1" 'BEGIN { for (i = 1; i <= n; i++) printf "name%d, value %d\n", i, i * 7 }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# Seconds of wall time the command takes.
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", e - s }'
}

cat >record.session <<'EOF'
open work.txt
command RECORD /s
key Home
cmdline LOCATE /, / WRAP
key S-Home
key C-X
key A-Delete
key End
type  = 
key C-V
type ;
key Down
key Home
command RECORD /h
command GODOC DOCNUM 2
save
command GODOC DOCNUM 1
command REPEAT * RECORD /p
save
EOF
cat >macro.session <<'EOF'
open work.txt
command REPEAT * MACRO record1
save
EOF
# Vim's keys for the same edit: to the line start, find ",", cut back to
# the line start, delete ", ", append " = ", the cut name and ";", down.
vimKeys='0f,d0\"_2xA = \<C-r>\";\<Esc>j'

runTarqPlayback() { rm -f macros/record1.tq && cp start.txt work.txt && "$tarq" --session record.session; }
runTarqMacro() { cp start.txt work.txt && "$tarq" --session macro.session; }
# Vim's N@q grows faster than linearly (about 15 s at 10^5 lines here), so
# each of its runs has a limit (TARQ_NV_VIM_LIMIT seconds, default 600).
# TARQ_NV_VIM=norm gives Vim `:%norm! @q` instead (the register run once on
# each line, which grows linearly).
vimLimit=${TARQ_NV_VIM_LIMIT:-600}
runVim() {
  cp start.txt work.txt
  local apply="exe \"normal! gg$1@q\""
  [ "${TARQ_NV_VIM:-}" = norm ] && apply='%norm! @q'
  timeout "$vimLimit" vim -u NONE -i NONE -N -es -c "let @q = \"$vimKeys\"" -c "$apply" -c 'wq' work.txt </dev/null
}

data=$out/name-value.dat
echo "# lines vim_s playback_s macro_s playback/vim macro/vim" >"$data"
for n in ${TARQ_NV_SIZES:-10000 100000 1000000}; do
  lines "$n" >start.txt
  # Each run is timed; the text of the last one is compared.
  runs=$([ "$n" -ge 1000000 ] && echo "${TARQ_NV_BIG_RUNS:-1}" || echo 3)
  v=$(for _ in $(seq "$runs"); do seconds runVim "$n"; done | median)
  if [ "$(wc -l <work.txt)" = "$n" ] && ! grep -q ', ' work.txt; then
    cp work.txt vim.txt
  else
    # N@q did not finish within the limit: Vim's own substitute gives the
    # text to compare with (the same edit, as Vim makes it), and the time
    # is marked as more than the limit.
    cp start.txt vim.txt
    vim -u NONE -i NONE -N -es -c '%s/^\(.\{-}\), \(.*\)$/\2 = \1;/' -c 'wq' vim.txt </dev/null || true
    v=">$vimLimit"
  fi
  p=$(for _ in $(seq "$runs"); do seconds runTarqPlayback; done | median)
  cmp -s vim.txt work.txt || { echo "name-value: N=$n: the playback's text differs from Vim's" >&2; exit 1; }
  m=$(for _ in $(seq "$runs"); do seconds runTarqMacro; done | median)
  cmp -s vim.txt work.txt || { echo "name-value: N=$n: the macro's text differs from Vim's" >&2; exit 1; }
  echo "$n $v $p $m" | awk '{ if ($2 ~ /^>/) printf "%s %s %s %s <%.3f <%.3f\n", $1, $2, $3, $4, $3 / substr($2, 2), $4 / substr($2, 2)
                              else printf "%s %s %s %s %.2f %.2f\n", $1, $2, $3, $4, $3 / $2, $4 / $2 }' >>"$data"
done
echo "== the name/value edit on every line: seconds (same text as Vim's at each size)"
column -t "$data"
awk '$1 ~ /^[0-9]/ { if (!first) { n0 = $1; p0 = $3; m0 = $4; first = 1 } n = $1; p = $3; m = $4 }
     END { if (n > n0) printf "growth %d -> %d lines: playback %.1fx, macro %.1fx (linear: %.0fx)\n", n0, n, p / p0, m / m0, n / n0 }' "$data"

files=${TARQ_NV_FILES:-10000}
mkdir -p pristine
for ((i = 0; i < files; i++)); do lines 20 | sed "s/^name/f${i}name/" >"pristine/f$i.txt"; done
(cd pristine && ls) | sed 's|^|tree/|' >names.txt
printf 'let @q = "%s"\nargdo exe "normal! gg20@q" | update\nqa!\n' "$vimKeys" >batch.vim
runVimFiles() { rm -rf tree && cp -R pristine tree && timeout "$vimLimit" vim -u NONE -i NONE -N -es -S batch.vim $(cat names.txt) </dev/null; }
runTarqFiles() { rm -rf tree && cp -R pristine tree && "$tarq" --run record1 --repeat '*' - <names.txt; }
# The copy of the tree is timed apart and taken off both.
fileRuns=${TARQ_NV_FILE_RUNS:-1}
copy=$(for _ in 1 2 3; do seconds eval 'rm -rf tree && cp -R pristine tree'; done | median)
vf=$(for _ in $(seq "$fileRuns"); do seconds runVimFiles; done | median)
rm -rf vim-tree && cp -R tree vim-tree
tf=$(for _ in $(seq "$fileRuns"); do seconds runTarqFiles; done | median)
runTarqFiles >/dev/null 2>batch.err || { cat batch.err >&2; exit 1; }
grep -qF "$files files: $files changed, 0 unchanged, 0 failed" batch.err || { cat batch.err >&2; exit 1; }
diff -r vim-tree tree >/dev/null || { echo "name-value: the files tarq --run saved differ from Vim's" >&2; exit 1; }
echo "== $files files of 20 lines, the same text as Vim's in every file"
awk -v c="$copy" -v v="$vf" -v t="$tf" -v n="$files" -v j="$(nproc)" 'BEGIN {
  printf "vim -es argdo            %7.2f s %8.0f files/s\n", v - c, n / (v - c)
  printf "tarq --run --repeat *    %7.2f s %8.0f files/s (%d jobs)\n", t - c, n / (t - c), j
  printf "tarq files/s / vim files/s %.2f\n", (v - c) / (t - c) }'

if command -v gnuplot >/dev/null; then
  gnuplot <<PLOT
set terminal png size 800,500 noenhanced
set output '$out/name-value.png'
set title 'The name/value edit applied to every line: seconds against lines'
set logscale xy
set xlabel 'lines'
set ylabel 'seconds (whole run)'
set key top left
set grid
plot '$data' using 1:2 with linespoints lw 2 title 'Vim N@q (a run past its limit is left out)', \
     '$data' using 1:3 with linespoints lw 2 title 'tarq playback (REPEAT * RECORD /p)', \
     '$data' using 1:4 with linespoints lw 2 title 'tarq saved macro (REPEAT * MACRO record1)'
PLOT
  echo "plot: $out/name-value.png"
fi
