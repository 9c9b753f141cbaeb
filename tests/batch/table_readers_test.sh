#!/usr/bin/env bash
# The workbook and the database opened by the programs people open them
# with: LibreOffice Calc headless with no filter options, openpyxl, pandas,
# Python's sqlite3, the sqlite3 shell and GDAL, every cell against the
# --csv --utf8 values of the same inputs. A reader that is missing fails the
# test.
set -euo pipefail
build=$1
src=$2
exe=$build/kinweft-convert
[ -x "$exe" ] || { echo "no $exe (build the kinweft-convert target)"; exit 1; }
for tool in soffice ogr2ogr sqlite3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (run scripts/deps)"; exit 1; }
done
/usr/bin/python3 -c "import openpyxl, pandas, sqlite3" ||
  { echo "python3-openpyxl or python3-pandas is missing (run scripts/deps)"; exit 1; }
work=$(mktemp -d)
child=""
finish() {
  if [ -n "$child" ]; then kill "$child" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 1' INT TERM HUP
export HOME=$work/home  # LibreOffice's profile
mkdir -p "$HOME"
/usr/bin/python3 "$src/tests/batch/table_readers.py" "$exe" "$src" "$work" &
child=$!
status=0
wait "$child" || status=$?
child=""
exit "$status"
