#!/usr/bin/env bash
# The output files read back by readers that are not ours: dbfread and dbview
# for every DBF layout, Python's csv module for the comma-delimited forms.
set -euo pipefail
build=$1
src=$2
exe=$build/kinweft-convert
[ -x "$exe" ] || { echo "no $exe (build the kinweft-convert target)"; exit 1; }
/usr/bin/python3 -c "import dbfread" || { echo "python3-dbfread is missing (run scripts/deps)"; exit 1; }
command -v dbview >/dev/null || { echo "dbview is missing (run scripts/deps)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$src/tests/batch/real_readers.py" "$exe" "$src/tests/output/fixtures" "$work"
