#!/usr/bin/env bash
# kinweft-convert -f xlsx and -f sqlite end to end: what they refuse, the
# summary, a run that fails or is stopped leaving an existing output as it
# was, and the database's integrity after every run.
set -uo pipefail
command -v sqlite3 >/dev/null || { echo "sqlite3 is missing (run scripts/deps)"; exit 1; }
. "$(dirname "$0")/cli_lib.sh" "$@"
only_files() {  # DIR NAME...: the folder holds these files and nothing else
  local dir=$1; shift
  local got want
  got=$(cd "$dir" && find . -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | tr '\n' ' ')
  want=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
  [ "$got" = "$want" ] || fail "$dir holds '$got', expected '$want'"
}
integrity_ok() { [ "$(sqlite3 "$1" 'PRAGMA integrity_check')" = ok ] || fail "$1: integrity check failed"; }

# --- refused: standard output, the modes of the other forms
for form in xlsx sqlite; do
  run 2 -f "$form" -o - "$fixtures/FAMILY.GED"
  stderr_has "cannot be written to standard output"
  run 2 -f "$form" --csv -o "$work/x" "$fixtures/FAMILY.GED"
  stderr_has "--csv writes the comma form"
  run 2 -f "$form" --strict-dates -o "$work/x" "$fixtures/FAMILY.GED"
  stderr_has "--strict-dates applies to the dbf form only"
done
[ ! -e "$work/x" ] || fail "a refused run made its output"

# --- runs that complete, with --utf8 or without, every date form
mkdir "$work/ok"
for form in xlsx sqlite; do
  for d in 0 1 2; do
    run 0 -f "$form" -d "$d" -s -o "$work/ok/out_$d.$form" "$fixtures/FAMILY.GED" "$fixtures/PARISH.TXT"
    stderr_has " records written to $work/ok/out_$d.$form"
  done
  run 0 -f "$form" --utf8 -o "$work/ok/utf8.$form" "$fixtures/FAMILY.GED"
  stderr_is "3 records written to $work/ok/utf8.$form"
done
for d in 0 1 2; do integrity_ok "$work/ok/out_$d.sqlite"; done
only_files "$work/ok" out_0.xlsx out_1.xlsx out_2.xlsx utf8.xlsx out_0.sqlite out_1.sqlite out_2.sqlite utf8.sqlite

# --- a failed run leaves the old output as it was, and nothing beside it
mkdir "$work/fail"
for form in xlsx sqlite; do
  echo old >"$work/fail/old.$form"
  run 1 -f "$form" -o "$work/fail/old.$form" "$fixtures/FAMILY.GED" "$work/none.ged"
  stderr_is "kinweft-convert: $work/none.ged: file not found"
  [ "$(cat "$work/fail/old.$form")" = old ] || fail "$form: a failed run changed the old output"
done
only_files "$work/fail" old.xlsx old.sqlite

# --- a run stopped by SIGTERM in the middle of a large input leaves the
# old output whole
big=$work/big.ged
/usr/bin/python3 "$src/bench/gen_igi_gedcom.py" 100M "$big"
for form in xlsx sqlite; do
  cp "$work/ok/out_0.$form" "$work/fail/kept.$form"
  "$exe" -q -f "$form" -o "$work/fail/kept.$form" "$big" &
  pid=$!
  sleep 0.1
  kill -TERM "$pid"
  wait "$pid"
  status=$?
  [ "$status" != 0 ] || fail "$form: the run ended before SIGTERM came (make the input larger)"
  cmp -s "$work/ok/out_0.$form" "$work/fail/kept.$form" || fail "$form: SIGTERM changed the old output"
done
integrity_ok "$work/fail/kept.sqlite"
only_files "$work/fail" old.xlsx old.sqlite kept.xlsx kept.sqlite

# --- a file size limit: the write that passes it (the database's, on the
# thread that inserts its rows or, on one processor, on the program's own;
# the workbook's, into its sheets' temporary files) fails as a full disk
# does; the old output stays, nothing is left beside it
one=$(taskset -pc $$ | sed 's/.*: *//; s/[,-].*//')
for form in xlsx sqlite; do
  for cpus in "$one" all; do
    cp "$work/ok/out_0.$form" "$work/fail/kept.$form"
    pin=()
    [ "$cpus" = all ] || pin=(taskset -c "$cpus")
    (ulimit -f 2000; TMPDIR=$work/fail exec "${pin[@]}" "$exe" -q -f "$form" -o "$work/fail/kept.$form" "$big") \
      2>"$work/stderr"
    status=$?
    [ "$status" = 1 ] || fail "$form, file size limit (CPUs $cpus): exit $status"
    stderr_is "kinweft-convert: $work/fail/kept.$form: disk full"
    cmp -s "$work/ok/out_0.$form" "$work/fail/kept.$form" || fail "$form, file size limit: the old output changed"
  done
done
only_files "$work/fail" old.xlsx old.sqlite kept.xlsx kept.sqlite

# --- the libraries are loaded by the form that needs them, and only then
# (the dynamic loader names each library it loads, dlopen's among them)
mkdir "$work/libs"
loaded() {  # FORM: the libraries a run of that form loaded
  LD_DEBUG=libs "$exe" -f "$1" -o "$work/libs/out.$1" "$fixtures/FAMILY.GED" 2>&1 >/dev/null |
    grep -o 'calling init: [^ ]*' | sed 's|.*/||' | sort -u | tr '\n' ' '
}
for form in text comma dbf; do
  libs=$(loaded "$form")
  case "$libs" in *xlsxwriter* | *sqlite* | *crypto*) fail "-f $form loaded the table libraries: $libs" ;; esac
done
case "$(loaded xlsx)" in *libxlsxwriter.so*) ;; *) fail "-f xlsx did not load libxlsxwriter: $(loaded xlsx)" ;; esac
case "$(loaded xlsx)" in *sqlite*) fail "-f xlsx loaded SQLite" ;; esac
case "$(loaded sqlite)" in *libsqlite3.so*) ;; *) fail "-f sqlite did not load libsqlite3: $(loaded sqlite)" ;; esac
case "$(loaded sqlite)" in *xlsxwriter*) fail "-f sqlite loaded libxlsxwriter" ;; esac

[ "$failures" = 0 ] && echo "PASS table_forms_cli_test"
exit $((failures > 0))
