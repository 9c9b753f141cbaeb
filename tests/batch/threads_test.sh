#!/usr/bin/env bash
# kinweft-convert on inputs large enough to start its threads (the text,
# comma and DBF writers on a thread of their own, reading the input ahead;
# a database's rows inserted on one, a batch at a time): in every form and
# mode the output, and the listing of -l, are byte for byte those of the
# same run held to one processor, and the run ends with status 0 (in a
# ThreadSanitizer build a race report ends it with another). A run starts
# the threads only when its inputs hold at least kLeastBytesForAThread bytes
# in all, so each run takes the two generated files, one of them twice.
set -uo pipefail
. "$(dirname "$0")/cli_lib.sh" "$@"

[ "$(nproc)" -ge 2 ] || fail "one processor only: the threads cannot start"
# The first processor this test may use, for the runs held to one.
one=$(taskset -pc $$ | sed 's/.*: *//; s/[,-].*//')

python3 "$src/bench/gen_igi_gedcom.py" 6M "$work/IGI.GED" || fail "gen_igi_gedcom.py"
python3 "$src/bench/gen_mixed_gedcom.py" 5M "$work/MIXED.GED" --eol cr || fail "gen_mixed_gedcom.py"
inputs=("$work/IGI.GED" "$work/MIXED.GED" "$work/IGI.GED")
floor=$(sed -n 's/.*kLeastBytesForAThread = \([0-9 *]*\);.*/\1/p' "$src/src/output/convert_run.h")
[ -n "$floor" ] || fail "no kLeastBytesForAThread in src/output/convert_run.h"
total=0
for input in "${inputs[@]}"; do total=$((total + $(stat -c %s "$input"))); done
[ "$total" -ge $((floor)) ] || fail "the inputs hold $total bytes, fewer than the $((floor)) that start the threads"

forms=(
  "-f text"
  "-f text -d 2 -s"
  "-f comma -d 1"
  "-f dbf -d 2 -s"
  "-f text --utf8"
  "--csv --utf8 -s"
  "-f dbf --utf8 --strict-dates"
  "-f sqlite -d 2 -s"
)
for form in "${forms[@]}"; do
  what="$form"
  # shellcheck disable=SC2086 # the form is several words
  "$exe" -q $form -l "$work/threads.log" -o "$work/threads.out" "${inputs[@]}" 2>"$work/stderr" ||
    fail "$what: exit $? -- $(head -c 2000 "$work/stderr")"
  # shellcheck disable=SC2086
  taskset -c "$one" "$exe" -q $form -l "$work/one.log" -o "$work/one.out" "${inputs[@]}" 2>"$work/stderr" ||
    fail "$what, one processor: exit $? -- $(head -c 2000 "$work/stderr")"
  [ "$(stat -c %s "$work/one.out")" -gt 100000 ] || fail "$what: hardly any output"
  cmp -s "$work/threads.out" "$work/one.out" || fail "$what: the output differs from the one-processor run's"
  cmp -s "$work/threads.log" "$work/one.log" || fail "$what: the listing differs from the one-processor run's"
done
[ "$failures" = 0 ] && echo "threads: every form the same on one processor and on several"
exit $((failures > 0))
