# The switch /U of the built program: F, C and D from the main screen write
# what kinweft-convert writes with --utf8, --utf8 --csv and --utf8
# --strict-dates (the DBF with NAME.CPG beside it), over an ANSEL GEDCOM
# file and a code page 437 text report; the screens are those of a run
# without it. The files are read back by Python's csv and dbfread.
. "$(dirname "$0")/lib.sh" "$@"

CONVERT="$(cd "$KW_BUILD" && pwd)/kinweft-convert"
cp "$KW_SOURCE/tests/batch/fixtures/ACCENTS_ANSEL.GED" "$KW_WORK/ANSEL.GED"
cp "$KW_SOURCE/examples/SOMERSET.TXT" "$KW_WORK/SOMERSET.TXT"

kw_start 80 25 '"$KW_BIN" /u'
kw_wait_text 'hit any key' || kw_finish
kw_keys x
kw_expect_at 22 6 'Esc      Exit program' || kw_finish
kw_expect_at 2 48 'Input Spec: *.*' || kw_finish   # the switch is not part of the spec

# convert KEY NAME ROW: tags both files (Alt-T), presses KEY, types NAME and
# waits for the result window, as without the switch.
convert() {
  local key=$1 name=$2 row=$3
  kw_bytes 1b 74   # Alt-T
  kw_expect_at 4 35 '♦' || return 1
  kw_keys "$key"
  kw_wait_text 'Output Path: Current Directory' || return 1
  kw_expect_at "$row" 13 '♦' || return 1
  kw_keys "$name" Enter
  kw_wait_text 'Conversion Complete' || return 1
  kw_expect_at 15 25 '   9 records written' || return 1
  kw_expect_at 16 25 "   to file ${name^^}" || return 1
  kw_keys x
  kw_wait_gone 'Conversion Complete' || return 1
  kw_expect_at 4 35 '  ANSEL' || return 1
}

inputs=("$KW_WORK/ANSEL.GED" "$KW_WORK/SOMERSET.TXT")
convert f out.txt 18 || kw_finish
"$CONVERT" -q --utf8 -o "$KW_DIR/ref.txt" "${inputs[@]}" || kw_fail "kinweft-convert --utf8 failed"
cmp "$KW_WORK/OUT.TXT" "$KW_DIR/ref.txt" || kw_fail "OUT.TXT differs from kinweft-convert --utf8"
convert c out.csv 19 || kw_finish
"$CONVERT" -q --utf8 --csv -o "$KW_DIR/ref.csv" "${inputs[@]}" || kw_fail "kinweft-convert --csv failed"
cmp "$KW_WORK/OUT.CSV" "$KW_DIR/ref.csv" || kw_fail "OUT.CSV differs from kinweft-convert --utf8 --csv"
convert d out.dbf 20 || kw_finish
"$CONVERT" -q -f dbf --utf8 --strict-dates -o "$KW_DIR/REF.DBF" "${inputs[@]}" || kw_fail "kinweft-convert -f dbf failed"
cmp "$KW_WORK/OUT.DBF" "$KW_DIR/REF.DBF" || kw_fail "OUT.DBF differs from kinweft-convert --utf8 --strict-dates"
[ "$(cat "$KW_WORK/OUT.CPG")" = "$(printf '1252\r')" ] || kw_fail "OUT.CPG does not name code page 1252"

/usr/bin/python3 - "$KW_WORK" <<'PY' || kw_fail "the readers do not take the files"
import csv, sys, dbfread
work = sys.argv[1]
rows = list(csv.reader(open(work + "/OUT.CSV", newline="", encoding="utf-8")))
assert rows[0][:3] == ["EVENT", "SEX", "SURNAME"], rows[0]
assert any(r[2] == "Nu\u00f1ez" for r in rows[1:]), rows
records = list(dbfread.DBF(work + "/OUT.DBF", encoding="cp1252"))
assert len(records) == 9 and any(r["SURNAME"] == "Nu\u00f1ez" for r in records), records
assert all("DATETEXT" in r for r in records)
PY

kw_keys Escape
kw_wait_text 'EXITED 0' || kw_finish
kw_finish
