#!/usr/bin/python3
"""Speed and memory of kinweft-convert on large synthetic IGI GEDCOM files.

    convert_bench.py KINWEFT_CONVERT [--sizes 10M,100M] [--with-1g] [--runs 3] [--dir DIR]

For each size a file is generated once (bench/gen_igi_gedcom.py) in DIR
(default: $TMPDIR or /tmp, under kwbench/), read once so that it is cached,
then `wc -l` and kinweft-convert in each output form (text, comma, dbf) run
on it in turn, each RUNS times, keeping the fastest. Printed per run: MB/s,
the ratio to the throughput of `wc -l` on the same file, and the peak RSS
reported by /usr/bin/time -v. Targets: a ratio of at least 1/20 in every
form, peak RSS under 10 MiB, and the same peak RSS (within 1 MiB) for the
smallest and largest file.
"""
import argparse
import os
import re
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
MIB = 1 << 20


def timed(cmd):
    """Runs cmd under /usr/bin/time -v; returns (seconds, peak RSS in KiB)."""
    start = time.perf_counter()
    done = subprocess.run(["/usr/bin/time", "-v"] + cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    err = done.stderr.decode("utf-8", "replace")
    if done.returncode != 0:
        sys.exit("failed (%d): %s\n%s" % (done.returncode, " ".join(cmd), err))
    rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", err).group(1))
    return elapsed, rss


def best(cmd, runs):
    results = [timed(cmd) for _ in range(runs)]
    return min(r[0] for r in results), max(r[1] for r in results)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("converter")
    ap.add_argument("--sizes", default="10M,100M")
    ap.add_argument("--with-1g", action="store_true", help="add a 1 GB file (about 1 GB of disk, a few minutes)")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--dir", default=os.path.join(os.environ.get("TMPDIR", "/tmp"), "kwbench"))
    args = ap.parse_args()
    sizes = args.sizes.split(",") + (["1G"] if args.with_1g else [])
    os.makedirs(args.dir, exist_ok=True)
    out = os.path.join(args.dir, "out")

    print("%-6s %-6s %9s %9s %10s %10s" % ("size", "form", "seconds", "MB/s", "vs wc -l", "peak RSS"))
    rss_by_size = {}
    failed = []
    for size in sizes:
        path = os.path.join(args.dir, "igi_%s.ged" % size)
        if not os.path.exists(path):
            subprocess.run(["/usr/bin/python3", os.path.join(HERE, "gen_igi_gedcom.py"), size, path], check=True)
        megabytes = os.path.getsize(path) / 1e6
        with open(path, "rb") as f:
            while f.read(MIB):
                pass
        wc_seconds, wc_rss = best(["wc", "-l", path], args.runs)
        wc_rate = megabytes / wc_seconds
        print("%-6s %-6s %9.3f %9.1f %10s %7.2f MiB" % (size, "wc -l", wc_seconds, wc_rate, "1", wc_rss / 1024))
        for form in ("text", "comma", "dbf"):
            seconds, rss = best([args.converter, "-q", "-f", form, "-o", out, path], args.runs)
            rate = megabytes / seconds
            ratio = rate / wc_rate
            rss_by_size.setdefault(size, []).append(rss)
            print("%-6s %-6s %9.3f %9.1f %10s %7.2f MiB" % (size, form, seconds, rate, "1/%.1f" % (1 / ratio),
                                                           rss / 1024))
            if ratio < 1 / 20:
                failed.append("%s %s: %.1f MB/s is below 1/20 of wc -l" % (size, form, rate))
            if rss >= 10 * 1024:
                failed.append("%s %s: peak RSS %.2f MiB is not under 10 MiB" % (size, form, rss / 1024))
        if os.path.exists(out):
            os.unlink(out)
    small, large = sizes[0], sizes[-1]
    for i, form in enumerate(("text", "comma", "dbf")):
        spread = abs(rss_by_size[large][i] - rss_by_size[small][i]) / 1024
        print("peak RSS %s vs %s, %s: %+.2f MiB" % (small, large, form, spread))
        if spread > 1:
            failed.append("%s: peak RSS differs by %.2f MiB between %s and %s" % (form, spread, small, large))
    print("\n".join(["targets met"] if not failed else ["TARGET MISSED: " + f for f in failed]))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
