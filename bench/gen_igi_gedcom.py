#!/usr/bin/python3
"""Writes a synthetic IGI GEDCOM file of about the given size, streamed.

    gen_igi_gedcom.py SIZE OUTPUT      SIZE in bytes, or with a suffix K, M, G

The file has the layout of GEDCOM saved from the IGI: a header whose source
names the IGI, then groups of a christened child followed by its father and
mother and their family record, and married couples followed by the family
record carrying the marriage. Names, dates and places vary from group to
group; family numbers run past 32,767 and 65,535 in large files. Lines end
in CR LF. The same SIZE always gives the same file.
"""
import sys

GIVEN_M = ["John", "William", "Thomas", "James", "George", "Henry", "Charles", "Joseph", "Edward", "Robert"]
GIVEN_F = ["Mary", "Elizabeth", "Sarah", "Ann", "Jane", "Margaret", "Hannah", "Susan", "Emma", "Alice"]
SURNAMES = ["SMITH", "JONES", "TAYLOR", "BROWN", "WILLIAMS", "WILSON", "JOHNSON", "DAVIES", "ROBINSON",
            "WRIGHT", "THOMPSON", "EVANS", "WALKER", "WHITE", "ROBERTS", "GREEN", "HALL", "WOOD"]
MONTHS = ["JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"]
PLACES = ["St Mary, Taunton, Somerset, England", "Taunton, Somerset, England", "<Bristol, Gloucester>",
          "St Peter, Leeds, Yorkshire, England", "London", "St John, Wells, Somerset, England"]
EVENTS = ["CHR", "BIRT", "CHR", "CHR", "BIRT"]

HEADER = "0 HEAD\r\n1 SOUR IGI\r\n1 DEST KINWEFT\r\n1 DATE 22 DEC 2026\r\n1 CHAR ANSEL\r\n"


def parse_size(text):
    factor = {"K": 1 << 10, "M": 1 << 20, "G": 1 << 30}.get(text[-1:].upper(), 1)
    digits = text[:-1] if factor != 1 else text
    return int(float(digits) * factor)


def date(k):
    return "%02d %s %d" % (k % 28 + 1, MONTHS[k % 12], 1750 + k % 150) if k % 7 else "<ABT %d>" % (1750 + k % 150)


def child_group(i, f, k):
    """A child with its event, then its father and mother, then the family."""
    sur = SURNAMES[k % len(SURNAMES)]
    wife_sur = SURNAMES[(k * 7 + 3) % len(SURNAMES)]
    sex, given = ("M", GIVEN_M[k % 10]) if k % 2 else ("F", GIVEN_F[k % 10])
    return (
        "0 @I%d@ INDI\r\n1 NAME %s /%s/\r\n1 SEX %s\r\n1 %s\r\n2 DATE %s\r\n2 PLAC %s\r\n1 FAMC @F%d@\r\n"
        "0 @I%d@ INDI\r\n1 NAME %s /%s/\r\n1 SEX M\r\n1 FAMS @F%d@\r\n"
        "0 @I%d@ INDI\r\n1 NAME %s /%s/\r\n1 SEX F\r\n1 FAMS @F%d@\r\n"
        "0 @F%d@ FAM\r\n1 HUSB @I%d@\r\n1 WIFE @I%d@\r\n1 CHIL @I%d@\r\n"
        % (i, given, sur, sex, EVENTS[k % len(EVENTS)], date(k), PLACES[k % len(PLACES)], f,
           i + 1, GIVEN_M[(k + 3) % 10], sur, f,
           i + 2, GIVEN_F[(k + 5) % 10], wife_sur, f,
           f, i + 1, i + 2, i))


def marriage_group(i, f, k):
    """A husband and a wife, then the family record with the marriage."""
    return (
        "0 @I%d@ INDI\r\n1 NAME %s /%s/\r\n1 SEX M\r\n1 FAMS @F%d@\r\n"
        "0 @I%d@ INDI\r\n1 NAME %s /%s/\r\n1 SEX F\r\n1 FAMS @F%d@\r\n"
        "0 @F%d@ FAM\r\n1 HUSB @I%d@\r\n1 WIFE @I%d@\r\n1 MARR\r\n2 DATE %s\r\n2 PLAC %s\r\n"
        % (i, GIVEN_M[k % 10], SURNAMES[k % len(SURNAMES)], f,
           i + 1, GIVEN_F[(k + 1) % 10], SURNAMES[(k + 5) % len(SURNAMES)], f,
           f, i, i + 1, date(k + 11), PLACES[(k + 2) % len(PLACES)]))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    target = parse_size(sys.argv[1])
    with open(sys.argv[2], "wb", buffering=1 << 20) as out:
        written = out.write(HEADER.encode("ascii"))
        i, f, k = 1, 1, 0
        while written < target:
            chunk = []
            for _ in range(256):
                if k % 4 == 3:
                    chunk.append(marriage_group(i, f, k))
                    i += 2
                else:
                    chunk.append(child_group(i, f, k))
                    i += 3
                f += 1
                k += 1
            written += out.write("".join(chunk).encode("ascii"))
        out.write(b"0 TRLR\r\n")


if __name__ == "__main__":
    main()
