# The bundled IGI text reports keep the 132-column layout: principal lines
# with the sex marker in the name part and the event code starting in columns
# 40 to 50, then the relative line and the mother / place continuation line,
# entries between "======" rows. Between them the reports use every event code.
set -u
source_dir=${2:?usage: $0 BUILD_DIR SOURCE_DIR}
exec /usr/bin/python3 - "$source_dir/examples" <<'PY'
import glob, os, sys

CODES = ["C: ", "M: ", "B: ", "S: ", "A: ", "N: ", "D: ", "W: "]
failures = []
seen_codes = set()
reports = sorted(p for p in glob.glob(os.path.join(sys.argv[1], "*.TXT"))
                 if os.path.basename(p) != "README.TXT")
if len(reports) < 2:
    failures.append("fewer than two sample reports")

def event_column(line):
    """1-based start of the first code whose first occurrence lies in 40-50."""
    padded = line.ljust(132)[:132]
    for code in CODES:
        at = padded.find(code)
        if at >= 0 and 40 <= at + 1 <= 50:
            return at + 1, code
    return None, None

for path in reports:
    name = os.path.basename(path)
    data = open(path, "rb").read()
    if data.count(b"\n") != data.count(b"\r\n") or not data.endswith(b"\r\n"):
        failures.append(f"{name}: lines not ended by CR LF")
    lines = data.decode("cp437").split("\r\n")[:-1]
    if lines and lines[0].startswith("0 HEAD"):
        failures.append(f"{name}: first line reads as GEDCOM")
    state, principals, place_end = 0, 0, 0
    for number, line in enumerate(lines[1:], start=2):
        where = f"{name} line {number}"
        if len(line) > 132:
            failures.append(f"{where}: {len(line)} columns")
        if line.startswith("======"):
            state = 0
            continue
        if not line:
            continue
        column, code = event_column(line)
        if column:
            place_end = column + 2 + 36  # 0-based end of the place columns
            principals += 1
            seen_codes.add(code)
            state = 1
            part = line[:41]
            if "(M)" not in part and "(F)" not in part:
                failures.append(f"{where}: no sex marker in columns 1-41")
            if line[column + 2:column + 13].strip() == "":
                failures.append(f"{where}: no date after the event code")
            continue
        if state in (1, 2) and line.ljust(132)[place_end:102].strip():
            failures.append(f"{where}: place runs past its 36 columns")
        if state == 1:
            if line.lstrip()[:3] not in ("Fat", "Mot", "Spo", "Rel"):
                failures.append(f"{where}: relative line without Father/Mother/Spouse/Relative")
            if line[:10].strip() and line[40:46].strip():
                failures.append(f"{where}: text between the name and the place columns")
            state = 2
        elif state == 2:
            lead = line.lstrip()
            if not (lead.startswith("Mother") or lead.startswith("(no parents") or not line[:40].strip()):
                failures.append(f"{where}: third line neither Mother, (no parents nor a continuation")
            state = 3
        elif state == 0 and number > 4 and line.strip():
            failures.append(f"{where}: a line outside any entry")
    if principals == 0:
        failures.append(f"{name}: no entries")

missing = [c.strip() for c in CODES if c not in seen_codes]
if missing:
    failures.append("event codes used by no sample report: " + " ".join(missing))
for f in failures:
    print("FAIL report_samples_test:", f)
if not failures:
    print("PASS report_samples_test:", ", ".join(os.path.basename(p) for p in reports))
sys.exit(1 if failures else 0)
PY
