# KINWEFT.DOC: plain text in the old form (printable ASCII, CR LF line ends,
# at most 79 columns, no end-of-file byte), and it tells the user about every
# message the program can show and every key of its screens.
set -u
source_dir=${2:?usage: $0 BUILD_DIR SOURCE_DIR}
exec /usr/bin/python3 - "$source_dir/KINWEFT.DOC" <<'PY'
import sys

data = open(sys.argv[1], "rb").read()
failures = []
if data.count(b"\n") != data.count(b"\r\n") or not data.endswith(b"\r\n"):
    failures.append("lines are not all ended by CR LF")
if b"\x1a" in data:
    failures.append("an end-of-file byte")
lines = data.split(b"\r\n")
for number, line in enumerate(lines, 1):
    if any(b < 32 or b > 126 for b in line):
        failures.append(f"line {number}: not printable ASCII")
    if len(line) > 79:
        failures.append(f"line {number}: {len(line)} columns")
text = data.decode("ascii", "replace").replace("\r\n", "\n")
flat = " ".join(text.split())

# The program's own texts, as the screens show them.
messages = [
    "hit any key", "Insufficient memory to run KINWEFT", "No files found in this directory",
    "Please tag files first", "Bad filename", "File exists", "Overwrite? (Y/N)",
    "File Creation Problem", "Converting file(s)", "Converting GEDCOM", "Converting ASCII Text",
    "Writing record :", "Conversion Complete", "Conversion Aborted Early", "records written",
    "Program Problem", "File Read Error", "Disk full", "Error Code =",
    "Source of this GEDCOM File", "appears not to be the IGI", "Hit any key to exit",
    "is only referenced", "once in the GEDCOM file.", "Results may be inaccurate",
    "Old:", "New:", "Done", "Error: KINWEFT.EXE not", "in current directory",
    "Invalid drive", "Drive not ready", "Directory not found", "Wait...",
    "needs a terminal", "TERM is", "needs a window of", "Output file :", "Output Path: ",
    "Current Directory", "Help Information", "Configuration Options", "Display or Set File Paths",
    "Textual (3 fields)", "Textual (1 field)", "DBF Date Format", "Exclude from Output",
    "Include in Output", "Colour", "Monochrome", "No parents listed",
]
keys = ["Alt-T", "Alt-1", "Alt-2", "Alt-3", "PgUp", "PgDn", "Esc", "F1", "F2", "F3", "/I", "/U",
        "--help", "--version"]
fields = ["EVENT", "SEX", "SURNAME", "FIRSTNAME", "FATHER", "MOTHER", "SPOUSE", "DAY", "MONTH",
          "YEAR", "DATE", "CHURCH", "PARISH", "COUNTY", "COUNTRY", "RELATIVE", "SOURCE"]
topics = ["GEDLIST.LOG", "KINWEFT.EXE", "CONFIG", "kinweft-convert", "8.3", "C:\\", "code page 437",
          "dbfread", "csv", "18500105", "05 Jan 1850", "<ABT 1850>", "St Mary, Taunton, Somerset, England"]
for want in messages + keys + fields + topics:
    if " ".join(want.split()) not in flat:
        failures.append(f"does not mention {want!r}")
for f in failures:
    print("FAIL manual_test:", f)
if not failures:
    print(f"PASS manual_test: {len(lines) - 1} lines")
sys.exit(1 if failures else 0)
PY
