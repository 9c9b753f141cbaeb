# Keys as different terminals send them reach the program as the same keys:
# cursor keys in CSI and SS3 form, page keys, F1 in the forms of xterm, the
# Linux console and rxvt, Alt-T as ESC t and as a meta byte; an unknown
# sequence does nothing. One arrow key sends only the changed cells, and the
# end of the list rings the bell.
. "$(dirname "$0")/lib.sh" "$@"

cp "$KW_SOURCE"/examples/* "$KW_WORK/"
files=$(ls "$KW_WORK" | wc -l)
last_row=$((3 + files))
kw_start 80 25 '"$KW_BIN"' xterm-256color
kw_wait_text 'hit any key' || kw_finish
kw_keys x
kw_wait_text 'Exit program' || kw_finish

# The list row shown highlighted (bright white on black), or nothing.
highlighted() {
  kw_tmux capture-pane -p -e -N -t kw | grep -n $'48;5;16m  [A-Z0-9]' | cut -d: -f1 | head -n1
}
expect_highlight() {
  local row=$1 what=$2 deadline=$((SECONDS + KW_TIMEOUT))
  while ((SECONDS <= deadline)); do
    [ "$(highlighted)" = "$row" ] && return 0
    sleep 0.05
  done
  kw_fail "$what: highlight on row '$(highlighted)', expected $row"
}
# Bytes the program sends while KEYS... are handled; waits until the output
# has settled.
output_bytes() {
  local log="$KW_DIR/output.$RANDOM"
  : >"$log"
  kw_tmux pipe-pane -t kw -o "cat >>'$log'"
  "$@"
  kw_wait_stable "$log"
  kw_tmux pipe-pane -t kw
  cp "$log" "$KW_DIR/last_output"
  wc -c <"$log"
}

expect_highlight 4 "start"
kw_keys Down;             expect_highlight 5 "Down (CSI B)"
kw_bytes 1b 4f 42;        expect_highlight 6 "Down (SS3 B)"
kw_bytes 1b 5b 41;        expect_highlight 5 "Up (CSI A)"
kw_bytes 1b 4f 41;        expect_highlight 4 "Up (SS3 A)"
kw_bytes 1b 5b 36 7e;     expect_highlight "$last_row" "PgDn (CSI 6~)"
kw_bytes 1b 5b 35 7e;     expect_highlight 4 "PgUp (CSI 5~)"
kw_keys NPage;            expect_highlight "$last_row" "PgDn (tmux)"
kw_keys PPage;            expect_highlight 4 "PgUp (tmux)"

# One arrow key: two list rows change, nothing else is sent.
bytes=$(output_bytes kw_keys Down)
expect_highlight 5 "Down"
echo "bytes sent for one Down key: $bytes"
[ "$bytes" -gt 0 ] && [ "$bytes" -lt 600 ] || kw_fail "one Down key sent $bytes bytes"
kw_keys Up; expect_highlight 4 "Up"

# The top of the list rings the bell.
bytes=$(output_bytes kw_keys Up)
grep -q $'\a' "$KW_DIR/last_output" || kw_fail "no bell at the top of the list ($bytes bytes)"

# Alt-T as ESC t tags every file; as the meta byte it untags them again.
kw_bytes 1b 74
kw_wait_text '♦ JONES' || kw_finish
[ "$(kw_screen | grep -c '♦')" = "$files" ] || kw_fail "Alt-T (ESC t) did not tag all $files files"
kw_bytes f4
kw_wait_gone '♦' || kw_fail "Alt-T (meta byte) did not untag the files"

main=$(kw_text)
# F1 in three terminals' forms, and Esc 1.
for f1 in "1b 4f 50" "1b 5b 5b 41" "1b 5b 31 31 7e" "1b 31"; do
  # shellcheck disable=SC2086
  kw_bytes $f1
  kw_wait_text 'Help Information' || kw_fail "F1 as $f1 did not show the help page"
  kw_keys Enter
  kw_wait_screen "$main" "the help page from $f1 did not close"
done

# An unknown sequence and a terminal report are dropped whole: no key of
# theirs reaches the program (their letters would tag, convert or sort).
# F1 sent after them shows when they have been read: its help page comes up
# and, closed again, leaves the main screen as it was.
kw_bytes 1b 5b 39 39 74  1b 5b 3f 36 32 3b 32 32 63  1b 4f 7a
kw_bytes 1b 4f 50
kw_wait_text 'Help Information' || kw_fail "F1 after an unknown sequence did not show the help page"
kw_keys Enter
kw_wait_screen "$main" "an unknown sequence changed the screen"

kw_keys Escape
kw_wait_text 'EXITED 0'
kw_wait_text 'MODES SAME'
kw_finish
