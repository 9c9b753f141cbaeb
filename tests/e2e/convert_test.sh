# A conversion from the main screen of the built program: one GEDCOM file
# and one text report tagged, converted with F, C and D in turn, each output
# compared byte for byte with its golden file (a DBF except for its header
# bytes 1-3, the date of the run).
#
# The golden files in tests/e2e/golden/ were made by the batch converter on
# the same two files in the same order, which gives the same bytes since
# both programs share the conversion engine:
#   kinweft-convert -f text  -o FAMILY_PARISH.txt tests/output/fixtures/FAMILY.GED tests/output/fixtures/PARISH.TXT
#   kinweft-convert -f comma -o FAMILY_PARISH.csv (the same two files)
#   kinweft-convert -f dbf   -o FAMILY_PARISH.dbf (the same two files)
. "$(dirname "$0")/lib.sh" "$@"

GOLDEN="$KW_SOURCE/tests/e2e/golden"
cp "$KW_SOURCE/tests/output/fixtures/FAMILY.GED" "$KW_SOURCE/tests/output/fixtures/PARISH.TXT" "$KW_WORK/"

kw_start 80 25 '"$KW_BIN"'
kw_wait_text 'hit any key' || kw_finish
kw_keys x
kw_expect_at 22 6 'Esc      Exit program' || kw_finish
kw_expect_at 4 37 'FAMILY   GED' || kw_finish
kw_expect_at 5 37 'PARISH   TXT' || kw_finish

# convert KEY NAME ROW: tags both files, presses KEY, types NAME, and waits
# for the result window; the marker stands on ROW while the dialog is open.
convert() {
  local key=$1 name=$2 row=$3
  kw_keys t Down t
  kw_expect_at 5 35 '♦' || return 1
  kw_keys "$key"
  kw_wait_text 'Output Path: Current Directory' || return 1
  kw_expect_at "$row" 13 '♦' || return 1
  kw_keys "$name"
  kw_expect_at 15 27 "Output file :${name^^}" || return 1
  kw_keys Enter
  kw_wait_text 'Conversion Complete' || return 1
  kw_expect_at 15 25 '   12 records written' || return 1
  kw_expect_at 16 25 "   to file ${name^^}" || return 1
  kw_at "$row" 13 ' ' || kw_fail "the marker is still on row $row"
  kw_keys x
  kw_wait_gone 'Conversion Complete' || return 1
  kw_expect_at 4 35 '  FAMILY' || return 1   # no tags
  kw_expect_at 5 35 '  PARISH' || return 1
  kw_keys Up
}

convert f out.txt 18 || kw_finish
cmp "$KW_WORK/OUT.TXT" "$GOLDEN/FAMILY_PARISH.txt" || kw_fail "OUT.TXT differs from its golden file"
convert c out.csv 19 || kw_finish
cmp "$KW_WORK/OUT.CSV" "$GOLDEN/FAMILY_PARISH.csv" || kw_fail "OUT.CSV differs from its golden file"
convert d out.dbf 20 || kw_finish
# All but bytes 1-3 (counted from 0), the date of the run.
cmp <(head -c 1 "$KW_WORK/OUT.DBF"; tail -c +5 "$KW_WORK/OUT.DBF") \
    <(head -c 1 "$GOLDEN/FAMILY_PARISH.dbf"; tail -c +5 "$GOLDEN/FAMILY_PARISH.dbf") ||
  kw_fail "OUT.DBF differs from its golden file"
[ "$(od -An -tu1 -j1 -N3 "$KW_WORK/OUT.DBF" | tr -s ' ')" = " $(( $(date +%Y) % 100 )) $(date +%-m) $(date +%-d)" ] ||
  kw_fail "the DBF header does not hold today's date"

# Read back by readers that are not ours (Debian's python3 with its dbfread,
# which scripts/deps installs, whatever python3 comes first on the PATH).
n=$(/usr/bin/python3 -c 'import dbfread, sys; print(len(list(dbfread.DBF(sys.argv[1], raw=True))))' "$KW_WORK/OUT.DBF") ||
  kw_fail "dbfread cannot read OUT.DBF"
[ "$n" = 12 ] || kw_fail "dbfread finds $n records in OUT.DBF"
n=$(/usr/bin/python3 -c 'import csv, sys; print(len(list(csv.reader(open(sys.argv[1], newline="", encoding="latin-1")))))' "$KW_WORK/OUT.CSV")
[ "$n" = 12 ] || kw_fail "csv finds $n rows in OUT.CSV"

# Esc typed together with the Enter that starts a run (one write): the run
# is over long before the terminal can tell a lone Esc from the start of a
# key sequence, yet its poll after the file still takes the Esc, and the
# result window stays until the next key.
kw_keys t f esc.txt
kw_expect_at 15 27 'Output file :ESC.TXT' || kw_finish
kw_bytes 0d 1b
kw_wait_text 'Conversion Aborted Early' || kw_finish
kw_expect_at 15 25 '   3 records written' || kw_finish
kw_keys x
kw_wait_gone 'Conversion Aborted Early' || kw_finish

kw_keys Escape
kw_wait_text 'EXITED 0' || kw_finish
kw_finish
