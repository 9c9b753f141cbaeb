#!/usr/bin/python3
"""Opens kinweft-convert's output with readers that are not ours: every DBF
layout with dbfread (and dbview), every comma-delimited form with Python's
csv module, and checks field names, types, widths, record counts and values
against the entries of the two fixtures as worked out by hand.

    real_readers.py KINWEFT_CONVERT FIXTURE_DIR WORK_DIR
"""
import csv
import io
import os
import subprocess
import sys

import dbfread

# The seven entries of FAMILY.GED then RAWMIX.GED, by hand: event, sex,
# surname, given names, father, mother, spouse, day, month, year (date form
# 0, untrimmed), the date of form 1, the date of form 2, church, parish,
# county, country, relative, source.
ENTRIES = [
    [b"Chr", b"M", b"SMITH", b"John", b"William SMITH", b"Mary JONES", b"", b"05", b"Jan", b"1850",
     b"05 Jan 1850", b"18500105", b"St Mary", b"Taunton", b"Somerset", b"England ", b"", b"C012345 Taunton"],
    [b"Mar", b"M", b"BROWN", b"Thomas Henry", b"", b"", b"Elizabeth GREEN", b" 5", b"Jun", b"1872",
     b" 5 Jun 1872", b"18720605", b"", b"Taunton", b"", b"Somerset", b"", b""],
    [b"Bir", b"F", b"WHITE", b"Ann", b"", b"", b"", b"  ", b"Abt", b"1850",
     b"   Abt 1850", b"18500000", b"London ", b"", b"", b"", b"", b""],
    [b"Dth", b"M", b"M\x81LLER", b"Hans", b"", b"", b"", b"05", b"jan", b"1899",
     b"05 jan 1899", b"18990005", b"", b"Z\x81rich", b"Z\x81rich", b"Schweiz ", b"", b""],
    [b"Chr", b"F", b"O'NEILL-FITZGERALD-MACNAMARA", b'Mary "Polly"', b"", b"", b"", b"  ", b"   ", b"1850",
     b"       1850", b"18500000", b"A", b"B, C", b"D", b"E ", b"", b"Batch \x00 C\x1a9 \xe9t\xe9"],
    [b"Dth", b"M", b"", b"Prince", b"", b"", b"", b"  ", b"   ", b"    ",
     b"           ", b"    0000", b" ", b"", b"", b"", b"", b""],
    [b"Cen", b" ", b"NOBODY", b"", b"", b"", b"", b"12", b"Oct", b"1901",
     b"12 Oct 1901", b"19011012", b"Leeds", b"", b"", b"", b"", b""],
]

FRONT = [("EVENT", "C", 3), ("SEX", "C", 1), ("SURNAME", "C", 15), ("FIRSTNAME", "C", 22), ("FATHER", "C", 25),
         ("MOTHER", "C", 25), ("SPOUSE", "C", 25)]
DATES = {0: [("DAY", "C", 2), ("MONTH", "C", 3), ("YEAR", "C", 4)], 1: [("DATE", "C", 11)], 2: [("DATE", "D", 8)]}
BACK = [("CHURCH", "C", 35), ("PARISH", "C", 30), ("COUNTY", "C", 15), ("COUNTRY", "C", 15), ("RELATIVE", "C", 20)]
SOURCE = [("SOURCE", "C", 60)]

failures = []


def check(what, got, expected):
    if got != expected:
        failures.append("%s: got %r, expected %r" % (what, got, expected))


def values(entry, date_form, source):
    """The entry's values in field order for the settings."""
    dates = {0: entry[7:10], 1: [entry[10]], 2: [entry[11]]}[date_form]
    return entry[0:7] + dates + entry[12:17] + ([entry[17]] if source else [])


def convert(exe, form, date_form, source, fixtures, out):
    cmd = [exe, "-q", "-f", form, "-d", str(date_form), "-o", out,
           os.path.join(fixtures, "FAMILY.GED"), os.path.join(fixtures, "RAWMIX.GED")]
    if source:
        cmd.insert(2, "-s")
    done = subprocess.run(cmd, capture_output=True)
    check("exit status of %s" % " ".join(cmd), done.returncode, 0)
    check("stderr of %s" % " ".join(cmd), done.stderr, b"")


def check_dbf(path, date_form, source, label):
    layout = FRONT + DATES[date_form] + BACK + (SOURCE if source else [])
    table = dbfread.DBF(path, raw=True, encoding="cp437")
    check(label + " fields", [(f.name, f.type, f.length) for f in table.fields], layout)
    check(label + " record count", table.header.numrecords, len(ENTRIES))
    check(label + " header length", table.header.headerlen, 32 * len(layout) + 33)
    check(label + " record length", table.header.recordlen, 1 + sum(w for _, _, w in layout))
    records = list(table)
    check(label + " records read", len(records), len(ENTRIES))
    for n, (record, entry) in enumerate(zip(records, ENTRIES)):
        expected = [v[:w].ljust(w, b" ") for v, (_, _, w) in zip(values(entry, date_form, source), layout)]
        check("%s record %d" % (label, n + 1), [record[name] for name, _, _ in layout], expected)
    # dbview: the same names, count and values (FAMILY's entries, all printable).
    info = subprocess.run(["dbview", "-i", "-e", "-o", "-r", path], capture_output=True).stdout.decode("latin-1")
    described = {}
    fields = []
    for line in info.splitlines():
        if ":" in line:
            key, _, value = line.partition(":")
            described[key.strip()] = value.strip()
        parts = line.split()
        if len(parts) == 4 and parts[2].isdigit() and parts[0] != "Field":
            fields.append((parts[0], parts[1], int(parts[2])))
    check(label + " dbview fields", fields, layout)
    check(label + " dbview record count", described.get("Number of recs"), str(len(ENTRIES)))
    check(label + " dbview header length", described.get("Header length"), str(32 * len(layout) + 33))
    check(label + " dbview record length", described.get("Record length"), str(1 + sum(w for _, _, w in layout)))
    browse = subprocess.run(["dbview", "-b", "-t", "-r", "-d", "|", path], capture_output=True)
    lines = browse.stdout.split(b"\n")
    rows = [line for line in lines if line.strip()]
    check(label + " dbview record count", len(rows), len(ENTRIES))
    for n in range(3):
        got = [v.strip(b" ") for v in rows[n].split(b"|")[: len(layout)]]
        expected = [v[:w].strip(b" ") for v, (_, _, w) in zip(values(ENTRIES[n], date_form, source), layout)]
        check("%s dbview record %d" % (label, n + 1), got, expected)


def check_csv(path, date_form, source, label):
    with open(path, "rb") as f:
        data = f.read()
    check(label + " line ends", data.count(b"\r\n"), len(ENTRIES))
    text = data.decode("latin-1")
    rows = list(csv.reader(io.StringIO(text, newline="")))
    check(label + " rows", len(rows), len(ENTRIES))
    for n, (row, entry) in enumerate(zip(rows, ENTRIES)):
        expected = values(entry, date_form, source)
        # Comma-delimited values are trimmed on the left in the date only.
        first_date = 7
        for k in range(first_date, first_date + (3 if date_form == 0 else 1)):
            if date_form != 0 or k != first_date + 2:
                expected[k] = expected[k].lstrip(b" ")
        expected = [v.decode("latin-1") for v in expected]
        if '"' in "".join(expected):
            # A double quote inside a value is written unchanged, so a csv
            # reader cannot give that value back; the line still has its
            # fields, and the rest of the row after the quoted value reads
            # back as written.
            quoted = expected.index('Mary "Polly"')
            check("%s row %d (past the quoted value)" % (label, n + 1), row[quoted + 1:], expected[quoted + 1:])
            continue
        check("%s row %d" % (label, n + 1), row, expected)


def main():
    exe, fixtures, work = sys.argv[1:4]
    for date_form in (0, 1, 2):
        for source in (False, True):
            label = "d%d%s" % (date_form, "s" if source else "")
            out = os.path.join(work, "out_%s.dbf" % label)
            convert(exe, "dbf", date_form, source, fixtures, out)
            check_dbf(out, date_form, source, "dbf " + label)
            out = os.path.join(work, "out_%s.csv" % label)
            convert(exe, "comma", date_form, source, fixtures, out)
            check_csv(out, date_form, source, "comma " + label)
    for f in failures:
        print("FAIL", f)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
