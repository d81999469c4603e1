#!/usr/bin/env bash
# Builds the tests with gcov's counters (the preset "coverage", in
# build-coverage/), runs every test and reports the share of the editor's, the host's and the module's lines,
# functions and branches they ran: per room into the table of
# docs/coverage.md, in full as HTML in build-coverage/coverage/index.html.
#   scripts/coverage.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/ensure-packages.sh gcovr
build=build-coverage
cmake --preset coverage >/dev/null
cmake --build --preset coverage
# Counters of an earlier run would add to this one's.
find "$build" -name '*.gcda' -delete
status=0
ctest --preset coverage -j "$(nproc)" >"$build/coverage-tests.log" 2>&1 || status=$?
tail -n 3 "$build/coverage-tests.log"

mkdir -p "$build/coverage"
filters=()
for room in editor host entry recorder macro document resources; do filters+=(--filter "$room/"); done
# Branches the compiler adds for exceptions would count every call that may
# throw as a branch nobody takes.
# (CMake's compiler check is compiled with the counters too.)
gcovr -r . --object-directory "$build" "${filters[@]}" --exclude-directories "$build/CMakeFiles" -j "$(nproc)" --exclude-throw-branches \
  --exclude-unreachable-branches --json-summary "$build/coverage/summary.json" \
  --html-details "$build/coverage/index.html" --print-summary

python3 - "$build/coverage/summary.json" docs/coverage.md <<'PYTHON'
import json, re, subprocess, sys
summary = json.load(open(sys.argv[1]))
rooms = {}
for entry in summary["files"]:
    room = entry["filename"].split("/")[0]
    parts = entry["filename"].split("/")
    if room == "editor" and len(parts) > 2:
        room = "/".join(parts[:2])
    totals = rooms.setdefault(room, [0] * 6)
    for i, key in enumerate(("line_covered", "line_total", "function_covered", "function_total",
                             "branch_covered", "branch_total")):
        totals[i] += entry[key]

def share(covered, total):
    return f"{100.0 * covered / total:.1f}% ({covered}/{total})" if total else "-"

rows = ["| room | lines | functions | branches |", "|---|---|---|---|"]
for room in sorted(rooms):
    t = rooms[room]
    rows.append(f"| `{room}/` | {share(t[0], t[1])} | {share(t[2], t[3])} | {share(t[4], t[5])} |")
rows.append("| all | " + " | ".join(share(summary[c], summary[t]) for c, t in
                                       (("line_covered", "line_total"), ("function_covered", "function_total"),
                                        ("branch_covered", "branch_total"))) + " |")
commit = subprocess.run(["git", "rev-parse", "--short", "HEAD"], capture_output=True, text=True).stdout.strip()
table = "\n".join(rows)
text = open(sys.argv[2]).read()
text = re.sub(r"(<!-- coverage table -->\n).*?(<!-- end of the coverage table -->)",
              lambda m: f"{m.group(1)}Measured at commit `{commit}`.\n\n{table}\n{m.group(2)}", text, flags=re.S)
open(sys.argv[2], "w").write(text)
print(table)
PYTHON
if [ "$status" -ne 0 ]; then
  echo "coverage: some tests failed (build-coverage/coverage-tests.log); the figures count what ran" >&2
fi
exit "$status"
