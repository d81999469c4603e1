#!/usr/bin/env python3
"""Crash recovery of the terminal editor, driven through a pseudo-terminal.

  recovery_test.py TARQ signals   a file-size limit only switches recovery off;
                                  --recover without a terminal keeps the work
                                  unless --save, --as restores an unnamed
                                  document's; a file opened later is offered
                                  its work; SIGTERM, SIGHUP and a closed
                                  terminal with SIGHUP ignored: tarq ends at
                                  once, restores the terminal and leaves the
                                  typed text
  recovery_test.py TARQ kills [N] [MB]
                                  SIGKILL at N (default 100) random points of
                                  steady typing: --recover gives back the text
                                  of at most about a second before the kill;
                                  with MB, typed at the start of a file of MB
                                  megabytes (the record starts from the file)

Each case runs with HOME, the XDG folders and TMPDIR in a folder of its own.
"""
import concurrent.futures
import fcntl
import os
import pty
import random
import resource
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

TARQ = sys.argv[1]
# The journal writes at most once a second; what a kill may lose on top of
# that: one wake-up of the input loop (0.1 s), the write itself and the
# scheduling of a loaded machine. The bound is generous on purpose: this is
# the one check against the real clock (the journal's own tests inject one).
WRITE_INTERVAL = 1.0
SLACK = float(os.environ.get("RECOVERY_SLACK", "2.0"))
KEY_GAP = 0.025  # 40 keys a second, steady
LETTERS = "abcdefghijklmnopqrstuvwxyz0123456789"
RMCUP = b"\x1b[?1049l"  # the terminal put back as it was (endwin)


def isolated(root):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "xterm", "LANG": "C.UTF-8"}
    home = os.path.join(root, "home")
    for sub in ("", ".config", ".local/state", ".local/share", ".cache"):
        os.makedirs(os.path.join(home, sub), exist_ok=True)
    os.makedirs(os.path.join(root, "tmp"), exist_ok=True)
    env.update(HOME=home, XDG_CONFIG_HOME=home + "/.config", XDG_STATE_HOME=home + "/.local/state",
               XDG_DATA_HOME=home + "/.local/share", XDG_CACHE_HOME=home + "/.cache", TMPDIR=root + "/tmp")
    for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
        if name in os.environ:
            env[name] = os.environ[name]
    return env


class Editor:
    """tarq on a pseudo-terminal of 30 x 100, its output drained as it comes."""

    def __init__(self, root, file, ignore_hangup=False, size_limit=None):
        self.env = isolated(root)
        pid, fd = pty.fork()
        if pid == 0:
            if ignore_hangup:
                signal.signal(signal.SIGHUP, signal.SIG_IGN)
            if size_limit:
                # Python ignores SIGXFSZ; a user's shell does not.
                signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
                resource.setrlimit(resource.RLIMIT_FSIZE, (size_limit, size_limit))
            os.chdir(root)
            os.execve(TARQ, [TARQ] + ([file] if file else []), self.env)
        self.pid, self.fd, self.output, self.status = pid, fd, b"", None
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 30, 100, 0, 0))

    def drain(self, seconds):
        end = time.monotonic() + seconds
        while self.fd is not None:
            left = end - time.monotonic()
            ready, _, _ = select.select([self.fd], [], [], max(left, 0))
            if not ready:
                if left <= 0:
                    return
                continue
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                chunk = b""
            if not chunk:
                return
            self.output += chunk

    def wait_ready(self):
        # The first screen is drawn once the files are open.
        end = time.monotonic() + 20
        while (b"(unnamed" not in self.output and b"(no document)" not in self.output
               and os.path.basename(self.file_name()).encode() not in self.output):
            if time.monotonic() > end:
                raise AssertionError("tarq drew no screen: %r" % self.output[-300:])
            self.drain(0.05)

    def wait_for_record(self, text, seconds=30):
        """Until the journal has written a record holding TEXT: however slow the machine, no fixed wait."""
        folder = os.path.join(self.env["XDG_STATE_HOME"], "tarq", "recovery")
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            for name in os.listdir(folder) if os.path.isdir(folder) else []:
                try:
                    with open(os.path.join(folder, name), "rb") as record:
                        if name.endswith(".tqr") and text in record.read():
                            return
                except OSError:
                    pass  # replaced while read
            self.drain(0.05)
        raise AssertionError("no recovery record holds %r after %d s" % (text, seconds))

    def file_name(self):
        return "doc.txt"

    def type(self, text):
        os.write(self.fd, text.encode())

    def close_terminal(self):
        os.close(self.fd)
        self.fd = None

    def wait_exit(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.drain(0.05)
            done, status = os.waitpid(self.pid, os.WNOHANG)
            if done:
                self.status = status
                self.drain(0.1)
                return True
        return False

    def kill(self):
        if self.status is None:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None


def recovered(root, env):
    """The bytes `tarq --recover` puts back into doc.txt, or None."""
    script = os.path.join(root, "save.session")
    with open(script, "w") as out:
        out.write("command SAVE\n")
    run = subprocess.run([TARQ, "--recover", "doc.txt", "--session", script], cwd=root, env=env,
                         stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    if run.returncode != 0:
        if b"nothing to recover" in run.stderr:
            return None
        raise AssertionError("tarq --recover failed: %s" % run.stderr.decode(errors="replace"))
    with open(os.path.join(root, "doc.txt"), "rb") as saved:
        return saved.read()


def text_of(typed):
    # Enter splits the line; the saved file ends with a newline.
    return (typed.replace("\r", "\n") + "\n").encode()


def check_signal(name, how, ignore_hangup=False):
    root = tempfile.mkdtemp(prefix="recovery-")
    try:
        editor = Editor(root, "doc.txt", ignore_hangup)
        editor.wait_ready()
        editor.type("kept\rwork")
        editor.wait_for_record(b"work")
        started = time.monotonic()
        how(editor)
        if not editor.wait_exit(5):
            editor.kill()
            raise AssertionError("%s: tarq still runs 5 s after it" % name)
        took = time.monotonic() - started
        if how is not close_terminal and RMCUP not in editor.output[-200:]:
            raise AssertionError("%s: the terminal was not restored: %r" % (name, editor.output[-200:]))
        got = recovered(root, editor.env)
        if got != text_of("kept\rwork"):
            raise AssertionError("%s: recovered %r" % (name, got))
        print("ok %s: ended in %.2f s, the text recovered" % (name, took))
    finally:
        shutil.rmtree(root, ignore_errors=True)


def close_terminal(editor):
    editor.close_terminal()


def wait_output(editor, text, seconds=10):
    end = time.monotonic() + seconds
    while text not in editor.output:
        if time.monotonic() > end:
            raise AssertionError("never shown: %r; last output %r" % (text, editor.output[-300:]))
        editor.drain(0.05)


def check_opened_later():
    """A file opened from the command line, not named at the start, is offered its work too."""
    root = tempfile.mkdtemp(prefix="recovery-later-")
    try:
        first = Editor(root, "doc.txt")
        first.wait_ready()
        first.type("kept\rwork")
        first.wait_for_record(b"work")
        os.kill(first.pid, signal.SIGTERM)
        if not first.wait_exit(5):
            first.kill()
            raise AssertionError("opened later: the first tarq did not end")
        second = Editor(root, "other.txt")
        try:
            wait_output(second, b"other.txt")
            second.type("\x1b")  # to the command line
            second.drain(0.3)
            second.type("tq doc.txt\r")
            wait_output(second, b"unsaved work from an editor that ended")
            second.type("r")
            wait_output(second, b"Recovered doc.txt")
        finally:
            second.kill()
        print("ok opened later: the work was offered and recovered")
    finally:
        shutil.rmtree(root, ignore_errors=True)


def left_by_a_signal(root, file, typed):
    """Types into tarq on FILE (None: an unnamed document), ends it with SIGTERM; its environment."""
    editor = Editor(root, file)
    editor.wait_ready()
    editor.type(typed)
    editor.wait_for_record(typed[-4:].encode())
    os.kill(editor.pid, signal.SIGTERM)
    if not editor.wait_exit(5):
        editor.kill()
        raise AssertionError("tarq did not end on SIGTERM")
    return editor.env


def run_tarq(root, env, *args):
    run = subprocess.run([TARQ] + list(args), cwd=root, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                         timeout=60)
    return run.returncode, run.stdout.decode(errors="replace"), run.stderr.decode(errors="replace")


def check_recover_without_terminal():
    """--recover FILE without a terminal leaves the record unless --save; the list gives age and size;
    an unnamed document's work goes into a file the user names."""
    root = tempfile.mkdtemp(prefix="recovery-noterm-")
    try:
        doc = os.path.join(root, "doc.txt")
        with open(doc, "w") as out:
            out.write("on disk\n")
        env = left_by_a_signal(root, "doc.txt", "kept ")
        status, _, err = run_tarq(root, env, "--recover", "doc.txt")
        with open(doc) as f:
            on_disk = f.read()
        if status != 0 or on_disk != "on disk\n" or "was not saved" not in err or "--save" not in err:
            raise AssertionError("--recover without a terminal: exit %d, file %r, said %r" % (status, on_disk, err))
        status, listed, _ = run_tarq(root, env, "--recover")
        if "doc.txt  (" not in listed or " old, kept in " not in listed or "bytes" not in listed:
            raise AssertionError("the record is not listed with its age and size: %r" % listed)
        status, _, err = run_tarq(root, env, "--recover", "doc.txt", "--save")
        with open(doc) as f:
            on_disk = f.read()
        if status != 0 or on_disk != "kept on disk\n" or "put back and saved" not in err:
            raise AssertionError("--recover --save: exit %d, file %r, said %r" % (status, on_disk, err))
        if "Nothing to recover" not in run_tarq(root, env, "--recover")[1]:
            raise AssertionError("the record stayed after the work was saved")

        env = left_by_a_signal(root, None, "nameless\rwork")
        listed = run_tarq(root, env, "--recover")[1]
        record = [line for line in listed.splitlines() if line.strip().startswith("unnamed ")]
        if not record:
            raise AssertionError("the unnamed document's work is not listed: %r" % listed)
        path = record[0].rsplit("kept in ", 1)[1].rstrip(")")
        status, _, err = run_tarq(root, env, "--recover", "--as", "named.txt", path)
        with open(os.path.join(root, "named.txt"), "rb") as f:
            restored = f.read()
        if status != 0 or restored != text_of("nameless\rwork"):
            raise AssertionError("--recover --as: exit %d, file %r, said %r" % (status, restored, err))
        print("ok recover without a terminal: kept until --save; an unnamed document's work restored by name")
    finally:
        shutil.rmtree(root, ignore_errors=True)


def check_file_size_limit():
    """Under a file-size limit smaller than the document, the recovery record cannot be written:
    the editor says recovery is off and goes on (the limit once ended it), leaving no partial record."""
    root = tempfile.mkdtemp(prefix="recovery-limit-")
    try:
        with open(os.path.join(root, "doc.txt"), "w") as out:
            out.write("x" * 65536 + "\n")
        editor = Editor(root, "doc.txt", size_limit=16384)
        try:
            editor.wait_ready()
            editor.type("a")
            wait_output(editor, b"not kept for recovery")
            editor.type("b")
            editor.drain(0.3)
            done, status = os.waitpid(editor.pid, os.WNOHANG)
            if done:
                editor.status = status
                raise AssertionError("tarq ended under the file-size limit: status %r" % status)
            folder = os.path.join(editor.env["XDG_STATE_HOME"], "tarq", "recovery")
            left = os.listdir(folder) if os.path.isdir(folder) else []
            if left:
                raise AssertionError("a partial record was left: %r" % left)
        finally:
            editor.kill()
        print("ok file-size limit: recovery is said to be off, the editor goes on, no partial record")
    finally:
        shutil.rmtree(root, ignore_errors=True)


def signals():
    check_file_size_limit()
    check_recover_without_terminal()
    check_opened_later()
    check_signal("SIGTERM", lambda e: os.kill(e.pid, signal.SIGTERM))
    check_signal("SIGHUP", lambda e: os.kill(e.pid, signal.SIGHUP))
    check_signal("terminal closed", close_terminal)
    check_signal("terminal closed, SIGHUP ignored", close_terminal, ignore_hangup=True)


def kill_point(seed, original_file=None):
    """Types at a steady pace (at the start of a copy of ORIGINAL_FILE, if given), kills at a random
    time; the lag of the recovered text."""
    rng = random.Random(seed)
    root = tempfile.mkdtemp(prefix="recovery-kill-")
    try:
        original = b""
        if original_file:
            shutil.copyfile(original_file, os.path.join(root, "doc.txt"))
            with open(original_file, "rb") as f:
                original = f.read()
        editor = Editor(root, "doc.txt")
        editor.wait_ready()
        duration = rng.uniform(0.2, 5.0)
        sent = []  # (time, text typed so far)
        typed = ""
        start = time.monotonic()
        while time.monotonic() - start < duration:
            key = "\r" if rng.random() < 0.08 else rng.choice(LETTERS)
            editor.type(key)
            typed += key
            sent.append((time.monotonic(), typed))
            editor.drain(KEY_GAP)
        killed = time.monotonic()
        editor.kill()
        got = recovered(root, editor.env)
        if got is not None and original:
            # The file's text follows what was typed: only the typed part is compared.
            if not got.endswith(original):
                return seed, "the file's own text was not recovered after the typing"
            got = got[:len(got) - len(original)] + b"\n"
        # The newest state no older than the allowed lag; the recovered text
        # must be that one or a later one.
        deadline = killed - WRITE_INTERVAL - SLACK
        oldest = 0
        for i, (when, _) in enumerate(sent):
            if when <= deadline:
                oldest = i + 1
        if got is None:
            if oldest > 0:
                return seed, "nothing recovered, %d keys typed by %.2f s before the kill" % (oldest, killed - deadline)
            return seed, None, 0.0
        states = [text_of("")] + [text_of(text) for _, text in sent]
        if got not in states:
            return seed, "recovered text is no state typed: %r" % got[-60:]
        index = max(i for i, state in enumerate(states) if state == got)
        if index < oldest:
            return seed, "recovered %d keys; %d were typed %.2f s before the kill" % (index, oldest,
                                                                                       WRITE_INTERVAL + SLACK)
        # How old the recovered state is: from the next key to the kill.
        lag = killed - sent[index][0] if index < len(sent) else 0.0
        return seed, None, lag
    finally:
        shutil.rmtree(root, ignore_errors=True)


def kills(count, megabytes=0):
    failures, lags = [], []
    started = time.monotonic()
    workers = int(os.environ.get("RECOVERY_JOBS", "10" if not megabytes else "4"))
    original_file = None
    shared = tempfile.mkdtemp(prefix="recovery-big-")
    if megabytes:
        original_file = os.path.join(shared, "big.txt")
        line = b"abcdefghij" * 8 + b"\n"
        with open(original_file, "wb") as out:
            out.write(line * max(1, int(megabytes * 1e6 / len(line))))
    try:
        with concurrent.futures.ThreadPoolExecutor(workers) as pool:
            results = list(pool.map(lambda seed: kill_point(seed, original_file), range(count)))
    finally:
        shutil.rmtree(shared, ignore_errors=True)
    for result in results:
        seed, failure = result[0], result[1]
        if failure:
            failures.append("point %d: %s" % (seed, failure))
        else:
            lags.append(result[2])
    for failure in failures:
        print("FAIL", failure)
    lags.sort()
    if lags:
        print("%d kill points in %.1f s; the recovered text was at most %.2f s old (median %.2f s)" %
              (count, time.monotonic() - started, lags[-1], lags[len(lags) // 2]))
    return not failures


def main():
    what = sys.argv[2]
    if what == "signals":
        signals()
        return 0
    if what == "kills":
        count = int(sys.argv[3]) if len(sys.argv) > 3 else 100
        return 0 if kills(count, float(sys.argv[4]) if len(sys.argv) > 4 else 0) else 1
    raise SystemExit("unknown case " + what)


if __name__ == "__main__":
    sys.exit(main())
