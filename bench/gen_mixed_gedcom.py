#!/usr/bin/python3
"""Writes a synthetic GEDCOM file of a shape unlike gen_igi_gedcom.py's, streamed.

    gen_mixed_gedcom.py SIZE OUTPUT [--eol lf|cr|crlf|lfcr]

SIZE in bytes, or with a suffix K, M, G. Lines end in LF unless --eol says
otherwise (CR alone, CR LF, LF CR). The same arguments always give the same
file.

Where gen_igi_gedcom.py writes short, regular records, this one mixes:
- several given names, surnames longer than their fields, code page 437
  letters (bytes above 127), names with no surname or no given names;
- places of one to six parts, in angle brackets or not, with spaces before
  commas, some longer than the 100 characters the table keeps;
- every date form: "05 JAN 1850", "5 JAN 1850", "JAN 1850", "1850",
  "<ABT 1850>", "abt 1850", "BEF 1850", lower-case months, empty dates;
- all eight events, a death after a birth, individuals without an event,
  couples read wife first, level-2 and level-3 lines that are skipped;
- NOTE lines of 40 to 700 characters, so that lines longer than the line
  reader's 150-byte blocks come back in pieces;
- blank lines here and there.
"""
import random
import sys

GIVEN = ["John", "William Henry", "Thomas", "James Edward George", "Mary Ann", "Elizabeth", "Sarah Jane",
         "Hannah", "Franz Josef", "Ren\x82", "Fran\x87ois", "J\x81rgen", "Mar\xa1a Jos\x82", "Bj\x94rn",
         "Maximilian Alexander Ferdinand", "Wilhelmina Charlotte Augusta Sophia", "Al", "Jo"]
SURNAMES = ["SMITH", "M\x9aLLER", "NU\xa5EZ", "O'BRIEN", "VAN DER BERG", "FITZWILLIAM-MONTGOMERY-SMYTHE",
            "LE", "WOOD", "D'ARCY", "SCHWARZENBERGER", "\x8eLVAREZ", "HALL", "ABERCROMBIE OF THAT ILK",
            "GARC\xa1A", "KOWALSKI", "NG"]
MONTHS = ["JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"]
PARTS = ["St Mary", "Taunton", "Somerset", "England", "Bruxelles", "Brabant", "Belgique", "Lyon", "Rh\x93ne",
         "France", "St Peter and St Paul", "Kirchspiel Sankt Nikolai", "Schleswig-Holstein", "Deutschland",
         "Nuestra Se\xa4ora de la Asunci\xa2n", "Sevilla", "Espa\xa4a", "Wells", "York", "Ireland"]
EVENTS = ["CHR", "BIRT", "MARR", "MISC", "CHRA", "WILL", "DEAT", "CENS"]
WORDS = ["baptised", "at", "the", "parish", "church", "by", "Rev.", "witness", "entry", "film", "batch",
         "C012345", "M998877", "extracted", "from", "register", "page", "\x9c3", "(see", "also)", "\"quoted\""]

HEADER = ["0 HEAD", "1 SOUR IGI", "2 NAME International Genealogical Index", "1 DEST KINWEFT",
          "1 DATE 23 DEC 2026", "1 CHAR IBMPC", "1 NOTE made by gen_mixed_gedcom.py"]
EOLS = {"lf": "\n", "cr": "\r", "crlf": "\r\n", "lfcr": "\n\r"}


def parse_size(text):
    factor = {"K": 1 << 10, "M": 1 << 20, "G": 1 << 30}.get(text[-1:].upper(), 1)
    digits = text[:-1] if factor != 1 else text
    return int(float(digits) * factor)


class Shapes:
    """Pools of names, places, dates and notes drawn once, then picked from."""

    def __init__(self, rng):
        self.rng = rng
        self.names = []
        for _ in range(400):
            g = rng.choice(GIVEN)
            s = rng.choice(SURNAMES)
            r = rng.random()
            if r < 0.04:
                self.names.append("/%s/" % s)
            elif r < 0.07:
                self.names.append("%s //" % g)
            elif r < 0.09:
                self.names.append("%s /%s" % (g, s))
            elif r < 0.11:
                self.names.append("  %s  /%s/ Jr" % (g, s))
            else:
                self.names.append("%s /%s/" % (g, s))
        self.places = []
        for _ in range(300):
            n = rng.choice([1, 2, 2, 3, 3, 4, 4, 4, 5, 6])
            parts = [rng.choice(PARTS) for _ in range(n)]
            sep = rng.choice([", ", ",", " , "])
            p = sep.join(parts)
            if rng.random() < 0.1:
                p = "<%s>" % p
            if rng.random() < 0.05:
                p = p + ", " + ", ".join(rng.choice(PARTS) for _ in range(8))  # past 100 characters
            self.places.append(p)
        self.dates = []
        for _ in range(500):
            y = rng.randint(1550, 1899)
            m = rng.choice(MONTHS)
            d = rng.randint(1, 28)
            form = rng.randrange(10)
            self.dates.append([
                "%02d %s %d" % (d, m, y), "%d %s %d" % (d, m, y), "%s %d" % (m, y), "%d" % y,
                "<ABT %d>" % y, "abt %d" % y, "BEF %d" % y, "%02d %s %d" % (d, m.lower(), y),
                "", "AFT %d %s %d" % (d, m, y)][form])
        self.notes = []
        for _ in range(200):
            length = rng.choice([40, 80, 120, 149, 150, 151, 200, 299, 300, 450, 700])
            words = []
            while sum(len(w) + 1 for w in words) < length:
                words.append(rng.choice(WORDS))
            self.notes.append(" ".join(words)[:length])

    def pick(self, pool):
        return pool[self.rng.randrange(len(pool))]


def person(s, i, fam, sex, event, rel_fams):
    rng = s.rng
    lines = ["0 @I%d@ INDI" % i, "1 NAME " + s.pick(s.names), "1 SEX " + sex]
    if event:
        lines.append("1 " + event)
        if rng.random() < 0.9:
            lines.append("2 DATE " + s.pick(s.dates))
        if rng.random() < 0.9:
            lines.append("2 PLAC " + s.pick(s.places))
        if rng.random() < 0.2:
            lines.append("2 SOUR @S1@")
            lines.append("3 PAGE film %d" % rng.randrange(99999))
        if event == "BIRT" and rng.random() < 0.15:
            lines.append("1 DEAT")
            if rng.random() < 0.5:
                lines.append("2 DATE " + s.pick(s.dates))
    if rng.random() < 0.25:
        lines.append("1 NOTE " + s.pick(s.notes))
    lines.append("1 %s @F%d@" % ("FAMS" if rel_fams else "FAMC", fam))
    if rng.random() < 0.05:
        lines.append("")
    return lines


def group(s, i, f):
    """A child with its parents (mother first now and then), or a couple
    (wife first now and then), or a single person; returns the lines and how
    many individuals they hold."""
    rng = s.rng
    r = rng.random()
    if r < 0.55:
        ev = rng.choice(["CHR", "BIRT", "CHR", "CHRA", "MISC", "CENS"])
        lines = person(s, i, f, rng.choice("MF"), ev, False)
        first, second = ("WIFE", "HUSB") if rng.random() < 0.2 else ("HUSB", "WIFE")
        for k, role in enumerate((first, second)):
            lines += person(s, i + 1 + k, f, "M" if role == "HUSB" else "F", None, True)
        lines += ["0 @F%d@ FAM" % f, "1 %s @I%d@" % (first, i + 1), "1 %s @I%d@" % (second, i + 2),
                  "1 CHIL @I%d@" % i]
        return lines, 3
    if r < 0.9:
        first, second = ("WIFE", "HUSB") if rng.random() < 0.3 else ("HUSB", "WIFE")
        lines = person(s, i, f, "M" if first == "HUSB" else "F", None, True)
        lines += person(s, i + 1, f, "M" if second == "HUSB" else "F", None, True)
        lines += ["0 @F%d@ FAM" % f, "1 %s @I%d@" % (first, i), "1 %s @I%d@" % (second, i + 1), "1 MARR"]
        if rng.random() < 0.9:
            lines.append("2 DATE " + s.pick(s.dates))
        lines.append("2 PLAC " + s.pick(s.places))
        return lines, 2
    ev = rng.choice(EVENTS + [None])
    lines = person(s, i, f, rng.choice("MFU"), ev, False)
    return lines, 1


def main():
    args = sys.argv[1:]
    eol = "\n"
    if "--eol" in args:
        k = args.index("--eol")
        eol = EOLS[args[k + 1]]
        del args[k:k + 2]
    if len(args) != 2:
        sys.exit(__doc__)
    target = parse_size(args[0])
    rng = random.Random(12)
    shapes = Shapes(rng)
    with open(args[1], "wb", buffering=1 << 20) as out:
        written = out.write((eol.join(HEADER) + eol).encode("latin-1"))
        i, f = 1, 1
        while written < target:
            chunk = []
            for _ in range(512):
                lines, n = group(shapes, i, f)
                chunk.append(eol.join(lines))
                i += n
                f += 1
            written += out.write((eol.join(chunk) + eol).encode("latin-1"))
        out.write(("0 TRLR" + eol).encode("latin-1"))


if __name__ == "__main__":
    main()
