#!/usr/bin/env bash
# kinweft-convert end to end: usage errors, failures that must leave no
# partial output, warnings on stderr, standard output, the log, the progress
# bar on a terminal, interruption by signals (SIGKILL too) that leaves no
# file behind, and writes stopped by a file size limit or a closed pipe.
set -uo pipefail
. "$(dirname "$0")/cli_lib.sh" "$@"
golden=$src/tests/output/golden
no_temp_left() {
  local left
  left=$(find "$1" -name '*.kwtmp.*' | head -1)
  [ -z "$left" ] || fail "temporary file left behind: $left"
}

# --- usage errors: exit 2, the problem and the usage
for args in "" "-o out" "$fixtures/FAMILY.GED" "-f xls -o out x" "-d 3 -o out x" "-f dbf -o - x" \
            "--frobnicate -o out x" "-o" "--quiet=1 -o out x"; do
  # shellcheck disable=SC2086
  run 2 $args
  stderr_has "kinweft-convert: "
  stderr_has "usage: kinweft-convert [-f text|comma|dbf|xlsx|sqlite] [-d 0|1|2] [-s] [-l LOGFILE]"
  stderr_has "                       [-q] [--utf8] [--csv] [--strict-dates] -o OUTPUT [--] INPUT..."
  stderr_has "       kinweft-convert -h | --help | --version"
  [ "$(wc -l <"$work/stderr")" = 4 ] || fail "usage error for '$args' is not the problem and the usage"
done
# --help and --version into a full disk or a closed pipe: a message, exit 1.
for word in --help -h --version; do
  "$exe" "$word" >/dev/full 2>"$work/stderr"
  status=$?
  [ "$status" = 1 ] || fail "$word into /dev/full: exit $status"
  stderr_is "kinweft-convert: standard output: disk full"
done
(trap '' PIPE; exec 1> >(exec true); sleep 0.2; "$exe" --help 2>"$work/stderr"; echo $? >"$work/status")
[ "$(cat "$work/status")" = 1 ] || fail "--help into a closed pipe: exit $(cat "$work/status")"
stderr_is "kinweft-convert: standard output: device I/O error"
run 0 --help
grep -qF "usage: kinweft-convert" "$work/stdout" || fail "--help shows no usage"
grep -qF "text reports" "$work/stdout" || fail "--help does not say that text reports are read"
run 0 --version
[ "$(cat "$work/stdout")" = "kinweft-convert 1.0" ] || fail "--version: $(cat "$work/stdout")"

# --- a run that completes: the summary, the same bytes as the golden files
run 0 -o "$work/fam.txt" "$fixtures/FAMILY.GED"
stderr_is "3 records written to $work/fam.txt"
cmp -s "$work/fam.txt" "$golden/FAMILY_text_d0.txt" || fail "text output differs from its golden file"
[ "$(stat -c %a "$work/fam.txt")" = "$(printf '%o' $((0666 & ~0$(umask))))" ] || fail "new output mode $(stat -c %a "$work/fam.txt")"
run 0 -q -f comma -d 2 -s -o "$work/fam.csv" "$fixtures/FAMILY.GED"
stderr_is ""
cmp -s "$work/fam.csv" "$golden/FAMILY_comma_d2_s.csv" || fail "comma output differs from its golden file"
run 0 -f comma -o - "$fixtures/FAMILY.GED" "$fixtures/RAWMIX.GED"
cat "$golden/FAMILY_comma_d0.csv" "$golden/RAWMIX_comma_d0.csv" | cmp -s - "$work/stdout" || fail "standard output differs"
stderr_is "7 records written to standard output"
# Appending to a file through the shell keeps what it held.
echo "kept" >"$work/appended"
"$exe" -q -f comma -o - "$fixtures/FAMILY.GED" >>"$work/appended" 2>/dev/null
{ echo "kept"; cat "$golden/FAMILY_comma_d0.csv"; } | cmp -s - "$work/appended" || fail ">> standard output lost the file's start"
# What the shell writes after the run comes after the output, not over it.
{ "$exe" -q -f comma -o - "$fixtures/FAMILY.GED"; echo "after"; } >"$work/shared.txt" 2>/dev/null
{ cat "$golden/FAMILY_comma_d0.csv"; echo "after"; } | cmp -s - "$work/shared.txt" || fail "the shell's next write went over the output"
# An existing output is replaced, keeping its permissions.
echo old >"$work/keep.txt"; chmod 640 "$work/keep.txt"
run 0 -q -o "$work/keep.txt" "$fixtures/FAMILY.GED"
cmp -s "$work/keep.txt" "$golden/FAMILY_text_d0.txt" || fail "existing output not replaced"
[ "$(stat -c %a "$work/keep.txt")" = 640 ] || fail "replaced output mode $(stat -c %a "$work/keep.txt")"
no_temp_left "$work"

# --- failures: exit 1, one line naming the program, the file and the reason, no partial output
echo "old" >"$work/old.txt"
run 1 -o "$work/old.txt" "$fixtures/FAMILY.GED" "$work/none.ged"
stderr_is "kinweft-convert: $work/none.ged: file not found"
[ "$(cat "$work/old.txt")" = old ] || fail "existing output changed by a failed run"
run 1 -o "$work/new.txt" "$work/none.ged"
[ ! -e "$work/new.txt" ] || fail "output created by a run that failed"
run 1 -o "$work/new.txt" "$work"
stderr_is "kinweft-convert: $work: is a directory"
run 1 -o "$fixtures/../fixtures/FAMILY.GED" "$fixtures/FAMILY.GED"
stderr_is "kinweft-convert: $fixtures/FAMILY.GED: the input file is the output file"
# An output folder nobody can write in: a file taken for a folder, and /proc.
touch "$work/plainfile"
run 1 -o "$work/plainfile/out.txt" "$fixtures/FAMILY.GED"
stderr_is "kinweft-convert: $work/plainfile/out.txt: path not found"
run 1 -o /proc/kinweft-out.txt "$fixtures/FAMILY.GED"
[ "$(wc -l <"$work/stderr")" = 1 ] && stderr_has "kinweft-convert: /proc/kinweft-out.txt: " || fail "/proc output: $(cat "$work/stderr")"
[ ! -e /proc/kinweft-out.txt ] || fail "output created under /proc"
# A folder that is not there is named as such, for the output and for the log.
run 1 -o "$work/no/such/out.txt" "$fixtures/FAMILY.GED"
stderr_is "kinweft-convert: $work/no/such/out.txt: folder not found"
run 1 -l "$work/no/such/list.log" -o "$work/new.txt" "$fixtures/FAMILY.GED"
stderr_is "kinweft-convert: $work/no/such/list.log: folder not found"
if [ "$(id -u)" != 0 ]; then
  mkdir "$work/locked"; chmod 555 "$work/locked"
  run 1 -o "$work/locked/out.txt" "$fixtures/FAMILY.GED"
  stderr_is "kinweft-convert: $work/locked/out.txt: permission denied"
  chmod 755 "$work/locked"
else
  echo "skip: a read-only folder (running as root, which may write anywhere)"
fi
for form in text comma dbf; do
  run 1 -f "$form" -o /dev/full "$fixtures/FAMILY.GED" "$fixtures/RAWMIX.GED"
  stderr_is "kinweft-convert: /dev/full: disk full"
done
# A log that cannot be written stops the run too.
run 1 -l "$work/plainfile/list.log" -o "$work/new.txt" "$fixtures/FAMILY.GED"
stderr_is "kinweft-convert: $work/plainfile/list.log: path not found"
[ ! -e "$work/new.txt" ] || fail "output left by a run stopped by its log"
no_temp_left "$work"
no_temp_left "$fixtures"

# --- warnings: one line each, naming the file and the line; the run goes on; none with -q
printf '0 HEAD\r\n1 SOUR PAF\r\n0 @I1@ INDI\r\n1 NAME A /B/\r\n1 BIRT\r\n2 DATE 1850\r\n0 TRLR\r\n' >"$work/paf.ged"
run 0 -o "$work/w.txt" "$work/paf.ged" "$fixtures/FAMILY.GED"
stderr_is "$work/paf.ged:2: source of this GEDCOM file appears not to be the IGI; rest of file skipped
3 records written to $work/w.txt"
{
  printf '0 HEAD\r\n1 SOUR IGI\r\n'
  for i in $(seq 1 26); do printf '0 @I%d@ INDI\r\n1 NAME N%d /S/\r\n1 BIRT\r\n2 DATE 1850\r\n' "$i" "$i"; done
  printf '0 @F1@ FAM\r\n1 CHIL @I1@\r\n0 TRLR\r\n'
} >"$work/ref.ged"
run 0 -o "$work/w.txt" "$work/ref.ged"
stderr_is "$work/ref.ged:108: Tag No. 1 is only referenced once in the GEDCOM file; results may be inaccurate
26 records written to $work/w.txt"
run 0 -q -o "$work/w.txt" "$work/ref.ged"
stderr_is ""
[ "$(wc -l <"$work/w.txt")" = 26 ] || fail "the run did not go on after the warning"
# A number of more than 63 digits is shown in full (as the double it is read into).
{
  printf '0 HEAD\r\n1 SOUR IGI\r\n0 @I1@ INDI\r\n1 NAME A /B/\r\n1 BIRT\r\n'
  printf '0 @F1@ FAM\r\n1 CHIL @I1%070d@\r\n0 TRLR\r\n' 0
} >"$work/long.ged"
run 0 -o "$work/w.txt" "$work/long.ged"
stderr_has "$work/long.ged:7: Tag No. $(/usr/bin/python3 -c 'print("%.0f" % 1e70)') is only referenced once"
# A file name with control characters is shown escaped.
cp "$work/paf.ged" "$work/$(printf 'x\033[2Jy.ged')"
run 0 -o "$work/w.txt" "$work/$(printf 'x\033[2Jy.ged')"
stderr_has "$work/x\\x1B[2Jy.ged:2: source of this GEDCOM file appears not to be the IGI; rest of file skipped"
# Past 20 warnings of a kind in one file, the rest are one line at the file's end.
{
  printf '0 HEAD\r\n1 SOUR IGI\r\n'
  for i in $(seq 1 26); do printf '0 @I%d@ INDI\r\n1 NAME N%d /S/\r\n1 BIRT\r\n2 DATE 1850\r\n' "$i" "$i"; done
  printf '0 @F1@ FAM\r\n'
  for i in $(seq 1 1045); do printf '1 CHIL @I1@\r\n'; done
  printf '0 TRLR\r\n'
} >"$work/many.ged"
run 0 -o "$work/w.txt" "$work/many.ged" "$work/ref.ged"
[ "$(grep -c "^$work/many.ged:[0-9]*: Tag No. 1 is only" "$work/stderr")" = 20 ] || fail "not 20 warnings shown: $(head -3 "$work/stderr")"
[ "$(sed -n 21p "$work/stderr")" = "$work/many.ged: ... and 1,025 more" ] || fail "no count of the rest: $(sed -n 21p "$work/stderr")"
[ "$(sed -n 22p "$work/stderr")" = "$work/ref.ged:108: Tag No. 1 is only referenced once in the GEDCOM file; results may be inaccurate" ] ||
  fail "the next file's warnings are counted afresh: $(sed -n 22p "$work/stderr")"
[ "$(wc -l <"$work/stderr")" = 23 ] || fail "$(wc -l <"$work/stderr") lines of warnings"
# An input that is neither GEDCOM nor a report with an entry: one warning, exit 0.
printf 'PK\003\004 not a report\r\n\377\376 binary\r\n' >"$work/junk.bin"
: >"$work/empty.txt"
# A GEDCOM file whose persons have no event has none either.
printf '0 HEAD\r\n1 SOUR IGI\r\n0 @I1@ INDI\r\n1 NAME A /B/\r\n0 TRLR\r\n' >"$work/noevent.ged"
run 0 -o "$work/w.txt" "$work/junk.bin" "$work/empty.txt" "$work/noevent.ged" "$fixtures/FAMILY.GED"
stderr_is "$work/junk.bin: no entries found
$work/empty.txt: no entries found
$work/noevent.ged: no entries found
3 records written to $work/w.txt"
run 0 -q -o "$work/w.txt" "$work/junk.bin"
stderr_is ""

# --- 1 CHAR names decoded by their usual meaning with --utf8: ISO-8859-1,
# WINDOWS-1252, MACINTOSH, UNICODE (UTF-16, either byte order); an unknown
# one read as ANSEL with one warning per file. Checked by Python's csv.
/usr/bin/python3 - "$work" <<'PY' || fail "1 CHAR files could not be made"
import sys
work = sys.argv[1]
def ged(charset, name):
    return ("0 HEAD\r\n1 SOUR IGI\r\n1 CHAR " + charset + "\r\n0 @I1@ INDI\r\n1 NAME " + name +
            " /X/\r\n1 BIRT\r\n0 @I2@ INDI\r\n1 NAME " + name + " /Y/\r\n1 BIRT\r\n0 TRLR\r\n")
open(work + "/latin1.ged", "wb").write(ged("ISO-8859-1", "Jos\u00e9 M\u00fcller").encode("latin-1"))
open(work + "/ansi.ged", "wb").write(ged("WINDOWS-1252", "\u0160\u00e1ra \u20ac").encode("cp1252"))
open(work + "/mac.ged", "wb").write(ged("MACINTOSH", "Jos\u00e9 \u00c5s\u00f8").encode("mac_roman"))
text = ged("UNICODE", "Jos\u00e9 \u0141\u00f3d\u017a \U0001F333")
open(work + "/u16le.ged", "wb").write(b"\xff\xfe" + text.encode("utf-16-le"))
open(work + "/u16be.ged", "wb").write(b"\xfe\xff" + text.encode("utf-16-be"))
open(work + "/koi.ged", "wb").write(ged("KOI8-R", "Ivan").encode("ascii"))
PY
run 0 --csv --utf8 -o "$work/cs.csv" "$work/latin1.ged" "$work/ansi.ged" "$work/mac.ged" "$work/u16le.ged" \
  "$work/u16be.ged" "$work/koi.ged"
stderr_is "$work/koi.ged:3: character set 'KOI8-R' not known; read as ANSEL
12 records written to $work/cs.csv"
/usr/bin/python3 - "$work/cs.csv" <<'PY' || fail "1 CHAR names decoded wrong"
import csv, sys
with open(sys.argv[1], encoding="utf-8", newline="") as f:
    names = [row[3] for row in list(csv.reader(f))[1:]]
want = ["Jos\u00e9 M\u00fcller"] * 2 + ["\u0160\u00e1ra \u20ac"] * 2 + ["Jos\u00e9 \u00c5s\u00f8"] * 2 + \
       ["Jos\u00e9 \u0141\u00f3d\u017a \U0001F333"] * 4 + ["Ivan"] * 2
assert names == want, names
PY
# Without --utf8 nothing is decoded, and nothing is said.
run 0 -f comma -o "$work/cs.txt" "$work/koi.ged"
stderr_is "2 records written to $work/cs.txt"

# --- the GEDLIST.LOG listing
run 0 -q -l "$work/list.log" -o "$work/w.txt" "$fixtures/FAMILY.GED"
head -1 "$work/list.log" | grep -q "^Ref    Type  Family   Ind   Reln.  Output   FirstName" || fail "log header missing"
# Written like the output: a failed run leaves the old log as it was.
cp "$work/list.log" "$work/list.saved"
run 1 -q -l "$work/list.log" -o "$work/w.txt" "$fixtures/FAMILY.GED" "$work/none.ged"
cmp -s "$work/list.log" "$work/list.saved" || fail "a failed run changed the log"
no_temp_left "$work"
# The same file for the log and the output is refused, there yet or not.
rm -f "$work/same.txt"
for name in "$work/same.txt" "$work/./same.txt"; do
  run 1 -l "$work/same.txt" -o "$name" "$fixtures/FAMILY.GED"
  stderr_is "kinweft-convert: $work/same.txt: the log file is the output file"
  [ ! -e "$work/same.txt" ] || fail "-l X -o X made X"
done
echo old >"$work/same.txt"
run 1 -l "$work/same.txt" -o "$work/same.txt" "$fixtures/FAMILY.GED"
stderr_is "kinweft-convert: $work/same.txt: the log file is the output file"
[ "$(cat "$work/same.txt")" = old ] || fail "-l X -o X changed X"
# Standard output is not a log.
run 2 -l - -o "$work/w.txt" "$fixtures/FAMILY.GED"
stderr_has "kinweft-convert: the log is written to a file, not to '-' (give it a name)"
[ ! -e ./- ] || fail "-l - made a file named -"

# --- a default DBF table over one written in Windows-1252: the code page file
# that no longer describes it goes (one naming code page 437 stays)
run 0 -q -f dbf --utf8 -o "$work/igi.dbf" "$src/examples/MULLER.GED"
[ "$(cat "$work/igi.cpg")" = $'1252\r' ] || fail "no 1252 .cpg beside the Windows-1252 table"
run 0 -q -f dbf -o "$work/igi.dbf" "$src/examples/MULLER.GED"
[ ! -e "$work/igi.cpg" ] || fail "the stale .cpg (1252) is left beside a code page 437 table"
printf '437\r\n' >"$work/IGI2.CPG"
run 0 -q -f dbf -o "$work/IGI2.DBF" "$src/examples/MULLER.GED"
[ -e "$work/IGI2.CPG" ] || fail "a .cpg naming code page 437 was removed"
# a Windows-1252 table named like its own code page file keeps its bytes
run 0 -f dbf --utf8 -o "$work/self.cpg" "$src/examples/MULLER.GED"
[ "$(head -c 1 "$work/self.cpg" | od -An -tx1 | tr -d ' ')" = 03 ] || fail "the table self.cpg was replaced by its code page file"
stderr_has "named like its own code page file; no code page file written"
if command -v ogrinfo >/dev/null; then
  ogrinfo -q -oo ENCODING=CP437 "$work/igi.dbf" -sql 'SELECT SURNAME FROM igi' 2>&1 | grep -q 'SURNAME (String) = MÜLLER' ||
    fail "GDAL does not read MÜLLER from the code page 437 table: $(ogrinfo -q -oo ENCODING=CP437 "$work/igi.dbf" 2>&1 | grep SURNAME | head -2)"
fi

# --- a symbolic link as the output, live or dangling, is written through
ln -s made.txt "$work/dangling.txt"
run 0 -q -o "$work/dangling.txt" "$fixtures/FAMILY.GED"
[ -L "$work/dangling.txt" ] || fail "the dangling link was replaced"
cmp -s "$work/made.txt" "$golden/FAMILY_text_d0.txt" || fail "the dangling link was not written through"
run 0 -q -f comma -o "$work/dangling.txt" "$fixtures/FAMILY.GED"
cmp -s "$work/made.txt" "$golden/FAMILY_comma_d0.csv" || fail "the live link was not written through"
no_temp_left "$work"

# --- an input cut short while it is read: a read error, exit 1, the old output kept.
# The log is a FIFO: the converter opens it once the input is open (its length
# taken, its first part read) and then waits on it, so the input is cut while
# the run is under way, not before.
/usr/bin/python3 "$src/bench/gen_igi_gedcom.py" 2M "$work/cut.ged"
mkfifo "$work/cut.fifo"
echo "old" >"$work/cut.out"
"$exe" -q -l "$work/cut.fifo" -o "$work/cut.out" "$work/cut.ged" 2>"$work/stderr" &
pid=$!
exec 3<"$work/cut.fifo"
truncate -s 100000 "$work/cut.ged"
cat <&3 >/dev/null
exec 3<&-
wait "$pid"
status=$?
[ "$status" = 1 ] || fail "cut input: exit $status (expected 1)"
stderr_is "kinweft-convert: $work/cut.ged: read error"
[ "$(cat "$work/cut.out")" = old ] || fail "cut input changed the existing output"
no_temp_left "$work"

# --- the progress bar, only on a terminal
if command -v script >/dev/null; then
  script -qec "$exe -o $work/tty.txt $fixtures/FAMILY.GED" /dev/null >"$work/tty" 2>&1
  grep -qF "records, " "$work/tty" || fail "no progress bar on a terminal"
  grep -qF $'\r\033[K' "$work/tty" || fail "progress bar not cleared"
  grep -qF "3 records written to $work/tty.txt" "$work/tty" || fail "no summary on a terminal"
  run 0 -o "$work/w.txt" "$fixtures/FAMILY.GED"
  grep -qF "records, " "$work/stderr" && fail "progress bar drawn when stderr is not a terminal"
else
  echo "skip: no 'script' to give the converter a terminal"
fi

# --- interrupted in the middle of a large run: no partial output, the old one
# kept, and no temporary file left, whatever the signal (the temporary file
# has no name until the end). The run is found under way by the size of the
# unnamed file it writes.
/usr/bin/python3 "$src/bench/gen_igi_gedcom.py" 150M "$work/big.ged"
# writing PID: waits until the run has written 100 kB into its temporary file.
writing() {
  local fd size
  for _ in $(seq 1 400); do
    for fd in /proc/"$1"/fd/*; do
      case "$(readlink "$fd" 2>/dev/null)" in
        "$work"/*'(deleted)' | "$work"/.big.out.kwtmp.*)
          size=$(stat -L -c %s "$fd" 2>/dev/null || echo 0)
          [ "$size" -gt 100000 ] && return 0 ;;
      esac
    done
    sleep 0.02
  done
  return 1
}
set -m  # background jobs keep SIGINT (a script's background jobs otherwise ignore it)
# With an existing output (kept as it was) and without one (none made).
for sig in INT TERM HUP QUIT USR1 KILL; do
  for existing in yes no; do
    rm -f "$work/big.out"
    [ "$existing" = yes ] && echo "old" >"$work/big.out"
    "$exe" -q -o "$work/big.out" "$work/big.ged" 2>"$work/stderr" &
    pid=$!
    writing "$pid" || fail "SIG$sig: the run was not seen writing"
    kill -s "$sig" "$pid"
    wait "$pid"
    status=$?
    if [ "$status" -lt 128 ]; then
      echo "note: the run ended (status $status) before SIG$sig arrived; the file is too small for this machine"
    elif [ "$existing" = yes ]; then
      [ "$(cat "$work/big.out")" = old ] || fail "SIG$sig changed the existing output"
    else
      [ ! -e "$work/big.out" ] || fail "SIG$sig left an output file"
    fi
    no_temp_left "$work"
  done
done
set +m

# --- a file size limit: the write that passes it fails as a full disk does,
# on one processor (the writes on the program's own thread) and on several,
# for the output and for the log; the old output stays, nothing is left.
echo "old" >"$work/big.out"
for cpus in 0 0,1; do
  for log in "" "-l $work/limit.log"; do
    # shellcheck disable=SC2086
    (ulimit -f 2000; exec taskset -c "$cpus" "$exe" -q $log -o "$work/big.out" "$work/big.ged") 2>"$work/stderr"
    status=$?
    [ "$status" = 1 ] || fail "file size limit (CPUs $cpus, '$log'): exit $status"
    grep -qE '^kinweft-convert: .*: disk full$' "$work/stderr" || fail "file size limit (CPUs $cpus, '$log'): $(cat "$work/stderr")"
    [ "$(cat "$work/big.out")" = old ] || fail "file size limit changed the existing output"
    no_temp_left "$work"
  done
done
rm -f "$work/limit.log"

# --- standard output closed before the end (a pipe to a reader that quits):
# a message and exit 1, not an end by SIGPIPE.
"$exe" -q -o - "$work/big.ged" 2>"$work/stderr" | head -c 100 >/dev/null
status=${PIPESTATUS[0]}
[ "$status" = 1 ] || fail "closed pipe: exit $status"
stderr_is "kinweft-convert: standard output: device I/O error"
# A closed pipe on stderr does not stop the conversion.
"$exe" -o "$work/w.txt" "$fixtures/FAMILY.GED" 2>&1 >/dev/null | true
status=${PIPESTATUS[0]}
[ "$status" = 0 ] || fail "closed stderr: exit $status"
cmp -s "$work/w.txt" "$golden/FAMILY_text_d0.txt" || fail "closed stderr: output differs"
no_temp_left "$work"

if [ "$failures" != 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "all passed"
