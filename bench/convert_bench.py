#!/usr/bin/python3
"""Throughput and memory of kinweft-convert, as ratios to `wc -l` and `cat`.

    convert_bench.py KINWEFT_CONVERT [--old OLD_CONVERT] [--sizes 100M,1G]
                     [--shapes igi,mixed-lf,mixed-cr] [--forms text,comma,dbf]
                     [--modes utf8,csv,csv-utf8] [--dates 0,1,2] [--sources 0,1]
                     [--runs 5] [--cpu N[,M]] [--accented] [--progress [--bar-pairs 3]]
                     [--prefault] [--untimed-old] [--one-cpu] [--dir DIR] [--markdown]

For each shape and size an input file is generated once in DIR (default
/dev/shm/kwbench, a tmpfs, so that neither the input nor the output waits
for a disk): `igi` by bench/gen_igi_gedcom.py (CR LF), `mixed-lf` and
`mixed-cr` by bench/gen_mixed_gedcom.py (LF alone, CR alone), `report`, an
IGI 132-column text report, by bench/gen_igi_report.py (CR LF; not among
the default shapes). With --accented the names and places of the `igi` file
get ANSEL accents (an acute on the first two e's, a diaeresis on the first u
of every NAME and PLAC value), the worst case for --utf8, which passes plain
ASCII values through; it is shown as `igi+acc`. The other shapes are not
ANSEL files and stay as they are. The file is read once so that it is
cached. Then, round after round (RUNS rounds), the
floors `wc -l FILE` and `cat FILE > /dev/null`, `cat FILE > DIR/out` (the
copy: reading the file and writing as many bytes to the tmpfs, what the
kernel does for a conversion whose output is as large as its input), and
every setting of the
converter (each output form, date form and source option, `-q`, and each
form again in the modes for modern readers that apply to it: `utf8` is
--utf8 on text and comma, `csv` is --csv, `csv-utf8` is --csv --utf8) run
once each, interleaved, so that a machine busy with other work slows all of
them alike; with --old the same settings of a second binary run in the same
rounds (with --untimed-old it is only used for the byte comparison). With
--cpu every run is pinned: `--cpu 2` pins every run to CPU 2; `--cpu 2,3`
pins the floors (single programs) to CPU 2 and the converter to CPUs 2 and
3, so that its output can be written behind on a thread of its own (on one
CPU it writes at once). The output of the
previous run is removed before each run, untimed.

With --prefault the pages a run is to write are brought into memory first,
untimed: just before the copy and each converter run a scratch file as
large as its output is allocated on the tmpfs (posix_fallocate) and
removed. On a virtual machine that hands free memory back to its host,
the pages of a file removed a few seconds earlier are the host's again,
and writing a new file then waits for the host to fault every page back
in (seen here: a 1 GB copy took 0.35 s right after the last one, 1.45 s
three seconds later and 2.4 s ten seconds later, and 0.37 s each time after
a prefault); the floors, which write nothing, do not pay it. The peak RSS of each
setting comes from one more run under /usr/bin/time, apart from the timed
ones.

With --one-cpu (and --cpu A,B) every setting of the converter also runs
held to A alone in the same rounds, and each row gets the time on both as
a multiple of the copy's ("x1.42"), the CPU time of all of the run's
threads (user and system) and its context switches per 100 MB of input,
and its CPU time against the one-CPU run's ("CPU 2/1"). With a timed --old
the build before is held to A alone in the same rounds as well, and one
line for each build sums up its plain settings against the targets: the
medians on two CPUs and on one, of the CPU time 2/1, and how many are
within each limit.

Each figure is the median of the rounds: seconds, MB/s, and the ratio of the
converter's throughput to that of `wc -l`, of `cat` and of the copy measured
in the same run ("1/8.3": at 1/8.3 of the floor's speed; the smaller the divisor the
better), with the
largest peak RSS of its runs; a setting in a mode for modern readers also
gets its time as a multiple of its plain form's (the same form, date form
and source option without the mode) on the same file ("x1.20"). With --old
the outputs of both binaries are compared byte for byte once per setting,
and the table gets the old ratio.
With --progress, the text form also runs with its progress bar on a
pseudo-terminal, and its cost over -q is printed: BAR_PAIRS pairs of runs
(default 3) in every round, since a cost of 2% is well within what single
runs on a shared machine swing by.

Targets checked: every plain setting at 1/10 of `wc -l` or better (1/20 on
a text report); with --one-cpu, every plain setting of a GEDCOM shape at
most 1.5 times the copy's time on the CPUs of --cpu and 2 times held to
one (a text report 2 times on either), its CPU time at most 1.1 times the
one-CPU run's, fewer than 100 context switches per 100 MB, and a shorter
time than held to one CPU (an input below 16 MiB, which has one thread on
either, at most 1.05 times it); every mode for modern readers at most 1.5 times the time of
its plain form; the peak RSS of every setting under 10 MiB and within 1 MiB
from the smallest to the largest file of a shape (files below 16 MiB, which
run on one thread in less memory, compared among themselves); the bar under 2% more than
-q. The exit status is 1 when one is missed. --markdown also
prints the table in the form bench/RESULTS.md shows: a row per setting, a column
per input, each cell the ratio to `wc -l` and to the copy (and for a mode
its multiple of the plain form's time; with a timed --old, after a
semicolon, the old binary's ratio to `wc -l`).
"""
import argparse
import os
import pty
import re
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
MIB = 1 << 20
# Per shape: the generator and its options, the file's extension, and the
# least ratio to `wc -l` of every plain setting.
SHAPES = {
    "igi": (["gen_igi_gedcom.py"], "ged", 10),
    "mixed-lf": (["gen_mixed_gedcom.py", "--eol", "lf"], "ged", 10),
    "mixed-cr": (["gen_mixed_gedcom.py", "--eol", "cr"], "ged", 10),
    "report": (["gen_igi_report.py"], "txt", 20),
}
# The modes for modern readers: their options and the forms they apply to.
MODES = {
    "utf8": (["--utf8"], ("text", "comma")),
    "csv": (["--csv"], ("comma",)),
    "csv-utf8": (["--csv", "--utf8"], ("comma",)),
}
MODE_LIMIT = 1.5
# Inputs of fewer bytes than this run on one thread even on two CPUs (no
# writer's thread, no output written behind), and so in less memory: the
# peak RSS is compared among sizes on the same side. The converter's own
# kLeastBytesForAThread, read from its source.
def thread_floor():
    with open(os.path.join(HERE, "..", "src", "output", "convert_run.h")) as f:
        m = re.search(r"kLeastBytesForAThread = ([0-9 *]+);", f.read())
    if not m:
        sys.exit("convert_bench.py: no kLeastBytesForAThread in src/output/convert_run.h")
    value = 1
    for factor in m.group(1).split("*"):
        value *= int(factor)
    return value


THREAD_FLOOR = thread_floor()
# The CPUs the floors and the converter run on (--cpu); empty: wherever
# the bench runs.
FLOOR_CPUS = set()
CONVERTER_CPUS = set()


def pin_floor():
    """In a floor's child before its exec: pinned to the floors' CPU."""
    if FLOOR_CPUS:
        os.sched_setaffinity(0, FLOOR_CPUS)


def pin_converter():
    """The same for the converter's runs, so that every run starts alike."""
    if CONVERTER_CPUS:
        os.sched_setaffinity(0, CONVERTER_CPUS)


# What the last run() used besides its time: CPU seconds (user and system,
# all of its threads) and context switches (voluntary and involuntary).
LAST_USAGE = {"cpu": 0.0, "switches": 0}


def run(cmd, remove=None, preexec=pin_converter):
    """Runs cmd after removing `remove`; returns its seconds (its CPU time
    and context switches go to LAST_USAGE). The bench itself is pinned
    (--cpu), and its children inherit that."""
    if remove and os.path.exists(remove):
        os.unlink(remove)
    start = time.perf_counter()
    child = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=preexec)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit("failed (%d): %s" % (child.returncode, " ".join(cmd)))
    LAST_USAGE["cpu"] = usage.ru_utime + usage.ru_stime
    LAST_USAGE["switches"] = usage.ru_nvcsw + usage.ru_nivcsw
    return elapsed


def pin_one():
    """The converter held to the first of its CPUs (--one-cpu)."""
    if CONVERTER_CPUS:
        os.sched_setaffinity(0, {min(CONVERTER_CPUS)})


def prefault(directory, size):
    """Allocates `size` bytes of a scratch file in `directory` and removes
    it: the pages the next run writes are then at hand."""
    if size <= 0:
        return
    scratch = os.path.join(directory, ".prefault")
    fd = os.open(scratch, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    try:
        os.posix_fallocate(fd, 0, size)
    finally:
        os.close(fd)
        os.unlink(scratch)


def run_copy(path, out):
    """`cat path > out`, pinned as the floors are; returns its seconds."""
    if os.path.exists(out):
        os.unlink(out)
    with open(out, "wb") as sink:
        start = time.perf_counter()
        done = subprocess.run(["cat", path], stdout=sink, preexec_fn=pin_floor)
        elapsed = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit("failed: cat %s" % path)
    return elapsed


def peak_rss(cmd):
    """The peak RSS in KiB of one run of cmd, as /usr/bin/time reports it
    (measured apart from the timed runs)."""
    report = os.path.join(os.environ.get("TMPDIR", "/tmp"), "kwbench_rss.%d" % os.getpid())
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + cmd, check=True, stdout=subprocess.DEVNULL)
    with open(report) as f:
        kib = int(f.read().split()[-1])
    os.unlink(report)
    return kib


def run_forked(cmd, remove, on_terminal):
    """Runs cmd after removing `remove`, with stderr on a pseudo-terminal
    (the progress bar drawn) or on /dev/null; returns its seconds. Both ways
    start the program alike, so that the two compare."""
    if remove and os.path.exists(remove):
        os.unlink(remove)
    if on_terminal:
        master, slave = pty.openpty()
    else:
        master, slave = -1, os.open(os.devnull, os.O_WRONLY)
    try:
        start = time.perf_counter()
        pid = os.fork()
        if pid == 0:
            if master >= 0:
                os.close(master)
            os.dup2(slave, 2)
            os.execv(cmd[0], cmd)
        os.close(slave)
        slave = -1
        while master >= 0:
            try:
                if not os.read(master, 65536):
                    break
            except OSError:
                break
        _, status = os.waitpid(pid, 0)
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit("failed: %s" % " ".join(cmd))
        return time.perf_counter() - start
    finally:
        if master >= 0:
            os.close(master)
        if slave >= 0:
            os.close(slave)


def accented(path):
    """A copy of the file with ANSEL accents (0xE2 acute, 0xE8 diaeresis,
    each before its letter) on the first two e's and the first u of every
    NAME and PLAC value. Latin-1 passes every byte through, and newline=""
    keeps CR LF, LF and CR line ends as they are."""
    copy = path.replace(".ged", "_accented.ged")
    if not os.path.exists(copy):
        with open(path, encoding="latin-1", newline="") as src, \
                open(copy, "w", encoding="latin-1", newline="") as out:
            for line in src:
                if line.startswith("1 NAME") or line.startswith("2 PLAC"):
                    line = line.replace("e", "\xe2e", 2).replace("u", "\xe8u", 1)
                out.write(line)
    return copy


def settings(forms, modes, dates, sources):
    """Every setting: each form plain (mode "") and in each mode that
    applies to it, with each date form and source option."""
    for form in forms:
        for mode in [""] + [m for m in modes if form in MODES[m][1]]:
            for date in dates:
                for source in sources:
                    yield form, date, source, mode


def plain(form, date, source, mode):
    return form, date, source, ""


def args_of(form, date, source, mode):
    return ["-q", "-f", form, "-d", str(date)] + (["-s"] if source else []) + (MODES[mode][0] if mode else [])


def label(form, date, source, mode):
    return " ".join(["%s -d %d%s" % (form, date, " -s" if source else "")] + (MODES[mode][0] if mode else []))


def ratio(rate, floor):
    return "1/%.1f" % (floor / rate)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("converter")
    ap.add_argument("--old", help="a second binary (the one before a change), run in the same rounds")
    ap.add_argument("--sizes", default="100M,1G")
    ap.add_argument("--shapes", default="igi,mixed-lf,mixed-cr")
    ap.add_argument("--forms", default="text,comma,dbf")
    ap.add_argument("--modes", default="utf8,csv,csv-utf8",
                    help="modes for modern readers (%s), or an empty list for none" % ",".join(MODES))
    ap.add_argument("--dates", default="0,1,2")
    ap.add_argument("--sources", default="0,1")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--cpu", help="pin the runs: one CPU for all, or a list (the floors on its first)")
    ap.add_argument("--accented", action="store_true", help="ANSEL accents in every name and place of the igi file")
    ap.add_argument("--progress", action="store_true", help="also time the text form with its bar on a terminal")
    ap.add_argument("--bar-pairs", type=int, default=3, help="runs with and without the bar in every round")
    ap.add_argument("--prefault", action="store_true",
                    help="bring the pages each run writes into memory first (untimed)")
    ap.add_argument("--untimed-old", action="store_true", help="use --old only to compare the outputs")
    ap.add_argument("--one-cpu", action="store_true",
                    help="with --cpu A,B: also run every setting held to A alone, in the same rounds")
    ap.add_argument("--dir", default="/dev/shm/kwbench")
    ap.add_argument("--markdown", action="store_true")
    a = ap.parse_args()
    converter = os.path.abspath(a.converter)
    old = os.path.abspath(a.old) if a.old else None
    forms = a.forms.split(",")
    modes = [m for m in a.modes.split(",") if m]
    for name in [s for s in a.shapes.split(",") if s not in SHAPES] + [m for m in modes if m not in MODES]:
        ap.error("no shape or mode '%s'" % name)
    dates = [int(d) for d in a.dates.split(",")]
    sources = [int(s) for s in a.sources.split(",")]
    if a.cpu is not None:
        cpus = [int(c) for c in a.cpu.split(",")]
        os.sched_setaffinity(0, set(cpus))
        FLOOR_CPUS.update({cpus[0]})
        CONVERTER_CPUS.update(cpus)
    os.makedirs(a.dir, exist_ok=True)
    out = os.path.join(a.dir, "out")
    failed = []
    rows = []  # (input, size, setting, seconds, MB/s, vs wc, vs cat, rss, old vs wc, vs plain)
    floors = []  # (shape, size, wc MB/s, cat MB/s, copy MB/s)
    rss_seen = {}
    summary = {}  # "new" / "old": (kind, x copy on two CPUs, x copy on one, CPU 2/1, switches per 100 MB)

    for kind in a.shapes.split(","):
        gen, extension, least = SHAPES[kind]
        shape = "igi+acc" if a.accented and kind == "igi" else kind
        for size in a.sizes.split(","):
            path = os.path.join(a.dir, "%s_%s.%s" % (kind, size, extension))
            if not os.path.exists(path):
                subprocess.run(["/usr/bin/python3", os.path.join(HERE, gen[0]), size, path] + gen[1:], check=True)
            if shape != kind:
                path = accented(path)
            megabytes = os.path.getsize(path) / 1e6
            with open(path, "rb") as f:
                while f.read(MIB):
                    pass
            cases = list(settings(forms, modes, dates, sources))
            times = {k: [] for k in ["wc", "cat", "copy"] +
                     [(w,) + c for w in ("new", "old", "one", "oldone") for c in cases]}
            usage = {k: [] for k in [(w,) + c for w in ("new", "one", "old", "oldone") for c in cases]}  # (cpu s, switches)
            rss = {}  # peak RSS in KiB per setting
            out_size = {}  # bytes of each setting's output
            bar = {"bar": [], "quiet": []}
            for c in cases:
                # The peak RSS, and with --old byte for byte the same output,
                # once per setting.
                if os.path.exists(out):
                    os.unlink(out)
                rss[c] = peak_rss([converter] + args_of(*c) + ["-o", out, path])
                out_size[c] = os.path.getsize(out)
                if old:
                    subprocess.run([old] + args_of(*c) + ["-o", out + ".old", path], check=True)
                    if subprocess.run(["cmp", "-s", out, out + ".old"]).returncode != 0:
                        failed.append("%s %s %s: output differs from the old binary's" % (shape, size, label(*c)))
                    os.unlink(out + ".old")
            for _ in range(a.runs):
                times["wc"].append(run(["wc", "-l", path], preexec=pin_floor))
                times["cat"].append(run(["cat", path], preexec=pin_floor))
                if os.path.exists(out):
                    os.unlink(out)
                if a.prefault:
                    prefault(a.dir, os.path.getsize(path))
                times["copy"].append(run_copy(path, out))
                for c in cases:
                    # Held to one CPU too with --one-cpu, the build before
                    # as well when it is timed, so that its figures come
                    # from the same rounds.
                    timed = old if not a.untimed_old else None
                    runs = [("new", converter, pin_converter), ("old", timed, pin_converter)]
                    if a.one_cpu:
                        runs += [("one", converter, pin_one), ("oldone", timed, pin_one)]
                    for who, binary, pin in runs:
                        if binary is None:
                            continue
                        if os.path.exists(out):
                            os.unlink(out)
                        if a.prefault:
                            prefault(a.dir, out_size[c])
                        times[(who,) + c].append(run([binary] + args_of(*c) + ["-o", out, path], remove=out,
                                                     preexec=pin))
                        usage[(who,) + c].append((LAST_USAGE["cpu"], LAST_USAGE["switches"]))
                for _ in range(a.bar_pairs if a.progress else 0):
                    # In turns first and second: freeing the previous
                    # output's pages may spill over into the next run.
                    pair = [("bar", True), ("quiet", False)]
                    for key, tty in pair if len(bar["bar"]) % 2 == 0 else reversed(pair):
                        cmd = [converter] + ([] if tty else ["-q"]) + ["-f", "text", "-o", out, path]
                        if os.path.exists(out):
                            os.unlink(out)
                        if a.prefault:
                            prefault(a.dir, out_size.get(("text", 0, 0, ""), os.path.getsize(path)))
                        bar[key].append(run_forked(cmd, out, tty))
            if os.path.exists(out):
                os.unlink(out)
            wc_rate = megabytes / statistics.median(times["wc"])
            cat_rate = megabytes / statistics.median(times["cat"])
            copy_rate = megabytes / statistics.median(times["copy"])
            floors.append((shape, size, wc_rate, cat_rate, copy_rate))
            for c in cases:
                seconds = statistics.median(times[("new",) + c])
                rate = megabytes / seconds
                old_times = times[("old",) + c]
                old_ratio = ratio(megabytes / statistics.median(old_times), wc_rate) if old_times else ""
                vs_plain = seconds / statistics.median(times[("new",) + plain(*c)]) if c[3] else None
                # As multiples of the copy's time, and per 100 MB of input:
                # the CPU time of all the threads and the context switches.
                copy_seconds = statistics.median(times["copy"])
                per100 = 100 / megabytes
                cpu = statistics.median(u[0] for u in usage[("new",) + c])
                switches = statistics.median(u[1] for u in usage[("new",) + c])
                one_times = times[("one",) + c]
                one_seconds = statistics.median(one_times) if one_times else None
                one_cpu = statistics.median(u[0] for u in usage[("one",) + c]) if one_times else None
                if a.one_cpu and not vs_plain:
                    for who, two, one in (("new", "new", "one"), ("old", "old", "oldone")):
                        if times[(two,) + c] and times[(one,) + c]:
                            summary.setdefault(who, []).append((
                                kind, statistics.median(times[(two,) + c]) / copy_seconds,
                                statistics.median(times[(one,) + c]) / copy_seconds,
                                statistics.median(u[0] for u in usage[(two,) + c]) /
                                statistics.median(u[0] for u in usage[(one,) + c]),
                                statistics.median(u[1] for u in usage[(two,) + c]) * per100))
                rows.append((shape, size, label(*c), seconds, rate, ratio(rate, wc_rate), ratio(rate, cat_rate),
                             rss[c] / 1024, old_ratio, "x%.2f" % vs_plain if vs_plain else "",
                             ratio(rate, copy_rate), seconds / copy_seconds,
                             one_seconds / copy_seconds if one_times else None, cpu * per100,
                             cpu / one_cpu if one_times else None, switches * per100, one_seconds))
                if a.one_cpu and not vs_plain:
                    limit2, limit1 = (2.0, 2.0) if kind == "report" else (1.5, 2.0)
                    name = "%s %s %s" % (shape, size, label(*c))
                    if seconds / copy_seconds > limit2:
                        failed.append("%s: %.2f times the copy's time on %d CPUs (at most %.1f)" %
                                      (name, seconds / copy_seconds, len(CONVERTER_CPUS), limit2))
                    if one_seconds / copy_seconds > limit1:
                        failed.append("%s: %.2f times the copy's time on one CPU (at most %.1f)" %
                                      (name, one_seconds / copy_seconds, limit1))
                    if cpu > 1.1 * one_cpu:
                        failed.append("%s: CPU time %.2f times that on one CPU (at most 1.1)" % (name, cpu / one_cpu))
                    if switches * per100 >= 100:
                        failed.append("%s: %.0f context switches per 100 MB" % (name, switches * per100))
                    if os.path.getsize(path) < THREAD_FLOOR:
                        # One thread on either: the same run, within what runs swing by.
                        if seconds > 1.05 * one_seconds:
                            failed.append("%s: slower than on one CPU (%.3f s against %.3f s)" %
                                          (name, seconds, one_seconds))
                    elif seconds >= one_seconds:
                        failed.append("%s: no faster than on one CPU (%.3f s against %.3f s)" %
                                      (name, seconds, one_seconds))
                rss_seen.setdefault((shape, c, os.path.getsize(path) >= THREAD_FLOOR), []).append(rss[c])
                if vs_plain and vs_plain > MODE_LIMIT:
                    failed.append("%s %s %s: %.2f times the time of %s" %
                                  (shape, size, label(*c), vs_plain, label(*plain(*c))))
                if not vs_plain and rate < wc_rate / least:
                    failed.append("%s %s %s: %.0f MB/s is below 1/%d of wc -l (%.0f MB/s)" %
                                  (shape, size, label(*c), rate, least, wc_rate))
                if rss[c] >= 10 * 1024:
                    failed.append("%s %s %s: peak RSS %.2f MiB" % (shape, size, label(*c), rss[c] / 1024))
            if a.progress:
                cost = statistics.median(bar["bar"]) / statistics.median(bar["quiet"]) - 1
                print("%s %s: the progress bar on a terminal costs %+.1f%% over -q" % (shape, size, 100 * cost))
                if cost >= 0.02:
                    failed.append("%s %s: the progress bar costs %.1f%%" % (shape, size, 100 * cost))

    for (shape, c, threaded), values in rss_seen.items():
        if max(values) - min(values) > 1024:
            failed.append("%s %s: peak RSS differs by %.2f MiB between sizes %s 16 MiB" %
                          (shape, label(*c), (max(values) - min(values)) / 1024, "from" if threaded else "below"))

    timed_old = bool(old) and not a.untimed_old
    for shape, size, w, c, cp in floors:
        print("%s %s: wc -l %.0f MB/s, cat %.0f MB/s, copy %.0f MB/s" % (shape, size, w, c, cp))
    width = max([len("setting")] + [len(r[2]) for r in rows])
    print("%-9s %-5s %-*s %8s %8s %9s %9s %9s %9s %8s %7s %7s %8s %7s %7s%s" % (
        "input", "size", width, "setting", "seconds", "MB/s", "vs wc -l", "vs cat", "vs copy", "peak RSS",
        "vs plain", "x copy", "1 CPU", "CPU s", "CPU 2/1", "ctx", "  before" if timed_old else ""))
    for r in rows:
        print("%-9s %-5s %-*s %8.3f %8.1f %9s %9s %9s %5.2f MiB %8s %7s %7s %8.3f %7s %7.0f%s" % (
            r[0], r[1], width, r[2], r[3], r[4], r[5], r[6], r[10], r[7], r[9], "x%.2f" % r[11],
            "x%.2f" % r[12] if r[12] is not None else "", r[13], "%.2f" % r[14] if r[14] is not None else "",
            r[15], ("  " + r[8]) if timed_old else ""))
    print("(x copy: the time as a multiple of the copy's; 1 CPU: the same held to one CPU; CPU s and ctx: "
          "CPU time of all threads and context switches per 100 MB of input; CPU 2/1: CPU time against "
          "that held to one CPU)")
    # Every plain setting against the targets, for this build and (timed
    # with --one-cpu) the build before in the same rounds.
    for who in ("new", "old"):
        got = summary.get(who)
        if not got:
            continue
        two = [g[1] for g in got]
        within2 = sum(g[1] <= (2.0 if g[0] == "report" else 1.5) for g in got)
        print("%s: %d plain settings; two CPUs x%.2f median, %d within the limit (1.5, reports 2); "
              "one CPU x%.2f median, %d within 2; CPU 2/1 %.2f median, %d within 1.1; "
              "context switches per 100 MB at most %.0f" % (
                  "this build" if who == "new" else "the build before", len(got), statistics.median(two),
                  within2, statistics.median(g[2] for g in got), sum(g[2] <= 2.0 for g in got),
                  statistics.median(g[3] for g in got), sum(g[3] <= 1.1 for g in got), max(g[4] for g in got)))
    if a.markdown:
        inputs = ["%s %s" % (f[0], f[1]) for f in floors]
        print()
        print("| setting | " + " | ".join(inputs) + " |")
        print("|---" * (len(inputs) + 1) + "|")
        print("| floors: `wc -l`, `cat`; copy | " +
              " | ".join("%.0f, %.0f; %.0f MB/s" % (f[2], f[3], f[4]) for f in floors) + " |")
        cells = {}
        for r in rows:
            cells.setdefault(r[2], {})["%s %s" % (r[0], r[1])] = r
        for setting, by_input in cells.items():
            cell = [", ".join(x for x in (by_input[i][5], by_input[i][10], by_input[i][9]) if x) +
                    ("; " + by_input[i][8] if timed_old and by_input[i][8] else "") for i in inputs]
            print("| %s | " % setting + " | ".join(cell) + " |")
        print("| peak RSS, largest | " + " | ".join(
            "%.1f MiB" % max(r[7] for r in rows if "%s %s" % (r[0], r[1]) == i) for i in inputs) + " |")
    print("\n".join(["targets met"] if not failed else ["TARGET MISSED: " + f for f in failed]))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
