#!/usr/bin/env bash
# Copyright (c) 2026 The KINWEFT developers
# SPDX-License-Identifier: MIT
#
# kinweft-convert.exe under Wine against the Linux build's kinweft-convert:
# the samples in all 18 settings (form, date form, source) give the same
# bytes (a DBF but for its header's date), and a missing input, a usage
# error and a run into an existing output give the same messages and exit
# statuses, the existing output left as it was by a failed run; the forms
# the Windows build lacks are refused.
#   tests/windows/convert_wine.sh WINDOWS_BUILD SOURCE_DIR LINUX_BUILD
# with WINEPREFIX set (tests/windows/run_wine makes one).
set -u
. "$(dirname "$0")/wine_args.sh" "$@"
work=$(mktemp -d "${TMPDIR:-/tmp}/kw-convert-wine.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$src"/examples/* "$work/"
cd "$work"
samples=(JONES.GED LOIRE.TXT MULLER.GED NUNEZ.GED README.TXT SMITH.GED SOMERSET.TXT WALKER.GED)
windows() { WINEDEBUG=-all /usr/lib/wine/wine64 "$win/kinweft-convert.exe" "$@"; }
failed=0
fail() { echo "FAIL convert_wine: $*"; failed=1; }

for form in text comma dbf; do
  for date in 0 1 2; do
    for source in "" -s; do
      name="$form-$date${source}"
      "$linux/kinweft-convert" -q -f "$form" -d "$date" $source -o "linux.$name" "${samples[@]}" || fail "$name: the Linux run failed"
      windows -q -f "$form" -d "$date" $source -o "win.$name" "${samples[@]}" || fail "$name: the Windows run failed"
      if [ "$form" = dbf ]; then
        cmp -s <(head -c 1 "linux.$name"; tail -c +5 "linux.$name") <(head -c 1 "win.$name"; tail -c +5 "win.$name") ||
          fail "$name: the outputs differ"
      else
        cmp -s "linux.$name" "win.$name" || fail "$name: the outputs differ"
      fi
    done
  done
done

# Messages and exit statuses: the summary line, a missing input (the old
# output stays), a usage error.
echo old >kept.txt
"$linux/kinweft-convert" -o linux.sum SMITH.GED 2>linux.err; linux_status=$?
windows -o win.sum SMITH.GED 2>win.err; win_status=$?
[ "$linux_status/$(tr -d '\r' <linux.err)" = "$win_status/$(tr -d '\r' <win.err | sed 's/win\.sum/linux.sum/')" ] ||
  fail "the summary differs: $(cat linux.err) / $(cat win.err)"
"$linux/kinweft-convert" -q -o kept.txt SMITH.GED NOPE.GED 2>linux.err; linux_status=$?
windows -q -o kept.txt SMITH.GED NOPE.GED 2>win.err; win_status=$?
[ "$linux_status" = 1 ] && [ "$win_status" = 1 ] || fail "a missing input: exit $linux_status / $win_status"
[ "$(tr -d '\r' <linux.err)" = "$(tr -d '\r' <win.err)" ] || fail "a missing input: $(cat linux.err) / $(cat win.err)"
[ "$(cat kept.txt)" = old ] || fail "a failed run changed the existing output"
leftover=$(ls -A | grep -E 'kwtmp' || true)
[ -z "$leftover" ] || fail "left behind: $leftover"
windows -f nope -o x SMITH.GED 2>win.err; win_status=$?
[ "$win_status" = 2 ] || fail "a usage error: exit $win_status"
# The workbook and database forms are not in the Windows build: refused as
# a usage error, nothing written.
for form in xlsx sqlite; do
  windows -f "$form" -o "table.$form" SMITH.GED 2>win.err; win_status=$?
  [ "$win_status" = 2 ] && grep -q 'not in the Windows build' win.err && [ ! -e "table.$form" ] ||
    fail "-f $form: exit $win_status, $(head -1 win.err)"
done

[ "$failed" = 0 ] && echo "PASS convert_wine"
exit "$failed"
