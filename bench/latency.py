#!/usr/bin/env python3
"""Key-to-screen latency of a terminal editor, measured through a pty.

    bench/latency.py [--keys K] [--size 100x30] FILE -- COMMAND...

Starts COMMAND FILE on a pseudo-terminal of the given size (TERM=xterm, a
private HOME), waits until its first screen has been drawn, then presses K
keys one at a time at the start of the first line, x and Backspace in turn. For each it takes the time from writing the
key to the last byte of the screen update it causes (the update ends where
the editor stays silent for --quiet milliseconds; the silence is not
counted). Prints one line: open_ms  median_us  p90_us  max_us.

An editor that starts in a command mode gets its insert key first
(--insert i). The same harness runs both editors, so their figures compare.
"""
import argparse
import os
import pty
import select
import shutil
import signal
import statistics
import struct
import sys
import tempfile
import termios
import fcntl
import time


def read_until_quiet(fd, quiet, limit):
    """Reads until `quiet` seconds pass without output; returns the time of the
    last byte (None when nothing came) and the bytes read."""
    last = None
    data = bytearray()
    deadline = time.perf_counter() + limit
    while time.perf_counter() < deadline:
        ready, _, _ = select.select([fd], [], [], quiet)
        if not ready:
            if last is not None:
                break
            continue
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        last = time.perf_counter()
        data += chunk
    return last, bytes(data)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--keys", type=int, default=200)
    parser.add_argument("--size", default="100x30")
    parser.add_argument("--quiet", type=float, default=30.0, help="milliseconds of silence that end an update")
    parser.add_argument("--insert", default="", help="keys that enter insert mode first")
    parser.add_argument("--open-limit", type=float, default=300.0, help="seconds to wait for the first screen")
    parser.add_argument("file")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no editor command given")
    columns, rows = (int(part) for part in args.size.split("x"))
    quiet = args.quiet / 1000.0

    home = tempfile.mkdtemp(prefix="tarq-latency-")
    env = dict(os.environ, TERM="xterm", HOME=home, XDG_CONFIG_HOME=home, XDG_STATE_HOME=home,
               XDG_DATA_HOME=home, TMPDIR=home, LINES=str(rows), COLUMNS=str(columns))
    started = time.perf_counter()
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(sys.stdout.fileno(), termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        os.execvpe(command[0], command + [args.file], env)
    try:
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        shown, _ = read_until_quiet(fd, 0.5, args.open_limit)
        if shown is None:
            print("latency: the editor drew nothing", file=sys.stderr)
            return 1
        open_ms = (shown - started) * 1000.0
        if args.insert:
            os.write(fd, args.insert.encode())
            read_until_quiet(fd, 0.2, 10.0)
        samples = []
        for i in range(args.keys):
            # x then Backspace in turn: every key changes the screen, and the
            # line and the file stay as long as they were.
            key = b"x" if i % 2 == 0 else b"\x7f"
            sent = time.perf_counter()
            os.write(fd, key)
            last, data = read_until_quiet(fd, quiet, 10.0)
            # Any bytes count: the terminal library sends only the cells that differ.
            if last is None:
                print(f"latency: key {i + 1} drew nothing", file=sys.stderr)
                return 1
            samples.append((last - sent) * 1e6)
        samples.sort()
        p90 = samples[min(len(samples) - 1, int(len(samples) * 0.9))]
        print(f"{open_ms:.1f} {statistics.median(samples):.1f} {p90:.1f} {samples[-1]:.1f}")
        return 0
    finally:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        os.close(fd)
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
