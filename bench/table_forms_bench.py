#!/usr/bin/python3
"""Time and memory of the workbook and database forms, as multiples of the
comma form's time on the same file in the same rounds.

    table_forms_bench.py KINWEFT_CONVERT [--sizes 10M,100M,1G] [--shapes igi,mixed-lf]
                         [--forms xlsx,sqlite] [--dates 0] [--sources 0,1] [--runs 5]
                         [--cpu N[,M]] [--dir DIR] [--markdown]

For each shape and size an input is generated once in DIR (default
/dev/shm/kwtables, a tmpfs; the generators of convert_bench.py) and read
once so that it is cached. Then, round after round, `wc -l FILE`, the comma
form (`-f comma`, and `--csv --utf8`, whose values the table forms hold)
and each table form run once each, interleaved, with every date form and
source option asked for; the output of the run before is removed first,
untimed. TMPDIR is DIR, so that the workbook's sheets are put together on
the same tmpfs as the output. The peak RSS of each setting comes from one
more run under /usr/bin/time. The machine's load (the one-minute load
average) is read before the first round and after each, and printed with
the input's figures: on a shared machine they are worth what the load
lets them be.

Each figure is the median of the rounds. Targets checked: the database at
most 3 times the time of the comma form of the same settings, the workbook
at most 6 times; the peak RSS of every table form under 32 MiB, and within
1 MiB from the smallest to the largest file of a shape. The exit status is
1 when one is missed. --markdown also prints a table: a row per setting, a
column per input, each cell the multiple of the comma form's time (and of
the --csv --utf8 form's), with the peak RSS.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
MIB = 1 << 20
SHAPES = {
    "igi": (["gen_igi_gedcom.py"], "ged"),
    "mixed-lf": (["gen_mixed_gedcom.py", "--eol", "lf"], "ged"),
    "mixed-cr": (["gen_mixed_gedcom.py", "--eol", "cr"], "ged"),
    "report": (["gen_igi_report.py"], "txt"),
}
# Each table form's limit, as a multiple of the comma form's time.
LIMITS = {"sqlite": 3.0, "xlsx": 6.0}
RSS_LIMIT_KIB = 32 * 1024
CPUS = set()


def pin():
    if CPUS:
        os.sched_setaffinity(0, CPUS)


def run(cmd, remove=None):
    if remove and os.path.exists(remove):
        os.unlink(remove)
    start = time.perf_counter()
    done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=pin)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit("failed (%d): %s" % (done.returncode, " ".join(cmd)))
    return elapsed


def peak_rss(cmd, remove):
    if os.path.exists(remove):
        os.unlink(remove)
    report = remove + ".rss"
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + cmd, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, preexec_fn=pin)
    with open(report) as f:
        kib = int(f.read().split()[-1])
    os.unlink(report)
    return kib


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("converter")
    ap.add_argument("--sizes", default="10M,100M,1G")
    ap.add_argument("--shapes", default="igi,mixed-lf")
    ap.add_argument("--forms", default="sqlite,xlsx")
    ap.add_argument("--dates", default="0")
    ap.add_argument("--sources", default="0,1")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--cpu", help="pin every run to these CPUs (a list)")
    ap.add_argument("--dir", default="/dev/shm/kwtables")
    ap.add_argument("--markdown", action="store_true")
    a = ap.parse_args()
    converter = os.path.abspath(a.converter)
    forms = a.forms.split(",")
    for name in [s for s in a.shapes.split(",") if s not in SHAPES] + [f for f in forms if f not in LIMITS]:
        ap.error("no shape or form '%s'" % name)
    if a.cpu:
        CPUS.update(int(c) for c in a.cpu.split(","))
        os.sched_setaffinity(0, CPUS)
    os.makedirs(a.dir, exist_ok=True)
    os.environ["TMPDIR"] = a.dir
    out = os.path.join(a.dir, "out")
    settings = [(d, s) for d in (int(x) for x in a.dates.split(",")) for s in (int(x) for x in a.sources.split(","))]
    kinds = ["comma", "csv-utf8"] + forms

    def args_of(kind, date, source):
        form = {"csv-utf8": ["-f", "comma", "--csv", "--utf8"]}.get(kind, ["-f", kind])
        return [converter, "-q"] + form + ["-d", str(date)] + (["-s"] if source else []) + ["-o", out]

    failed, rows, floors, rss_seen, loads = [], [], [], {}, {}
    for shape in a.shapes.split(","):
        gen, extension = SHAPES[shape]
        for size in a.sizes.split(","):
            path = os.path.join(a.dir, "%s_%s.%s" % (shape, size, extension))
            if not os.path.exists(path):
                subprocess.run(["/usr/bin/python3", os.path.join(HERE, gen[0]), size, path] + gen[1:], check=True)
            megabytes = os.path.getsize(path) / 1e6
            with open(path, "rb") as f:
                while f.read(MIB):
                    pass
            cases = [(k, d, s) for d, s in settings for k in kinds]
            times = {c: [] for c in cases}
            times["wc"] = []
            rss = {c: peak_rss(args_of(*c) + [path], out) for c in cases}
            seen = [os.getloadavg()[0]]
            for _ in range(a.runs):
                times["wc"].append(run(["wc", "-l", path]))
                for c in cases:
                    times[c].append(run(args_of(*c) + [path], remove=out))
                seen.append(os.getloadavg()[0])
            loads["%s %s" % (shape, size)] = (min(seen), max(seen))
            if os.path.exists(out):
                os.unlink(out)
            wc = statistics.median(times["wc"])
            floors.append((shape, size, megabytes / wc))
            for kind, d, s in cases:
                seconds = statistics.median(times[(kind, d, s)])
                comma = statistics.median(times[("comma", d, s)])
                csv_utf8 = statistics.median(times[("csv-utf8", d, s)])
                setting = "%s -d %d%s" % (kind, d, " -s" if s else "")
                kib = rss[(kind, d, s)]
                rows.append((shape, size, setting, seconds, megabytes / seconds, seconds / comma, seconds / csv_utf8,
                             kib / 1024, seconds / wc))
                if kind in LIMITS:
                    rss_seen.setdefault((shape, setting), []).append(kib)
                    if seconds / comma > LIMITS[kind]:
                        failed.append("%s %s %s: %.2f times the comma form's time (limit %.0f)" %
                                      (shape, size, setting, seconds / comma, LIMITS[kind]))
                    if kib >= RSS_LIMIT_KIB:
                        failed.append("%s %s %s: peak RSS %.1f MiB" % (shape, size, setting, kib / 1024))
    for (shape, setting), values in rss_seen.items():
        if max(values) - min(values) > 1024:
            failed.append("%s %s: peak RSS differs by %.2f MiB between sizes" %
                          (shape, setting, (max(values) - min(values)) / 1024))

    for shape, size, w in floors:
        low, high = loads["%s %s" % (shape, size)]
        print("%s %s: wc -l %.0f MB/s; load %.1f to %.1f" % (shape, size, w, low, high))
    print("%-9s %-5s %-16s %8s %8s %9s %12s %9s %9s" % ("input", "size", "setting", "seconds", "MB/s", "x comma",
                                                        "x csv-utf8", "x wc -l", "peak RSS"))
    for r in rows:
        print("%-9s %-5s %-16s %8.3f %8.1f %9.2f %12.2f %9.1f %5.1f MiB" % (r[0], r[1], r[2], r[3], r[4], r[5], r[6],
                                                                           r[8], r[7]))
    if a.markdown:
        inputs = ["%s %s" % (f[0], f[1]) for f in floors]
        print()
        print("| setting | " + " | ".join(inputs) + " |")
        print("|---" * (len(inputs) + 1) + "|")
        print("| load average | " + " | ".join("%.1f to %.1f" % loads[i] for i in inputs) + " |")
        cells = {}
        for r in rows:
            cells.setdefault(r[2], {})["%s %s" % (r[0], r[1])] = r
        for setting, by_input in cells.items():
            print("| %s | " % setting + " | ".join(
                "%.3f s, x%.2f, x%.2f; %.1f MiB" % (by_input[i][3], by_input[i][5], by_input[i][6], by_input[i][7])
                for i in inputs) + " |")
    print("\n".join(["targets met"] if not failed else ["TARGET MISSED: " + f for f in failed]))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
