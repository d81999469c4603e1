#!/usr/bin/env python3
"""The fault-injection sweep.

For every reference recording session under --sessions, runs tarq once
with a transcript to learn every host call the recorder module makes, then
once more for each call and each answer it can give (-1 and 1), and for
each named failure point, with that one call failing. Every run must:

  - end normally, with nothing from the address, leak or undefined-behaviour
    sanitizers on standard error;
  - leave the user's documents exactly as in the run without a fault;
  - show the numbered message the failed call calls for, with the home
    document current when it is shown;
  - leave the recorder usable: a new start in the same instance records
    again, and so does a start in a new instance.

A session folder holds `session` (without a `close`), the documents it
opens, and `sweep.conf`: `home NAME` and `docs NAME...` (the user's
documents, compared after the session).
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

# No option starts with "/x": the module answers with its unknown-option message.
MARKER = "command RECORD /x-sweep-marker"
# A start over an earlier recording adds to it; the checks erase it, so that
# each check's macro holds its own recording only.
SAME_INSTANCE_CHECK = ["set RECORDOLDER ERASE", "command RECORD /s", "type Qz", "command RECORD /h", "close"]
NEW_INSTANCE_CHECK = ["instance 2", "open {home}", "set RECORDOLDER ERASE", "command RECORD /s", "type Wy",
                      "command RECORD /h", "close"]
# Every call may fail (negative); 1 only where it has a meaning of its own:
# a document taken as gone, a name refused.
ANSWER_ONE = re.compile(r"(GODOC (NOACT )?DOCNUM |SET NAME )", re.I)
# Named points and how often each may be reached in one session.
POINTS = {
    "sequence-add": 16,
    "primitive-add": 33,
    "new TARQMacroController": 1,
    "construct TARQMacroController": 1,
    "new TARQKeyHandler": 1,
    "construct TARQKeyHandler": 1,
    "wrapWindow": 1,
}
CREATION_POINTS = {"new TARQMacroController", "construct TARQMacroController", "new TARQKeyHandler",
                   "construct TARQKeyHandler"}
SANITIZER = re.compile(r"AddressSanitizer|LeakSanitizer|runtime error:|UndefinedBehaviorSanitizer")


def isolated_environment(folder):
    """The environment of a run: HOME, the XDG folders and TMPDIR inside the
    run's own folder (as tests/isolation.sh makes them), no macro search path
    of the user's."""
    env = dict(os.environ)
    env.pop("TQPATH", None)
    home = os.path.join(folder, "home")
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_STATE_HOME=os.path.join(home, ".local", "state"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
               TMPDIR=os.path.join(folder, "tmp"))
    for name in ("HOME", "TMPDIR"):
        os.makedirs(env[name], exist_ok=True)
    return env


def read_conf(folder):
    conf = {}
    with open(os.path.join(folder, "sweep.conf")) as f:
        for line in f:
            words = line.split()
            if words:
                conf[words[0]] = words[1:]
    return conf


def messages(tarq):
    out = subprocess.run([tarq, "--messages"], capture_output=True, text=True, check=True).stdout
    return {int(n): t for n, t in (line.split("\t", 1) for line in out.splitlines())}


class Session:
    def __init__(self, folder, tarq, texts):
        self.folder = folder
        self.name = os.path.basename(folder)
        self.tarq = tarq
        self.texts = texts
        conf = read_conf(folder)
        # The home documents of the instances that record; the first one's
        # instance is the one checked afterwards.
        self.homes = conf["home"]
        self.home = self.homes[0]
        self.docs = conf["docs"]
        with open(os.path.join(folder, "session")) as f:
            self.body = f.read().rstrip("\n").split("\n")

    def script(self, creation_fault=False):
        lines = list(self.body) + [MARKER, "echo ==documents"]
        lines += ["show doc " + name for name in self.docs]
        lines += ["echo ==messages", "show messages", "echo ==recovery"]
        if not creation_fault:
            lines += SAME_INSTANCE_CHECK
        else:
            lines += ["close"]
        lines += [line.format(home=self.home) for line in NEW_INSTANCE_CHECK]
        return "\n".join(lines) + "\n"

    def run(self, rule=None, creation_fault=False):
        work = tempfile.mkdtemp(prefix="tarq-sweep-")
        try:
            shutil.copytree(self.folder, work, dirs_exist_ok=True)
            with open(os.path.join(work, "sweep.session"), "w") as f:
                f.write(self.script(creation_fault))
            command = [self.tarq, "--session", "sweep.session", "--trace", "trace"]
            if rule:
                command += ["--fail", rule]
            env = isolated_environment(os.path.join(work, ".isolated"))
            env.pop("TARQ_MODULE_PATH", None)
            done = subprocess.run(command, cwd=work, capture_output=True, text=True, env=env,
                                  errors="replace", timeout=120)
            with open(os.path.join(work, "trace"), errors="replace") as f:
                trace = f.read().split("\n")
            return done.returncode, done.stdout, done.stderr, trace
        finally:
            shutil.rmtree(work, ignore_errors=True)


def call_text(fields):
    """The text a fault rule's prefix is matched against, for a trace line."""
    kind = fields[0]
    if kind == "command" or kind == "settext":
        return fields[1]
    if kind == "call":
        return fields[1] + " " + fields[2]
    return None


def is_marker(line):
    fields = line.split("\t")
    return fields[0] == "call" and len(fields) > 2 and fields[1] == "MSG" and "Unknown recorder option" in fields[2]


def before_checks(outcome):
    """What the session did before the checks: its output and its calls."""
    status, stdout, stderr, trace = outcome
    calls = trace[:next((i for i, line in enumerate(trace) if is_marker(line)), len(trace))]
    return stdout.split("==recovery")[0], calls


def injection_points(trace):
    """(kind, which, text) for every command, call and settext before the marker."""
    points = []
    seen = []
    for line in trace:
        fields = line.split("\t")
        if is_marker(line):
            break
        text = call_text(fields) if fields[0] in ("command", "call", "settext") else None
        if text is None:
            continue
        # The rule counts every call of its kind that starts with the prefix.
        which = 1 + sum(1 for kind, earlier in seen if kind == fields[0] and earlier.lower().startswith(text.lower()))
        seen.append((fields[0], text))
        points.append((fields[0], which, text))
    # The marker's own GODOC comes just before its message.
    return points[:-1] if points and points[-1][0] == "call" and points[-1][2].startswith("GODOC") else points


def section(stdout, name):
    match = re.search(r"^==%s\n(.*?)(?=^==|\Z)" % name, stdout, re.S | re.M)
    return match.group(1) if match else ""


def home_docnums(stdout, homes):
    found = (re.search(r'^doc (\d+) "%s"' % re.escape(home), stdout, re.M) for home in homes)
    return {match.group(1) for match in found if match}


def expected_message(kind, text, answer, homes):
    """The message number a failing call calls for, or None."""
    if kind == "point":
        # A controller that cannot be allocated is not reported: the recorder
        # goes on without a macro document.
        return 4632 if text == "sequence-add" or (text in CREATION_POINTS and text != "new TARQMacroController") else None
    upper = text.upper()
    if kind == "call" and upper.startswith("TQ ") and answer < 0:
        return 4629
    if kind == "command" and re.match(r"GODOC (NOACT )?DOCNUM \d+$", upper) and upper.split()[-1] not in homes:
        return 4627 if answer < 0 else 4640
    if kind == "call" and upper.split(" ")[0] in ("MULT", "PRIMITIVE") or (
            kind == "call" and upper.startswith("INSERT ") and not upper.startswith("INSERT /*")):
        return 4628
    if kind == "command" and upper.startswith("SET NAME "):
        return 4625 if answer == 1 else 4630
    return None


def shown_at_home(trace, text, homes):
    """Whether the message was shown while the home document was current."""
    current = None
    for line in trace:
        fields = line.split("\t")
        if len(fields) > 2 and fields[0] in ("call", "command"):
            target = fields[1] + (" " + fields[2] if fields[0] == "call" else "")
            m = re.match(r"GODOC (?:NOACT )?DOCNUM (\S+)", target)
            if m and fields[-1] == "0":
                current = m.group(1)
            elif target.upper().startswith("TQ ") and fields[-1] == "0":
                current = None  # the opened document
            if fields[0] == "call" and fields[1] == "MSG" and text in fields[2]:
                return current in homes
    return False


def recorded(trace, typed):
    """Whether the writer wrote both typed characters into a macro document."""
    first, second = typed
    starts = any(l.startswith("call\tMULT\t;insert \"PRIMITIVE  INSERTCHAR '" + first) and l.endswith("\t0")
                 for l in trace)
    types = any(l == "call\tPRIMITIVE\tINSERTCHAR " + second + "\t0" for l in trace)
    return starts and types


def documents(stdout):
    """{name: (header flags, lines)} of the documents shown after the session."""
    shown = {}
    for block in re.split(r"^(?=doc \d+ )", section(stdout, "documents"), flags=re.M):
        if not block.strip():
            continue
        header, *lines = block.rstrip("\n").split("\n")
        match = re.match(r'doc \d+ "(.*)" lines .* readonly (\S+) window (\S+)', header)
        shown[match.group(1)] = (match.group(2, 3), [line[7:-1] for line in lines])
    return shown


def document_problems(session, baseline, kind, text, stdout):
    """The user's documents hold what the user typed and nothing else.

    Without a fault they are as in the run without one. When the fault lost
    an event or the recorder (a point), or left another document current (a
    GODOC or GOVIEW), a replay may legitimately go elsewhere or miss keys:
    then no macro text may be in them and their settings must be unchanged.
    """
    want, got = documents(baseline[1]), documents(stdout)
    if set(want) != set(got):
        return ["user documents %s, expected %s" % (sorted(got), sorted(want))]
    # Menu items a failed call left inactive refuse the user's selection.
    navigation = kind == "point" or re.match(r"GO(DOC|VIEW) |SET MENUACTIVE", text, re.I)
    if not navigation:
        return [] if want == got else ["user documents differ:\n" + section(stdout, "documents")]
    problems = []
    module_text = [session.texts[4610], "PRIMITIVE", "primitive ", "tqi "]
    for name, (flags, lines) in got.items():
        if flags != want[name][0]:
            problems.append("%s: readonly/window %s, expected %s" % (name, flags, want[name][0]))
        if any(marker in line for line in lines for marker in module_text):
            problems.append("%s holds macro text:\n%s" % (name, "\n".join(lines)))
    return problems


def check(session, baseline, kind, text, answer, outcome):
    status, stdout, stderr, trace = outcome
    problems = []
    if status != 0:
        problems.append("exit status %d: %s" % (status, stderr.strip()[-300:]))
    if SANITIZER.search(stderr):
        problems.append("sanitizer: " + stderr[:2000])
    problems += document_problems(session, baseline, kind, text, stdout)
    homes = home_docnums(baseline[1], session.homes)
    number = expected_message(kind, text, answer, homes)
    if number is not None:
        message = session.texts[number]
        if message not in section(stdout, "messages"):
            problems.append("message %d not shown" % number)
        elif not shown_at_home(trace, message, homes):
            problems.append("message %d not shown in the home document" % number)
    creation = kind == "point" and text in CREATION_POINTS
    without_macro = kind == "point" and text == "new TARQMacroController"
    if not creation and not without_macro and not recorded(trace, "Qz"):
        problems.append("a new start in the same instance did not record")
    if not recorded(trace, "Wy"):
        problems.append("a start in a new instance did not record")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tarq", required=True)
    parser.add_argument("--sessions", required=True)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    parser.add_argument("--only", help="run only the sessions whose name holds this text")
    args = parser.parse_args()

    args.tarq = os.path.abspath(args.tarq)
    texts = messages(args.tarq)
    sessions = [Session(os.path.join(args.sessions, d), args.tarq, texts)
                for d in sorted(os.listdir(args.sessions)) if not args.only or args.only in d]
    failures = 0
    total_points = 0
    total_runs = 0
    for session in sessions:
        baseline = session.run()
        base_problems = check(session, baseline, "none", "", 0, baseline)
        if base_problems:
            print("%s: the run without a fault fails: %s" % (session.name, "; ".join(base_problems)))
            return 1
        runs = []
        for kind, which, text in injection_points(baseline[3]):
            for answer in [-1, 1] if kind == "command" and ANSWER_ONE.match(text) else [-1]:
                runs.append((kind, text, answer, "%s %d %d %s" % (kind, which, answer, text), False))
        for point, reach in POINTS.items():
            for which in range(1, reach + 1):
                for action in ("fail", "throw"):
                    runs.append(("point", point, 0, "point %d %s %s" % (which, action, point),
                                 point in CREATION_POINTS))

        def one(run):
            kind, text, answer, rule, creation = run
            outcome = session.run(rule, creation)
            # A point rule past the last time the session reaches the point
            # changes nothing before the checks begin: not an injection.
            reached = kind != "point" or before_checks(outcome) != before_checks(baseline)
            return run, reached, check(session, baseline, kind, text, answer, outcome) if reached else []

        reached_points = set()
        reached_runs = 0
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            for run, reached, problems in pool.map(one, runs):
                kind, text, answer, rule, _ = run
                if reached:
                    reached_runs += 1
                    reached_points.add((kind, rule.split(" ")[1], text))
                if problems:
                    failures += 1
                    print("FAIL %s --fail '%s':\n  %s" % (session.name, rule, "\n  ".join(problems)))
        print("%s: %d injection points, %d runs (%d point rules past the session's last use of the point)" %
              (session.name, len(reached_points), reached_runs, len(runs) - reached_runs))
        total_points += len(reached_points)
        total_runs += reached_runs
    print("sweep: %d sessions, %d injection points, %d runs, %d failed" %
          (len(sessions), total_points, total_runs, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
