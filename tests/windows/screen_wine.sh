#!/usr/bin/env bash
# Copyright (c) 2026 The KINWEFT developers
# SPDX-License-Identifier: MIT
#
# KINWEFT.EXE under Wine in tmux, on a copy of the samples with the program
# file beside them: the first start appends the settings record (to the
# running program, which Windows lets only be renamed), the title and the
# main screen, Alt-T, and F, C and D converting all samples into files
# byte for byte those of the Linux build (a DBF but for its header's date);
# F2, D, S, M and U save the settings into the program file, and a new
# start shows them and leaves no old copy behind.
#   tests/windows/screen_wine.sh WINDOWS_BUILD SOURCE_DIR LINUX_BUILD
# with WINEPREFIX set (tests/windows/run_wine makes one).
set -u
. "$(dirname "$0")/wine_args.sh" "$@"
wrap=$(mktemp -d "${TMPDIR:-/tmp}/kw-wine-wrap.XXXXXX")
# The end-to-end library starts "BUILD/kinweft": here, Wine running the
# program file of the current folder.
printf '#!/bin/sh\nWINEPREFIX=%q WINEDEBUG=-all exec /usr/lib/wine/wine64 KINWEFT.EXE "$@"\n' "$WINEPREFIX" >"$wrap/kinweft"
chmod +x "$wrap/kinweft"
. "$src/tests/e2e/lib.sh" "$wrap" "$src"
trap 'kw_cleanup; rm -rf "$wrap"' EXIT
KW_TIMEOUT=60  # a start under Wine
cp "$win/KINWEFT.EXE" "$src"/examples/* "$KW_WORK/"
length=$(stat -c %s "$KW_WORK/KINWEFT.EXE")
samples=(JONES.GED LOIRE.TXT MULLER.GED NUNEZ.GED README.TXT SMITH.GED SOMERSET.TXT WALKER.GED)

kw_start 80 25 '"$KW_BIN"'
kw_wait_text "Old: $length New: $((length + 64))" || kw_finish
kw_keys x
kw_wait_text 'hit any key' || kw_finish
kw_expect_at 16 18 'International Genealogical Index on CD-ROM' || kw_finish
kw_keys x
kw_expect_at 22 6 'Esc      Exit program' || kw_finish
kw_expect_at 2 48 'Input Spec: *.*' || kw_finish
kw_expect_at 4 37 'JONES    GED     1637' || kw_finish
kw_expect_at 5 37 'KINWEFT  EXE' || kw_finish

# convert KEY NAME ROW FORM: tags all, converts with KEY into NAME, and has
# the Linux batch converter write FORM from the same files in the same order.
convert() {
  local key=$1 name=$2 row=$3 form=$4
  kw_keys M-t
  kw_expect_at 4 35 '♦' || return 1
  kw_at 5 35 ' ' || kw_fail "the program file was tagged"
  kw_keys "$key"
  kw_wait_text 'Output Path: Current Directory' || return 1
  kw_expect_at "$row" 13 '♦' || return 1
  kw_keys "$name" Enter
  kw_wait_text 'Conversion Complete' || return 1
  kw_expect_at 16 25 "   to file ${name^^}" || return 1
  kw_keys x
  kw_wait_gone 'Conversion Complete' || return 1
  (cd "$KW_WORK" && "$linux/kinweft-convert" -q -f "$form" -o "$KW_DIR/linux.$form" "${samples[@]}") || return 1
}
convert f out.txt 18 text || kw_finish
cmp "$KW_WORK/OUT.TXT" "$KW_DIR/linux.text" || kw_fail "OUT.TXT differs from the Linux build's"
convert c out.csv 19 comma || kw_finish
cmp "$KW_WORK/OUT.CSV" "$KW_DIR/linux.comma" || kw_fail "OUT.CSV differs from the Linux build's"
convert d out.dbf 20 dbf || kw_finish
cmp <(head -c 1 "$KW_WORK/OUT.DBF"; tail -c +5 "$KW_WORK/OUT.DBF") \
    <(head -c 1 "$KW_DIR/linux.dbf"; tail -c +5 "$KW_DIR/linux.dbf") || kw_fail "OUT.DBF differs from the Linux build's"

# The settings into the running program's own file.
kw_keys F2
kw_wait_text 'Configuration Options' || kw_finish
kw_keys D S M U
kw_expect_at 17 41 'Done' || kw_finish
[ "$(tail -c 64 "$KW_WORK/KINWEFT.EXE" | head -c 34)" = "             CONFIG:1570000000000 " ] ||
  kw_fail "the record in KINWEFT.EXE is not the one saved"
[ "$(stat -c %s "$KW_WORK/KINWEFT.EXE")" = $((length + 64)) ] || kw_fail "the program file changed its length"
kw_keys Escape
kw_wait_gone 'Configuration Options' || kw_finish
kw_keys Escape
kw_wait_text 'EXITED 0' || kw_finish
kw_stop

# A new start reads them back, and removes the old copy put aside.
kw_start 80 25 '"$KW_BIN"'
kw_wait_text 'hit any key' || kw_finish
kw_keys x
kw_expect_at 22 6 'Esc      Exit program' || kw_finish
kw_keys F2
kw_wait_text 'Configuration Options' || kw_finish
kw_expect_at 12 41 'Monochrome' || kw_finish
kw_expect_at 13 41 'Textual (1 field)' || kw_finish
kw_expect_at 14 41 'Include in Output' || kw_finish
leftover=$(cd "$KW_WORK" && ls -A | grep -E 'kwold|kwtmp' || true)
[ -z "$leftover" ] || kw_fail "left behind: $leftover"
kw_keys Escape
kw_wait_gone 'Configuration Options' || kw_finish
kw_keys Escape
kw_wait_text 'EXITED 0' || kw_finish
kw_finish
