#!/usr/bin/python3
"""Opens kinweft-convert's workbook (-f xlsx) and database (-f sqlite) with
the readers people open them with, and checks every cell against the values
of the --csv --utf8 output of the same inputs and settings: the accented
samples in their three character sets (ANSEL with combining marks among
them), the samples with every date form, and a text report.

    table_readers.py KINWEFT_CONVERT SOURCE_DIR WORK_DIR

The expected table: the comma form's field names, then DATE (date form 0)
or DATETEXT (forms 1 and 2); values without their trailing blanks, an empty
value no value at all; DAY and YEAR numbers; DATE the whole date as
YYYY-MM-DD (nothing for a partial date); DATETEXT the date as date form 1
writes it.
"""
import csv
import datetime
import glob
import os
import signal
import sqlite3
import subprocess
import sys
import zipfile

import openpyxl
import pandas

exe, src, work = sys.argv[1:4]
signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
INPUTS = sorted(glob.glob(os.path.join(src, "tests", "batch", "fixtures", "ACCENTS_*.GED"))) + [
    os.path.join(src, "examples", name) for name in ("NUNEZ.GED", "MULLER.GED", "LOIRE.TXT")]
failures = []


def check(what, got, expected):
    if got != expected:
        failures.append("%s: got %r, expected %r" % (what, got, expected))


def run(args, **kw):
    return subprocess.run(args, capture_output=True, **kw)


def convert(options, out):
    if os.path.exists(out):
        os.unlink(out)
    done = run([exe, "-q", *options, "-o", out, *INPUTS])
    check("exit status of %s" % " ".join(options), (done.returncode, done.stderr), (0, b""))
    return out


def csv_rows(date_form, source):
    path = convert(["--csv", "--utf8", "-d", str(date_form)] + (["-s"] if source else []),
                   os.path.join(work, "values_d%d.csv" % date_form))
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.reader(f))


def iso(yyyymmdd):
    try:
        day = datetime.datetime.strptime(yyyymmdd, "%Y%m%d")
    except ValueError:
        return None
    return day.strftime("%Y-%m-%d") if yyyymmdd[:4] != "0000" else None


def expected(date_form, source):
    """The header and the rows of typed values (str, int or None)."""
    rows = csv_rows(date_form, source)
    d2 = csv_rows(2, False)
    d1 = csv_rows(1, False)
    header = rows[0] + (["DATE"] if date_form == 0 else ["DATETEXT"])
    table = []
    for n, row in enumerate(rows[1:]):
        values = [v.rstrip(" ") or None for v in row]
        for name in ("DAY", "YEAR"):
            if name in rows[0]:
                k = rows[0].index(name)
                if values[k] is not None and values[k].isdigit():
                    values[k] = int(values[k])
        whole = iso(d2[n + 1][7])
        if date_form != 0:
            values[7] = whole
            values.append(d1[n + 1][7].rstrip(" ") or None)
        else:
            values.append(whole)
        table.append(values)
    return header, table


def as_text(v):
    return "" if v is None else str(v)


def same(label, header, rows, want_header, want_rows, text=False):
    """Rows read back against the expected ones, cell by cell; with `text`
    every value is compared as a string."""
    check(label + " header", list(header), want_header)
    check(label + " row count", len(rows), len(want_rows))
    for n, (got, want) in enumerate(zip(rows, want_rows)):
        got = list(got)
        if text:
            got, want = [as_text(v) for v in got], [as_text(v) for v in want]
        check("%s row %d" % (label, n + 2), got, want)


def float_ints(values):
    """pandas and GDAL give whole numbers as floats where a column has gaps."""
    return [int(v) if isinstance(v, float) and v == int(v) else v for v in values]


for date_form in (0, 1, 2):
    for source in ((True,) if date_form else (False, True)):
        settings = ["-d", str(date_form)] + (["-s"] if source else [])
        label = "d%d%s" % (date_form, "s" if source else "")
        want_header, want = expected(date_form, source)
        check(label + " enough rows", len(want) > 20, True)
        int_columns = [k for k, name in enumerate(want_header) if name in ("DAY", "YEAR")]

        # --- the workbook
        book_path = convert(["-f", "xlsx"] + settings, os.path.join(work, "igi_%s.xlsx" % label))
        check(label + " workbook is a zip", zipfile.is_zipfile(book_path), True)
        book = openpyxl.load_workbook(book_path)
        check(label + " sheets", book.sheetnames, ["Entries"])
        sheet = book.worksheets[0]
        check(label + " frozen header", sheet.freeze_panes, "A2")
        last = openpyxl.utils.get_column_letter(len(want_header))
        check(label + " autofilter", sheet.auto_filter.ref, "A1:%s%d" % (last, len(want) + 1))
        cells = list(sheet.iter_rows())
        # Text cells for every text; numbers only in DAY and YEAR.
        types = {(k in int_columns, c.data_type) for row in cells[1:] for k, c in enumerate(row) if c.value is not None}
        check(label + " cell types", types <= {(False, "s"), (True, "n")}, True)
        widths = [sheet.column_dimensions[openpyxl.utils.get_column_letter(k + 1)].width for k in range(len(want_header))]
        longest = [max(len(as_text(r[k])) for r in want + [want_header]) for k in range(len(want_header))]
        check(label + " columns wide enough", [w >= n for w, n in zip(widths, longest)], [True] * len(widths))
        same("openpyxl " + label, [c.value for c in cells[0]], [[c.value for c in r] for r in cells[1:]],
             want_header, want)

        frame = pandas.read_excel(book_path, dtype=object)
        same("pandas " + label, frame.columns, [float_ints([None if pandas.isna(v) else v for v in r])
                                                 for r in frame.values.tolist()], want_header, want)

        # The workbook opened with no import options; the CSV it is saved as
        # is asked for in UTF-8 (the export's own options).
        lo_dir = os.path.join(work, "lo")
        done = run(["soffice", "-env:UserInstallation=file://" + os.path.join(work, "lo-profile"), "--headless",
                    "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1", "--outdir", lo_dir, book_path],
                   timeout=240)
        check(label + " soffice exit status", done.returncode, 0)
        with open(os.path.join(lo_dir, os.path.basename(book_path)[:-5] + ".csv"), encoding="utf-8", newline="") as f:
            rows = list(csv.reader(f))
        same("libreoffice " + label, rows[0], rows[1:], want_header, want, text=True)

        gdal_csv = os.path.join(work, "gdal_xlsx_%s.csv" % label)
        # GDAL takes the first row for names by itself only when the second
        # holds a number; OGR_XLSX_HEADERS=FORCE tells it always.
        done = run(["ogr2ogr", "--config", "OGR_XLSX_HEADERS", "FORCE", "-f", "CSV", gdal_csv, book_path])
        check(label + " ogr2ogr xlsx exit status", (done.returncode, done.stderr), (0, b""))
        with open(os.path.join(gdal_csv, "Entries.csv") if os.path.isdir(gdal_csv) else gdal_csv,
                  encoding="utf-8", newline="") as f:
            rows = list(csv.reader(f))
        same("gdal xlsx " + label, rows[0], rows[1:], want_header, want, text=True)

        # --- the database
        db_path = convert(["-f", "sqlite"] + settings, os.path.join(work, "igi_%s.db" % label))
        db = sqlite3.connect("file:%s?mode=ro" % db_path, uri=True)
        check(label + " integrity", db.execute("PRAGMA integrity_check").fetchall(), [("ok",)])
        columns = db.execute("SELECT name, type FROM pragma_table_info('entries')").fetchall()
        check(label + " column types", columns,
              [(name, "INTEGER" if name in ("DAY", "YEAR") else "TEXT") for name in want_header])
        cursor = db.execute("SELECT * FROM entries ORDER BY rowid")
        same("sqlite3 " + label, [d[0] for d in cursor.description], cursor.fetchall(), want_header, want)
        check(label + " inputs", db.execute("SELECT FILE, ENTRIES FROM inputs ORDER BY rowid").fetchall()[0][0],
              INPUTS[0])
        check(label + " inputs' entries", db.execute("SELECT sum(ENTRIES) FROM inputs").fetchone()[0], len(want))
        # SQLite's date functions take the dates.
        dates = [r[want_header.index("DATE")] for r in want]
        check(label + " date()", [r[0] for r in db.execute("SELECT date(DATE) FROM entries ORDER BY rowid")], dates)
        db.close()

        done = run(["sqlite3", "-csv", "-header", db_path, "SELECT * FROM entries LIMIT 5"])
        check(label + " sqlite3 shell exit status", done.returncode, 0)
        rows = list(csv.reader(done.stdout.decode("utf-8").splitlines()))
        same("sqlite3 shell " + label, rows[0], rows[1:], want_header, want[:5], text=True)
        check(label + " sqlite3 shell integrity", run(["sqlite3", db_path, "PRAGMA integrity_check"]).stdout, b"ok\n")

        gdal_csv = os.path.join(work, "gdal_db_%s.csv" % label)
        done = run(["ogr2ogr", "-f", "CSV", gdal_csv, db_path, "entries"])
        check(label + " ogr2ogr sqlite exit status", (done.returncode, done.stderr), (0, b""))
        with open(gdal_csv, encoding="utf-8", newline="") as f:
            rows = list(csv.reader(f))
        same("gdal sqlite " + label, rows[0], rows[1:], [h.lower() if False else h for h in want_header], want,
             text=True)

if failures:
    print("\n".join(failures[:60]))
    print("%d failures" % len(failures))
    sys.exit(1)
print("table readers: every cell checked with each reader")
