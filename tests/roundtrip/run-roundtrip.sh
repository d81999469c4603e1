#!/bin/sh
# Runs one round-trip case. The case folder holds `session` (what the user
# does while the recorder records) and `start` (the document it starts from;
# absent: a new empty document). The user's lines run on one copy of the
# start file between "RECORD /s" and "RECORD /h"; the macro document is then
# saved, the recorded queue is played back ("RECORD /p") on a second copy,
# and a fresh editor runs the saved macro on a third copy. All three
# documents (text, current line and cursor) must be the same and begin with
# `expected`. A case that cannot hold by design says why in `macro-differs`
# (or `playback-differs`) and gives what that copy ends as in
# `expected-by-macro` (or `expected-by-playback`). `expected-macro`, when
# present, is compared with the saved macro file. The saved macro also runs
# with SET MACROFAST OFF, and both runs must say and leave the same. A case with `any-result`
# (the key-table walk) only asks the three documents to agree, whatever the
# commands answered. A case with `expected-repeated` then goes on with
# `REPEAT * RECORD /p` on the played-back copy and `REPEAT * MACRO record1`
# on the macro's copy, each from where the one run left it; both must end
# as that file says.
set -u
here=$(cd "$(dirname "$0")" && pwd)
tarq=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
case_dir=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2
. "$here/../isolation.sh"
isolate "$work/.isolated" || exit 2
mkdir macros
echo '/* profile */' >macros/profile.tq
for copy in live macro playback; do
  [ -f "$case_dir/start" ] && cp "$case_dir/start" "$copy.txt"
done
repeat_playback=
repeat_macro=
if [ -f "$case_dir/expected-repeated" ]; then
  repeat_playback='command REPEAT * RECORD /p
echo ==playback-repeated
show doc playback.txt'
  repeat_macro='command REPEAT * MACRO record1
echo ==macro-repeated
show doc macro.txt'
fi

# A session that begins with "#!/bin/sh" makes its lines when it runs (a
# text too long to keep in the case folder).
session_lines() {
  if [ "$(head -c 9 "$case_dir/session")" = '#!/bin/sh' ]; then sh "$case_dir/session"; else cat "$case_dir/session"; fi
}

# The macro document is named after the home document, which is number 1.
cat >record.session <<SESSION
env TARQ_TEST_MACROS macros
set TQPATH TARQ_TEST_MACROS
open live.txt
command RECORD /s
$(session_lines)
command RECORD /h
echo ==live
show doc live.txt
command tq macros/record1.tq /asis
save
echo ==saved
show result
echo ==macro-text
show doc macros/record1.tq
open playback.txt
set INSERTING ON
command RECORD /p
echo ==playback
show doc playback.txt
$repeat_playback
echo ==messages
show messages
SESSION

cat >replay.session <<SESSION
env TARQ_TEST_MACROS macros
set TQPATH TARQ_TEST_MACROS
open macro.txt
macro macros/record1.tq
echo ==result
show result
echo ==macro
show doc macro.txt
$repeat_macro
echo ==messages
show messages
SESSION

failed=0
fail() {
  echo "$*" >&2
  failed=1
}

env -u TARQ_MODULE_PATH "$tarq" --session record.session >record.out 2>record.err || fail "the recording session failed"
env -u TARQ_MODULE_PATH "$tarq" --session replay.session >replay.out 2>replay.err || fail "the macro run failed"
# The same run with every macro interpreted, in a copy of the folder as the
# recording left it: documents, results and messages must not differ.
mkdir interpreted && cp -R macros interpreted/ || exit 2
[ -f "$case_dir/start" ] && cp "$case_dir/start" interpreted/macro.txt
sed -e '2a\
command SET MACROFAST OFF' replay.session >interpreted/replay.session
(cd interpreted && env -u TARQ_MODULE_PATH "$tarq" --session replay.session >../interpreted.run 2>../interpreted.err) ||
  fail "the interpreted macro run failed"
# Messages name the macro by its full path.
sed -e "s|$work/interpreted/|$work/|g" interpreted.run >interpreted.out

# section OUTPUT NAME: the lines after "==NAME" up to the next marker, with
# the document's number and name left out of its header line.
section() {
  awk -v want="==$2" '/^==/ { on = ($0 == want); next } on' "$1" | sed -e '1s/^doc [0-9]* "[^"]*" //'
}
section record.out live >live.state
section record.out playback >playback.state
section replay.out macro >macro.state
section record.out macro-text | tail -n +2 | sed -e 's/^. *[0-9]* |//' -e 's/|$//' >macro.text

[ "$(section record.out saved)" = "result 0" ] || fail "the macro document was not saved"
[ -f "$case_dir/any-result" ] || [ "$(section replay.out result)" = "result 0" ] || fail "the macro did not run clean: $(section replay.out result)"

# compare EXPECTED ACTUAL WHAT: EXPECTED is the start of ACTUAL.
starts() {
  head -n "$(wc -l <"$1")" "$2" | diff -u "$1" - >/dev/null && return 0
  echo "$3 differs from $(basename "$1"):" >&2
  diff -u "$1" "$2" >&2
  failed=1
}
same() {
  diff -u "$1" "$2" >/dev/null && return 0
  echo "$3:" >&2
  diff -u "$1" "$2" >&2
  failed=1
}

if [ -f "$case_dir/any-result" ]; then
  :
elif [ -s "$case_dir/expected" ]; then
  starts "$case_dir/expected" live.state "the live document"
else
  fail "the case has no expected document; the live one is:"
  cat live.state >&2
fi
if [ -f "$case_dir/macro-differs" ]; then
  starts "$case_dir/expected-by-macro" macro.state "the document the macro made"
else
  same live.state macro.state "the macro did not make the live document"
fi
if [ -f "$case_dir/playback-differs" ]; then
  starts "$case_dir/expected-by-playback" playback.state "the played-back document"
else
  same live.state playback.state "the playback did not make the live document"
fi
if [ -f "$case_dir/expected-repeated" ]; then
  section record.out playback-repeated >playback-repeated.state
  section replay.out macro-repeated >macro-repeated.state
  starts "$case_dir/expected-repeated" playback-repeated.state "the document REPEAT * RECORD /p made"
  starts "$case_dir/expected-repeated" macro-repeated.state "the document REPEAT * MACRO made"
fi
same replay.out interpreted.out "the macro run without the interpreter differs from the interpreted run"
[ -f "$case_dir/expected-macro" ] && same "$case_dir/expected-macro" macro.text "the macro text is not the expected one"

if [ "$failed" -ne 0 ]; then
  echo "--- the macro:" >&2
  head -c 4000 macro.text >&2
  echo "--- recording session output and errors:" >&2
  head -c 4000 record.out >&2
  cat record.err >&2
  echo "--- macro run output and errors:" >&2
  head -c 4000 replay.out >&2
  cat replay.err >&2
fi
exit $failed
