#!/usr/bin/env bash
# The outputs for modern readers (--utf8, --csv, --strict-dates) opened by the
# programs people really open them with: LibreOffice Calc, GDAL, dbfread,
# pandas, Python's csv, and pgdbf loaded into a PostgreSQL server started here
# in a scratch folder (and stopped on every way out). The default outputs'
# known limits with the same readers are recorded beside them.
set -euo pipefail
build=$1
src=$2
exe=$build/kinweft-convert
[ -x "$exe" ] || { echo "no $exe (build the kinweft-convert target)"; exit 1; }
for tool in soffice ogr2ogr pgdbf psql; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (run scripts/deps)"; exit 1; }
done
/usr/bin/python3 -c "import dbfread, pandas" || { echo "python3-dbfread or python3-pandas is missing (run scripts/deps)"; exit 1; }
pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -x "$pg_bin/postgres" ] || { echo "the PostgreSQL server is missing (run scripts/deps)"; exit 1; }

# Under /tmp, which the postgres user can reach whatever TMPDIR says.
work=$(mktemp -d /tmp/kw-readers.XXXXXX)
pg=$work/pg
# PostgreSQL refuses to run as root: as root, the server runs as postgres.
as=()
if [ "$(id -u)" = 0 ]; then as=(runuser -u postgres --); fi
pg_started=0
child=""
finish() {
  if [ -n "$child" ]; then kill "$child" 2>/dev/null || true; fi
  if [ "$pg_started" = 1 ]; then
    "${as[@]}" "$pg_bin/pg_ctl" -D "$pg/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 1' INT TERM HUP

mkdir -p "$pg/data" "$pg/sock"
chmod 755 "$work"
if [ "$(id -u)" = 0 ]; then chown -R postgres: "$pg"; fi
"${as[@]}" "$pg_bin/initdb" -D "$pg/data" -A trust -U kinweft -E UTF8 --locale=C >"$work/initdb.log" 2>&1 ||
  { cat "$work/initdb.log"; exit 1; }
# A Unix socket in the scratch folder and no TCP port.
pg_started=1
"${as[@]}" "$pg_bin/pg_ctl" -D "$pg/data" -l "$pg/server.log" -w -o "-k $pg/sock -h ''" start >/dev/null ||
  { cat "$pg/server.log"; exit 1; }

export PGHOST=$pg/sock PGUSER=kinweft PGDATABASE=postgres
export HOME=$work/home  # LibreOffice's profile
mkdir -p "$HOME"
# In the background, so that a signal stops it and the server at once.
/usr/bin/python3 "$src/tests/batch/modern_readers.py" "$exe" "$src" "$work" &
child=$!
status=0
wait "$child" || status=$?
child=""
exit "$status"
