#!/usr/bin/python3
"""Speed and memory of kinweft-convert on large synthetic IGI GEDCOM files or
IGI text reports.

    convert_bench.py KINWEFT_CONVERT [--input gedcom|report] [--sizes 10M,100M] [--with-1g] [--runs 5]
                     [--cpu N] [--dir DIR]

For each size a file is generated once (bench/gen_igi_gedcom.py, or with
--input report bench/gen_igi_report.py) in DIR
(default: $TMPDIR or /tmp, under kwbench/), read once so that it is cached,
then `wc -l` and kinweft-convert in each output form (text, comma, dbf) run
on it, round after round (RUNS rounds, each running all four once), keeping
the fastest of each. With --cpu every run is pinned to that CPU (taskset),
so that runs on a busy machine are not moved between CPUs. The previous
run's output is removed before each run, untimed: freeing its pages would
otherwise be charged to the next run. Printed per run: seconds, MB/s, the
ratio to the throughput of `wc -l` on the same file, the user and system CPU
seconds of that fastest run, and the peak RSS reported by /usr/bin/time -v.
Targets: a ratio of at least 1/20 in every form, peak RSS under 10 MiB, and
the same peak RSS (within 1 MiB) for the smallest and largest file.

The modes for modern readers run the same way (MODES below); on each file
`--utf8` and `--csv` take at most 1.5 times the time of their plain form.
With --accented every name and place of the generated file gets ANSEL
accents (the worst case for --utf8, which passes plain ASCII values through).
"""
import argparse
import os
import re
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
MIB = 1 << 20
# The modes for modern readers: name, the plain form they are measured
# against, and their options.
MODES = (("text-u", "text", ["-f", "text", "--utf8"]), ("comma-u", "comma", ["-f", "comma", "--utf8"]),
         ("csv", "comma", ["--csv"]), ("csv-u", "comma", ["--csv", "--utf8"]))
MODE_LIMIT = 1.5


def timed(cmd, cpu=None, remove=None):
    """Runs cmd under /usr/bin/time -v (pinned to `cpu` when given), after
    removing the file `remove`; returns (seconds, user, system, peak RSS in KiB)."""
    if remove and os.path.exists(remove):
        os.unlink(remove)
    pin = ["taskset", "-c", str(cpu)] if cpu is not None else []
    start = time.perf_counter()
    done = subprocess.run(pin + ["/usr/bin/time", "-v"] + cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    err = done.stderr.decode("utf-8", "replace")
    if done.returncode != 0:
        sys.exit("failed (%d): %s\n%s" % (done.returncode, " ".join(cmd), err))
    rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", err).group(1))
    user = float(re.search(r"User time \(seconds\): ([0-9.]+)", err).group(1))
    system = float(re.search(r"System time \(seconds\): ([0-9.]+)", err).group(1))
    return elapsed, user, system, rss


def accented(path):
    """A copy of the file with an acute accent (ANSEL 0xE2, before its letter)
    on the first two e's and a diaeresis (0xE8) on the first u of every NAME
    and PLAC value."""
    copy = path.replace(".ged", "_accented.ged")
    if not os.path.exists(copy):
        with open(path, "rb") as src, open(copy, "wb") as out:
            for line in src:
                if line.startswith(b"1 NAME") or line.startswith(b"2 PLAC"):
                    line = line.replace(b"e", b"\xe2e", 2).replace(b"u", b"\xe8u", 1)
                out.write(line)
    return copy


def best_of(results):
    """The fastest run's figures, with the largest peak RSS of all runs."""
    fastest = min(results, key=lambda r: r[0])
    return fastest[0], fastest[1], fastest[2], max(r[3] for r in results)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("converter")
    ap.add_argument("--input", choices=("gedcom", "report"), default="gedcom",
                    help="GEDCOM files (default) or 132-column text reports")
    ap.add_argument("--sizes", default="10M,100M")
    ap.add_argument("--with-1g", action="store_true", help="add a 1 GB file (about 1 GB of disk, a few minutes)")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--cpu", type=int, help="pin every run to this CPU")
    ap.add_argument("--accented", action="store_true", help="ANSEL accents in every name and place")
    ap.add_argument("--dir", default=os.path.join(os.environ.get("TMPDIR", "/tmp"), "kwbench"))
    args = ap.parse_args()
    sizes = args.sizes.split(",") + (["1G"] if args.with_1g else [])
    os.makedirs(args.dir, exist_ok=True)
    out = os.path.join(args.dir, "out")
    forms = ("text", "comma", "dbf")

    print("%-6s %-6s %9s %9s %10s %7s %7s %10s" % ("size", "form", "seconds", "MB/s", "vs wc -l", "user", "sys",
                                                   "peak RSS"))
    rss_by_size = {}
    failed = []
    for size in sizes:
        kind, generator = {"gedcom": ("ged", "gen_igi_gedcom.py"), "report": ("txt", "gen_igi_report.py")}[args.input]
        path = os.path.join(args.dir, "igi_%s.%s" % (size, kind))
        if not os.path.exists(path):
            subprocess.run(["/usr/bin/python3", os.path.join(HERE, generator), size, path], check=True)
        if args.accented:
            path = accented(path)
        megabytes = os.path.getsize(path) / 1e6
        with open(path, "rb") as f:
            while f.read(MIB):
                pass
        runs = {name: [] for name in ("wc -l",) + forms + tuple(m[0] for m in MODES)}
        for _ in range(args.runs):
            runs["wc -l"].append(timed(["wc", "-l", path], args.cpu))
            for form in forms:
                runs[form].append(timed([args.converter, "-q", "-f", form, "-o", out, path], args.cpu, remove=out))
            for name, _, options in MODES:
                runs[name].append(timed([args.converter, "-q", *options, "-o", out, path], args.cpu, remove=out))
        wc_seconds, wc_user, wc_sys, wc_rss = best_of(runs["wc -l"])
        wc_rate = megabytes / wc_seconds
        print("%-6s %-6s %9.3f %9.1f %10s %7.2f %7.2f %6.2f MiB" % (size, "wc -l", wc_seconds, wc_rate, "1", wc_user,
                                                                    wc_sys, wc_rss / 1024))
        for form in forms:
            seconds, user, system, rss = best_of(runs[form])
            rate = megabytes / seconds
            ratio = rate / wc_rate
            rss_by_size.setdefault(size, []).append(rss)
            print("%-6s %-6s %9.3f %9.1f %10s %7.2f %7.2f %6.2f MiB" % (size, form, seconds, rate,
                                                                        "1/%.1f" % (1 / ratio), user, system,
                                                                        rss / 1024))
            if ratio < 1 / 20:
                failed.append("%s %s: %.1f MB/s is below 1/20 of wc -l" % (size, form, rate))
            if rss >= 10 * 1024:
                failed.append("%s %s: peak RSS %.2f MiB is not under 10 MiB" % (size, form, rss / 1024))
        for name, plain, _ in MODES:
            seconds, user, system, rss = best_of(runs[name])
            times = seconds / best_of(runs[plain])[0]
            print("%-6s %-7s %8.3f %9.1f %10s %7.2f %7.2f %6.2f MiB" % (size, name, seconds, megabytes / seconds,
                                                                        "x%.2f %s" % (times, plain), user, system,
                                                                        rss / 1024))
            if times > MODE_LIMIT:
                failed.append("%s %s: %.2f times the time of %s" % (size, name, times, plain))
        if os.path.exists(out):
            os.unlink(out)
    small, large = sizes[0], sizes[-1]
    for i, form in enumerate(forms):
        spread = abs(rss_by_size[large][i] - rss_by_size[small][i]) / 1024
        print("peak RSS %s vs %s, %s: %+.2f MiB" % (small, large, form, spread))
        if spread > 1:
            failed.append("%s: peak RSS differs by %.2f MiB between %s and %s" % (form, spread, small, large))
    print("\n".join(["targets met"] if not failed else ["TARGET MISSED: " + f for f in failed]))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
