#!/usr/bin/python3
"""Opens kinweft-convert's outputs for modern readers with the readers people
use, and checks that every value read back equals the value of the formatted
text output (--utf8) for the same inputs, accents included, and that the row
counts agree. Then records, one assertion each, what the same readers make of
the default outputs, so that a change in either is seen.

    modern_readers.py KINWEFT_CONVERT SOURCE_DIR WORK_DIR

PGHOST, PGUSER and PGDATABASE name the PostgreSQL server to load into.
"""
import csv
import datetime
import glob
import io
import os
import re
import signal
import subprocess
import sys

import dbfread
import pandas

exe, src, work = sys.argv[1:4]
# Stopped from outside: the reader running now is ended with us.
signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
fixtures = os.path.join(src, "tests", "batch", "fixtures")
INPUTS = sorted(glob.glob(os.path.join(fixtures, "ACCENTS_*.GED"))) + [
    os.path.join(src, "examples", "MULLER.GED"), os.path.join(src, "examples", "LOIRE.TXT"),
    os.path.join(src, "tests", "output", "fixtures", "FAMILY.GED")]

failures = []


def check(what, got, expected):
    if got != expected:
        failures.append("%s: got %r, expected %r" % (what, got, expected))


def run(args, **kw):
    return subprocess.run(args, capture_output=True, **kw)


def convert(*options, out):
    done = run([exe, "-q", *options, "-o", out, *INPUTS])
    check("exit status of %s" % " ".join(options), done.returncode, 0)
    return out


# The formatted line's templates, as the writer declares them: event; sex,
# surname, given names; parents; spouse; the date of each form; church,
# parish; county, country; relative; source. "\\...\\" is a field as wide as
# it is, "!" a field one wide, anything else literal.
_declared = open(os.path.join(src, "src", "output", "line_layout.h")).read()
_declared = _declared[_declared.index("kFormattedLineTemplates = {"):]
_t = re.findall(r'R"\((.*?)\)"', _declared)[:11]
TEMPLATES = {"front": _t[0:4], 0: [_t[4]], 1: [_t[5]], 2: [_t[6]], "back": _t[7:10], "source": [_t[10]]}


def fields_of(t):
    out, i = [], 0
    while i < len(t):
        if t[i] == "!":
            out.append((i, 1))
        elif t[i] == "\\":
            close = t.index("\\", i + 1)
            out.append((i, close - i + 1))
            i = close
        i += 1
    return out


def layout(date_form, source):
    """(start, width) of each value on the text line."""
    columns, at = [], 0
    for t in TEMPLATES["front"] + TEMPLATES[date_form] + TEMPLATES["back"] + (TEMPLATES["source"] if source else []):
        columns += [(at + start, width) for start, width in fields_of(t)]
        at += len(t)
    return columns


def text_rows(date_form, source):
    path = convert("--utf8", "-d", str(date_form), *(["-s"] if source else []),
                   out=os.path.join(work, "text_d%d.txt" % date_form))
    raw = open(path, "rb").read()
    rows = []
    for line in raw.decode("utf-8").split("\r\n")[:-1]:
        rows.append([line[s:s + w].strip() for s, w in layout(date_form, source)])
    return rows


TEXT = {form: text_rows(form, True) for form in (0, 1, 2)}
COUNT = len(TEXT[0])
check("text rows", COUNT > 20, True)
NAMES = ["EVENT", "SEX", "SURNAME", "FIRSTNAME", "FATHER", "MOTHER", "SPOUSE", "DAY", "MONTH", "YEAR", "CHURCH",
         "PARISH", "COUNTY", "COUNTRY", "RELATIVE", "SOURCE"]
NAMES_D2 = NAMES[:7] + ["DATE"] + NAMES[10:]
N2 = len(NAMES_D2)
TEXT_WIDTHS = {form: [w for _, w in layout(form, True)] for form in (0, 1, 2)}


def in_1252(values):
    """Values as a Windows-1252 table holds them: other characters are "?"."""
    return [v.encode("cp1252", "replace").decode("cp1252") for v in values]


def same_as_text(label, rows, date_form, dates=None, table=False):
    """Rows of strings (field order of the DBF layout) against the text."""
    check(label + " row count", len(rows), COUNT)
    for n, (got, want) in enumerate(zip(rows, TEXT[date_form])):
        if table:
            want = in_1252(want)
        got = [g[:w].strip() for g, w in zip(got, TEXT_WIDTHS[date_form])]
        if dates is not None:
            got = dates(n, got)
        check("%s row %d" % (label, n + 1), got, want)


def whole(yyyymmdd):
    try:
        datetime.datetime.strptime(yyyymmdd, "%Y%m%d")
        return yyyymmdd[:4] != "0000"
    except ValueError:
        return False


# --- csv (Python) and pandas on --csv --utf8
csv_path = convert("--csv", "--utf8", "-s", out=os.path.join(work, "modern.csv"))
with open(csv_path, encoding="utf-8", newline="") as f:
    rows = list(csv.reader(f))
check("csv header", rows[0], NAMES)
check("csv line ends", open(csv_path, "rb").read().count(b"\r\n"), COUNT + 1)
same_as_text("csv", rows[1:], 0)
frame = pandas.read_csv(csv_path, dtype=str, keep_default_na=False)
check("pandas columns", list(frame.columns), NAMES)
same_as_text("pandas", frame.values.tolist(), 0)

# --- Python csv on the plain comma form in UTF-8 (--utf8 without --csv): the
# same values, except where an inner quote runs a value into the next
comma_path = convert("-f", "comma", "--utf8", "-s", out=os.path.join(work, "utf8.csv"))
with open(comma_path, encoding="utf-8", newline="") as f:
    rows = list(csv.reader(f))
check("utf8 comma row count", len(rows), COUNT)
quoted = [n for n, t in enumerate(TEXT[0]) if any('"' in v for v in t)]
check("utf8 comma rows with inner quotes", len(quoted) > 0, True)
for n, (got, want) in enumerate(zip(rows, TEXT[0])):
    if n not in quoted:
        check("utf8 comma row %d" % (n + 1), [g[:w].strip() for g, w in zip(got, TEXT_WIDTHS[0])], want)

# --- dbfread on --utf8 --strict-dates DBF, date form 2
dbf_path = convert("-f", "dbf", "-d", "2", "-s", "--utf8", "--strict-dates", out=os.path.join(work, "MODERN.DBF"))
check("code page file", open(os.path.join(work, "MODERN.CPG"), "rb").read().strip(), b"1252")
table = dbfread.DBF(dbf_path)  # its encoding from the header's code page byte
check("dbfread encoding", table.encoding, "cp1252")
check("dbfread header date", table.date.year, datetime.date.today().year)
check("dbview header date", run(["dbview", "-i", "-e", "-o", "-r", dbf_path]).stdout.decode("latin-1").count(
    "/%d\n" % datetime.date.today().year), 1)
check("dbfread fields", [f.name for f in table.fields], NAMES_D2 + ["DATETEXT"])
records = list(table)


def strict_dates(label, text_d1):
    """The D field's value as YYYYMMDD (or "") and DATETEXT against the text."""
    def fix(n, got):
        want_text = TEXT[2][n][7]
        check("%s row %d D field" % (label, n + 1), got[7], want_text if whole(want_text) else "")
        got[7] = want_text
        return got
    return fix


def dbf_rows(records):
    rows, datetexts = [], []
    for r in records:
        d = r["DATE"]
        values = [r[k] for k in NAMES_D2]
        values[7] = d.strftime("%Y%m%d") if d else ""
        rows.append(values)
        datetexts.append(r["DATETEXT"].strip())
    return rows, datetexts


rows, datetexts = dbf_rows(records)
same_as_text("dbfread", rows, 2, strict_dates("dbfread", True), table=True)
check("dbfread DATETEXT", datetexts, [t[7] for t in TEXT[1]])
check("dbfread partial dates are empty", sum(1 for r in records if r["DATE"] is None) > 3, True)

# --- GDAL: ogr2ogr -f CSV
gdal_out = os.path.join(work, "gdal.csv")
done = run(["ogr2ogr", "-f", "CSV", gdal_out, dbf_path])
check("ogr2ogr exit status", done.returncode, 0)
with open(gdal_out, encoding="utf-8", newline="") as f:
    rows = list(csv.reader(f))
check("gdal header", rows[0], NAMES_D2 + ["DATETEXT"])
for r in rows[1:]:
    r[7] = r[7].replace("/", "").replace("-", "")
same_as_text("gdal", [r[:N2] for r in rows[1:]], 2, strict_dates("gdal", True), table=True)
check("gdal DATETEXT", [r[N2].strip() for r in rows[1:]], [t[7] for t in TEXT[1]])

# --- LibreOffice Calc headless, the dBASE filter with its character set
lo_dir = os.path.join(work, "lo")
os.makedirs(lo_dir, exist_ok=True)
profile = "file://" + os.path.join(work, "lo-profile")


def soffice(infilter, path, outname):
    done = run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--infilter=" + infilter,
                "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1", "--outdir", lo_dir, path], timeout=240)
    check("soffice exit status for " + path, done.returncode, 0)
    out = os.path.join(lo_dir, os.path.splitext(os.path.basename(path))[0] + ".csv")
    with open(out, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f))
    os.rename(out, os.path.join(lo_dir, outname))
    return rows


rows = soffice("dBase:ANSI", dbf_path, "dbf.csv")
check("libreoffice dbf header", [h.split(",")[0] for h in rows[0]], NAMES_D2 + ["DATETEXT"])
# Calc shows a date in its own way: only whether the cell is empty is compared.
lo_rows = []
for n, r in enumerate(rows[1:]):
    check("libreoffice row %d D field empty" % (n + 1), r[7] == "", not whole(TEXT[2][n][7]) if n < COUNT else None)
    r[7] = TEXT[2][n][7] if n < COUNT else r[7]
    lo_rows.append(r[:N2])
same_as_text("libreoffice dbf", lo_rows, 2, table=True)
check("libreoffice DATETEXT", [r[N2].strip() for r in rows[1:]], [t[7] for t in TEXT[1]])
as_text = "/".join("%d/2" % (k + 1) for k in range(len(NAMES)))
rows = soffice("Text - txt - csv (StarCalc):44,34,76,1," + as_text, csv_path, "csv.csv")
check("libreoffice csv header", rows[0], NAMES)
same_as_text("libreoffice csv", rows[1:], 0)

# --- pgdbf into PostgreSQL
def psql(sql_input=None, *args):
    return run(["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", *args], input=sql_input)


done = run(["pgdbf", "-s", "cp1252", dbf_path])
check("pgdbf exit status", done.returncode, 0)
loaded = psql(done.stdout)
check("pgdbf load", (loaded.returncode, b"ERROR" in loaded.stderr), (0, False))
dumped = psql(None, "-c", r"\copy (select * from modern) to stdout with csv header")
check("psql copy", dumped.returncode, 0)
rows = list(csv.reader(io.StringIO(dumped.stdout.decode("utf-8"), newline="")))
check("postgresql header", [h.upper() for h in rows[0]], NAMES_D2 + ["DATETEXT"])
for r in rows[1:]:
    r[7] = r[7].replace("-", "")
same_as_text("postgresql", [r[:N2] for r in rows[1:]], 2, strict_dates("postgresql", True), table=True)
check("postgresql DATETEXT", [r[N2].strip() for r in rows[1:]], [t[7] for t in TEXT[1]])

# --- dbfread on a --utf8 table of date form 0
table = dbfread.DBF(convert("-f", "dbf", "-d", "0", "-s", "--utf8", out=os.path.join(work, "MODERN0.DBF")))
same_as_text("dbfread d0", [[r[k] for k in NAMES] for r in table], 0, table=True)

# --- the default outputs' known limits, one assertion each
plain_dbf = convert("-f", "dbf", "-d", "2", out=os.path.join(work, "PLAIN.DBF"))
plain_csv = convert("-f", "comma", out=os.path.join(work, "plain.csv"))
try:
    list(dbfread.DBF(plain_dbf))
    failures.append("dbfread now reads the default table (it stopped on its bytes or its partial dates)")
except (UnicodeDecodeError, ValueError):
    pass


def last_update(path):
    info = run(["dbview", "-i", "-e", "-o", "-r", path]).stdout.decode("latin-1")
    return re.search(r"Last update\s*:\s*(\S+)", info).group(1)


check("dbview: the default header's year", last_update(plain_dbf)[-4:], str(1900 + datetime.date.today().year % 100))
done = run(["pgdbf", plain_dbf])
loaded = psql(done.stdout)
check("pgdbf: the default table is not loaded", loaded.returncode != 0, True)
run(["ogr2ogr", "-f", "CSV", os.path.join(work, "plain_gdal.csv"), plain_dbf])
try:
    open(os.path.join(work, "plain_gdal.csv"), "rb").read().decode("utf-8")
    failures.append("GDAL now writes the default table's bytes as UTF-8")
except UnicodeDecodeError:
    pass
try:
    pandas.read_csv(plain_csv, dtype=str, header=None)
    failures.append("pandas now reads the default comma file without an encoding")
except UnicodeDecodeError:
    pass
with open(plain_csv, encoding="latin-1", newline="") as f:
    names = [r[3] for r in csv.reader(f)]
check("csv: an inner quote of the default comma file mangles the value", 'Sarah "Jack"' in names, False)
rows = soffice("Text - txt - csv (StarCalc):44,34,0,1", plain_csv, "plain.csv")
check("libreoffice: a value ending in a quote runs into the next ones in the default comma file",
      [r[3] for r in rows if r[2] == "TAYLOR"] == ['Sarah "Jack"'], False)

if failures:
    print("\n".join(failures[:60]))
    print("%d failures" % len(failures))
    sys.exit(1)
print("modern readers: %d rows checked with each reader" % COUNT)
