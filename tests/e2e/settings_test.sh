# The settings record in the program file and the F2 screen, on a copy of the
# built program started as ./kinweft from its own folder: the first start
# appends the record and shows the lengths, U writes the settings for the
# next start, a start from another folder keeps the defaults.
. "$(dirname "$0")/lib.sh" "$@"

cp "$KW_SOURCE"/examples/* "$KW_WORK/"
cp "$KW_BIN" "$KW_WORK/kinweft"
size0=$(stat -c %s "$KW_WORK/kinweft")
mode0=$(stat -c %a "$KW_WORK/kinweft")

# The bytes the record leaves on the last 64 of the file, as text.
record() { tail -c 64 "$KW_WORK/kinweft" | head -c 34; }
restart() {
  kw_tmux kill-server >/dev/null 2>&1
  kw_start 80 25 "$1" tmux-256color
}

# First start: the lengths on row 23, then a key for the title screen.
kw_start 80 25 './kinweft' tmux-256color
kw_wait_text 'Old:' || kw_finish
kw_wait_text 'New:' || kw_finish
line=$(kw_row 23)
[ "${line:5:4}" = 'Old:' ] || kw_fail "the lengths do not start at column 6: \"$line\""
read -r _ old _ new <<<"${line:5}"
[ "$old" = "$size0" ] || kw_fail "Old: $old, the file had $size0 bytes"
[ $((new - old)) = 64 ] || kw_fail "Old: $old and New: $new do not differ by 64"
[ "$(stat -c %s "$KW_WORK/kinweft")" = $((size0 + 64)) ] || kw_fail "the file did not grow by 64 bytes"
[ "$(stat -c %a "$KW_WORK/kinweft")" = "$mode0" ] || kw_fail "the mode changed"
kw_keys x
kw_wait_text 'hit any key' || kw_finish
kw_keys x
kw_expect_at 22 6 'Esc      Exit program' || kw_finish

# F2, D, U.
kw_keys F2
kw_wait_text 'Configuration Options' || kw_finish
kw_expect_at 12 18 'Monitor               :Colour'
kw_expect_at 13 18 'Date information      :Textual (3 fields)'
kw_expect_at 14 18 'Source Information    :Exclude from Output'
kw_keys d
kw_expect_at 13 41 'Textual (1 field)  '
kw_keys U
kw_expect_at 17 41 'Done' || kw_finish
[ "$(record)" = '             CONFIG:1460000000000 ' ] || kw_fail "record after U: \"$(record)\""
[ "$(stat -c %s "$KW_WORK/kinweft")" = $((size0 + 64)) ] || kw_fail "U changed the file's length"
kw_keys Escape
kw_wait_gone 'Configuration Options'
kw_keys Escape
kw_wait_text 'EXITED 0' || kw_finish
ls -A "$KW_WORK" | grep -q '^\.' && kw_fail "a copy was left behind: $(ls -A "$KW_WORK")"

# The next start: no lengths, the saved date form.
restart './kinweft'
kw_wait_text 'hit any key' || kw_finish
kw_screen | grep -qF 'Old:' && kw_fail "the lengths show again"
kw_keys x
kw_expect_at 22 6 'Esc      Exit program' || kw_finish
kw_keys F2
kw_expect_at 13 41 'Textual (1 field)  ' || kw_finish
kw_keys Escape
kw_wait_gone 'Configuration Options'
kw_keys Escape
kw_wait_text 'EXITED 0' || kw_finish

# From another folder: the defaults, and U reports the missing program file.
mkdir -p "$KW_DIR/other"
cp "$KW_SOURCE"/examples/SMITH.GED "$KW_DIR/other/"
cp "$KW_WORK/kinweft" "$KW_DIR/saved"
restart "cd '$KW_DIR/other' && '$KW_WORK/kinweft'"
kw_wait_text 'hit any key' || kw_finish
kw_keys x
kw_expect_at 22 6 'Esc      Exit program' || kw_finish
kw_keys F2
kw_expect_at 13 41 'Textual (3 fields) ' || kw_finish
kw_keys u
kw_expect_at 17 41 'Error: KINWEFT.EXE not' || kw_finish
kw_expect_at 18 41 'in current directory'
cmp -s "$KW_WORK/kinweft" "$KW_DIR/saved" || kw_fail "the program file changed from another folder"
kw_keys Escape
kw_wait_gone 'Configuration Options'
kw_keys Escape
kw_wait_text 'EXITED 0' || kw_finish

# M, U and a new start: the monochrome screen, single-line frames and no
# dark green panels.
restart './kinweft'
kw_wait_text 'hit any key' || kw_finish
kw_keys x
kw_expect_at 22 6 'Esc      Exit program' || kw_finish
kw_at 10 4 ' ' || kw_fail "colour frames are blank"
kw_keys F2
kw_wait_text 'Configuration Options' || kw_finish
kw_keys M
kw_expect_at 12 41 'Monochrome'
kw_keys U
kw_expect_at 17 41 'Done' || kw_finish
kw_keys Escape
kw_wait_gone 'Configuration Options'
kw_keys Escape
kw_wait_text 'EXITED 0' || kw_finish
[ "$(record)" = '             CONFIG:1470000000000 ' ] || kw_fail "record after M, U: \"$(record)\""
restart './kinweft'
kw_wait_text 'hit any key' || kw_finish
kw_keys x
kw_expect_at 22 6 'Esc      Exit program' || kw_finish
kw_expect_at 10 4 '┌───' || kw_finish
colours=$(kw_tmux capture-pane -p -e -N -t kw | sed -n 11p)
case $colours in *'48;5;22m'*) kw_fail "the panels are still dark green: $(printf %q "$colours")" ;; esac
kw_keys Escape
kw_wait_text 'EXITED 0'
kw_finish
