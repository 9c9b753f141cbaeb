#!/usr/bin/env bash
# kinweft-convert on inputs large enough to start its thread (the output is
# written behind on a thread of its own once it has filled its first 2 MiB
# buffer, so these outputs cross several; a database's rows are inserted on
# one, a batch at a time): in every form and mode the
# output, and the listing of -l, are byte for byte those of the same run
# held to one processor, and the run ends with status 0 (in a ThreadSanitizer build a
# race report ends it with another).
set -uo pipefail
. "$(dirname "$0")/cli_lib.sh" "$@"

[ "$(nproc)" -ge 2 ] || fail "one processor only: the threads cannot start"
# The first processor this test may use, for the runs held to one.
one=$(taskset -pc $$ | sed 's/.*: *//; s/[,-].*//')

python3 "$src/bench/gen_igi_gedcom.py" 6M "$work/IGI.GED" || fail "gen_igi_gedcom.py"
python3 "$src/bench/gen_mixed_gedcom.py" 5M "$work/MIXED.GED" --eol cr || fail "gen_mixed_gedcom.py"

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
  for input in IGI.GED MIXED.GED; do
    what="$form on $input"
    # shellcheck disable=SC2086 # the form is several words
    "$exe" -q $form -l "$work/threads.log" -o "$work/threads.out" "$work/$input" 2>"$work/stderr" ||
      fail "$what: exit $? -- $(head -c 2000 "$work/stderr")"
    # shellcheck disable=SC2086
    taskset -c "$one" "$exe" -q $form -l "$work/one.log" -o "$work/one.out" "$work/$input" 2>"$work/stderr" ||
      fail "$what, one processor: exit $? -- $(head -c 2000 "$work/stderr")"
    [ "$(stat -c %s "$work/one.out")" -gt 100000 ] || fail "$what: hardly any output"
    cmp -s "$work/threads.out" "$work/one.out" || fail "$what: the output differs from the one-processor run's"
    cmp -s "$work/threads.log" "$work/one.log" || fail "$what: the listing differs from the one-processor run's"
  done
done
[ "$failures" = 0 ] && echo "threads: every form the same on one processor and on several"
exit $((failures > 0))
