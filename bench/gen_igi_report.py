#!/usr/bin/python3
"""Writes a synthetic IGI 132-column text report of about the given size, streamed.

    gen_igi_report.py SIZE OUTPUT      SIZE in bytes, or with a suffix K, M, G

The file has the layout of a report saved from the IGI: page headings every
fifty entries, entries separated by "======" lines, each entry a principal
line (name and sex marker in columns 1-41, the event code at column 42, the
date after it, the source from column 103), a line naming the father, the
spouse or a relative with the place, and for christenings and births a
third line with the mother and the rest of the place. Lines end in CR LF.
The same SIZE always gives the same file.
"""
import sys

GIVEN_M = ["John", "William", "Thomas", "James", "George", "Henry", "Charles", "Joseph", "Edward", "Robert"]
GIVEN_F = ["Mary", "Elizabeth", "Sarah", "Ann", "Jane", "Margaret", "Hannah", "Susan", "Emma", "Alice"]
SURNAMES = ["SMITH", "JONES", "TAYLOR", "BROWN", "WILLIAMS", "WILSON", "JOHNSON", "DAVIES", "ROBINSON",
            "WRIGHT", "THOMPSON", "EVANS", "WALKER", "WHITE", "ROBERTS", "GREEN", "HALL", "WOOD"]
MONTHS = ["JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"]
PLACES = [("St Mary, Taunton,", "Somerset, England"), ("Taunton, Somerset, England", ""),
          ("St Peter, Leeds,", "Yorkshire, England"), ("London", ""), ("St John, Wells,", "Somerset, England")]
CODES = ["C", "B", "M", "C", "D", "C", "B", "W"]


def parse_size(text):
    factor = {"K": 1 << 10, "M": 1 << 20, "G": 1 << 30}.get(text[-1:].upper(), 1)
    digits = text[:-1] if factor != 1 else text
    return int(float(digits) * factor)


def line(*parts):
    """A report line from (column, text) pairs, trailing blanks dropped."""
    cells = [" "] * 132
    for column, text in parts:
        cells[column - 1:column - 1 + len(text)] = text
    return "".join(cells).rstrip() + "\r\n"


def heading(page):
    return ("INTERNATIONAL GENEALOGICAL INDEX (R)   -   ENGLAND   SOMERSET          PAGE %d\r\n"
            "  AS OF MARCH 1992                                         COPYRIGHT 1992\r\n"
            "NAME                                SEX  EVENT DATE                                 "
            "                  SOURCE\r\n" % page)


def entry(k):
    sur = SURNAMES[k % len(SURNAMES)]
    male = k % 3 != 0
    given = (GIVEN_M if male else GIVEN_F)[k % 10]
    code = CODES[k % len(CODES)]
    when = "%02d %s %d" % (k % 28 + 1, MONTHS[k % 12], 1750 + k % 150) if k % 7 else "ABT %d" % (1750 + k % 150)
    name = "%s, %s" % (sur, given) if k % 2 else "%s %s" % (given, sur)
    first, rest = PLACES[k % len(PLACES)]
    source = "C%06d  %07d   %04d" % (k % 1000000, k % 10000000, k % 10000)
    text = "======\r\n" + line((1, name), (37, "(M)" if male else "(F)"), (42, code + ": " + when), (103, source))
    if code in ("C", "B"):
        father = "%s %s" % (GIVEN_M[(k + 3) % 10], sur)
        mother = "%s %s" % (GIVEN_F[(k + 5) % 10], SURNAMES[(k * 7 + 3) % len(SURNAMES)])
        text += line((3, "Father: " + father), (45, first), (103, "Batch C%02d" % (k % 100)))
        text += line((3, "Mother: " + mother), (45, rest))
    elif code == "M":
        spouse = "%s %s" % ((GIVEN_F if male else GIVEN_M)[(k + 1) % 10], SURNAMES[(k + 4) % len(SURNAMES)])
        text += line((3, "Spouse: " + spouse), (45, (first + " " + rest).strip()))
    else:
        relative = "%s %s" % (GIVEN_M[(k + 2) % 10], sur)
        text += line((3, "Rel:"), (11, relative), (45, first))
    return text


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    target = parse_size(sys.argv[1])
    written = 0
    k = 0
    with open(sys.argv[2], "wb") as out:
        chunk = []
        while written < target:
            text = (heading(k // 50 + 1) if k % 50 == 0 else "") + entry(k)
            data = text.encode("ascii")
            chunk.append(data)
            written += len(data)
            k += 1
            if len(chunk) >= 4096:
                out.write(b"".join(chunk))
                chunk = []
        out.write(b"".join(chunk))


if __name__ == "__main__":
    main()
