#!/usr/bin/python3
"""Start-up of the screen program in a large folder against a small one.

    title_bench.py KINWEFT [--files 100000] [--runs 9] [--cpu N[,M]] [--dir DIR]
                   [--tmux]

Two folders are made once in DIR (default /dev/shm/kwbench-title): `huge`,
FILES files with the names of bench/files_bench.cpp's huge folder (a third
of them long, so that they need aliases) and AAAA.GED, and `one`, AAAA.GED
alone. Round after round the program is started in each folder in turn on
a pseudo-terminal of 80 x 25 (TERM xterm-256color), and two times are
taken from the start: to the title screen's text on the terminal ("title"),
and to the list's first row (AAAA) on it ("list"), the key that leaves the
title screen being sent as soon as the title is there. Then Esc ends it. Each figure is the median of the
rounds; the title's extra time in the huge folder is the difference of the
two medians.

With --tmux the program runs in a tmux session instead and the screen is
polled with capture-pane (a coarser clock: the times include up to one
poll, about a millisecond); the texts looked for are the same.

Target: the title in the huge folder at most 20 ms later than in the small
one. The exit status is 1 when it is missed.
"""
import argparse
import fcntl
import os
import pty
import select
import shutil
import statistics
import struct
import subprocess
import sys
import termios
import time

TITLE = b"Genealogical"
FIRST = b"AAAA"
LIMIT_MS = 20.0


def make_folders(root, n):
    """The two folders, made once (a marker file records the count)."""
    huge = os.path.join(root, "huge")
    one = os.path.join(root, "one")
    marker = os.path.join(root, ".made-%d" % n)
    if not os.path.exists(marker):
        shutil.rmtree(root, ignore_errors=True)
        os.makedirs(huge)
        os.makedirs(one)
        for i in range(n):
            kind = i % 3
            if kind == 0:
                name = "F%d.GED" % (n - i)
            elif kind == 1:
                name = "family tree %d.ged" % (n - i)
            else:
                name = "x%d.t%d" % (i, i % 10)
            open(os.path.join(huge, name), "w").close()
        for folder in (huge, one):
            with open(os.path.join(folder, "AAAA.GED"), "w") as f:
                f.write("0 HEAD\r\n")
        open(marker, "w").close()
    return huge, one


def wait_for(fd, pattern, seen, deadline):
    """Reads the terminal until `pattern` has come; returns the time it came."""
    while pattern not in seen[0]:
        left = deadline - time.perf_counter()
        if left <= 0:
            sys.exit("timed out waiting for %r" % pattern)
        ready, _, _ = select.select([fd], [], [], left)
        if ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                chunk = b""
            if not chunk:
                sys.exit("the program ended before %r" % pattern)
            seen[0] += chunk
    return time.perf_counter()


def run_pty(binary, folder, cpus):
    """One start on a pseudo-terminal: (title ms, list ms)."""
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    env = dict(os.environ, TERM="xterm-256color", LINES="25", COLUMNS="80")
    start = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        os.close(master)
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        for fd in (0, 1, 2):
            os.dup2(slave, fd)
        os.chdir(folder)
        if cpus:
            os.sched_setaffinity(0, cpus)
        os.execve(binary, [binary], env)
    os.close(slave)
    seen = [b""]
    try:
        title = wait_for(master, TITLE, seen, start + 30)
        seen[0] = b""
        key = time.perf_counter()
        os.write(master, b"x")
        listed = wait_for(master, FIRST, seen, key + 30)
        os.write(master, b"\x1b")
        # Drain until the program ends.
        while True:
            ready, _, _ = select.select([master], [], [], 5)
            if not ready:
                break
            try:
                if not os.read(master, 65536):
                    break
            except OSError:
                break
    finally:
        os.close(master)
        os.waitpid(pid, 0)
    return (title - start) * 1e3, (listed - start) * 1e3


def tmux(*args):
    return subprocess.run(["tmux", "-L", "kwtitle"] + list(args), check=True, capture_output=True).stdout


def poll_screen(pattern, deadline):
    while True:
        if pattern.decode() in tmux("capture-pane", "-p", "-t", "kw").decode("utf-8", "replace"):
            return time.perf_counter()
        if time.perf_counter() > deadline:
            sys.exit("timed out waiting for %r in tmux" % pattern)


def run_tmux(binary, folder, cpus):
    """One start in a tmux window of 80 x 25: (title ms, list ms)."""
    pin = ["taskset", "-c", ",".join(str(c) for c in sorted(cpus))] if cpus else []
    tmux("new-session", "-d", "-s", "kw", "-x", "80", "-y", "25", "-c", folder,
         "sh -c 'stty -echo; read go; exec " + " ".join(pin + [binary]) + "'")
    try:
        time.sleep(0.2)
        start = time.perf_counter()
        tmux("send-keys", "-t", "kw", "Enter")
        title = poll_screen(TITLE, start + 30)
        key = time.perf_counter()
        tmux("send-keys", "-t", "kw", "x")
        listed = poll_screen(FIRST, key + 30)
        tmux("send-keys", "-t", "kw", "Escape")
        time.sleep(0.1)
    finally:
        subprocess.run(["tmux", "-L", "kwtitle", "kill-server"], capture_output=True)
    return (title - start) * 1e3, (listed - start) * 1e3


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("kinweft")
    ap.add_argument("--files", type=int, default=100000)
    ap.add_argument("--runs", type=int, default=9)
    ap.add_argument("--cpu", help="pin the program to these CPUs")
    ap.add_argument("--dir", default="/dev/shm/kwbench-title")
    ap.add_argument("--tmux", action="store_true", help="run in tmux and poll its screen")
    a = ap.parse_args()
    binary = os.path.abspath(a.kinweft)
    cpus = {int(c) for c in a.cpu.split(",")} if a.cpu else set()
    huge, one = make_folders(a.dir, a.files)
    start = run_tmux if a.tmux else run_pty
    times = {"huge": ([], []), "one": ([], [])}
    for _ in range(a.runs):
        for name, folder in (("huge", huge), ("one", one)):
            title, listed = start(binary, folder, cpus)
            times[name][0].append(title)
            times[name][1].append(listed)
    med = {k: (statistics.median(v[0]), statistics.median(v[1])) for k, v in times.items()}
    for name, count in (("huge", a.files + 1), ("one", 1)):
        print("%-4s (%6d files): title %6.1f ms (%.1f-%.1f), list %6.1f ms (%.1f-%.1f) after the start" %
              (name, count, med[name][0], min(times[name][0]), max(times[name][0]),
               med[name][1], min(times[name][1]), max(times[name][1])))
    extra = med["huge"][0] - med["one"][0]
    print("title: %+.1f ms in the huge folder (target at most %+.0f ms)%s" %
          (extra, LIMIT_MS, " (tmux, polled)" if a.tmux else ""))
    if extra > LIMIT_MS:
        print("TARGET MISSED: the title comes %.1f ms later in the huge folder" % extra)
        return 1
    print("target met")
    return 0


if __name__ == "__main__":
    sys.exit(main())
