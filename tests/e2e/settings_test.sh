# The settings record and the F2 screen. A copy of the built program named
# KINWEFT.EXE, started from its folder: the first start appends the record
# and shows the lengths, U writes the settings for the next start. Without
# KINWEFT.EXE in the current folder (the program started from elsewhere, or
# a copy under another name from its own folder, as the installed program
# is) the program file is never written: the settings live in the user's
# own file under the XDG configuration folder, which only U makes.
. "$(dirname "$0")/lib.sh" "$@"

cp "$KW_SOURCE"/examples/* "$KW_WORK/"
cp "$KW_BIN" "$KW_WORK/KINWEFT.EXE"
size0=$(stat -c %s "$KW_WORK/KINWEFT.EXE")
mode0=$(stat -c %a "$KW_WORK/KINWEFT.EXE")
user_file="$XDG_CONFIG_HOME/kinweft/settings"

# The bytes the record leaves on the last 64 of the file, as text.
record() { tail -c 64 "${1:-$KW_WORK/KINWEFT.EXE}" | head -c 34; }
restart() {
  kw_stop
  kw_start 80 25 "$1" tmux-256color
}

# First start: the lengths on row 23, then a key for the title screen.
kw_start 80 25 './KINWEFT.EXE' tmux-256color
kw_wait_text 'Old:' || kw_finish
kw_wait_text 'New:' || kw_finish
line=$(kw_row 23)
[ "${line:5:4}" = 'Old:' ] || kw_fail "the lengths do not start at column 6: \"$line\""
read -r _ old _ new <<<"${line:5}"
[ "$old" = "$size0" ] || kw_fail "Old: $old, the file had $size0 bytes"
[ $((new - old)) = 64 ] || kw_fail "Old: $old and New: $new do not differ by 64"
[ "$(stat -c %s "$KW_WORK/KINWEFT.EXE")" = $((size0 + 64)) ] || kw_fail "the file did not grow by 64 bytes"
[ "$(stat -c %a "$KW_WORK/KINWEFT.EXE")" = "$mode0" ] || kw_fail "the mode changed"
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
[ "$(stat -c %s "$KW_WORK/KINWEFT.EXE")" = $((size0 + 64)) ] || kw_fail "U changed the file's length"
kw_keys Escape
kw_wait_gone 'Configuration Options'
kw_keys Escape
kw_wait_text 'EXITED 0' || kw_finish
ls -A "$KW_WORK" | grep -q '^\.' && kw_fail "a copy was left behind: $(ls -A "$KW_WORK")"

# The next start: no lengths, the saved date form.
restart './KINWEFT.EXE'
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

# From another folder: the defaults; U writes the user's own file and says
# "Done"; the program file stays as it was, and the next start there reads
# the user's file.
mkdir -p "$KW_DIR/other"
cp "$KW_SOURCE"/examples/SMITH.GED "$KW_DIR/other/"
cp "$KW_WORK/KINWEFT.EXE" "$KW_DIR/saved"
restart "cd '$KW_DIR/other' && '$KW_WORK/KINWEFT.EXE'"
kw_wait_text 'hit any key' || kw_finish
kw_keys x
kw_expect_at 22 6 'Esc      Exit program' || kw_finish
[ ! -e "$XDG_CONFIG_HOME" ] || kw_fail "a start made $(find "$XDG_CONFIG_HOME")"
kw_keys F2
kw_expect_at 13 41 'Textual (3 fields) ' || kw_finish
kw_keys s u
kw_expect_at 17 41 'Done' || kw_finish
[ "$(stat -c %s "$user_file" 2>/dev/null)" = 64 ] || kw_fail "the user's file is not one record: $(ls -l "$user_file" 2>&1)"
[ "$(record "$user_file")" = '             CONFIG:0560000000000 ' ] || kw_fail "user's record after U: \"$(record "$user_file")\""
[ "$(stat -c %a "$XDG_CONFIG_HOME/kinweft")" = 700 ] || kw_fail "the settings folder is open to others"
cmp -s "$KW_WORK/KINWEFT.EXE" "$KW_DIR/saved" || kw_fail "the program file changed from another folder"
kw_keys Escape
kw_wait_gone 'Configuration Options'
kw_keys Escape
kw_wait_text 'EXITED 0' || kw_finish
restart "cd '$KW_DIR/other' && '$KW_WORK/KINWEFT.EXE'"
kw_wait_text 'hit any key' || kw_finish
kw_keys x
kw_expect_at 22 6 'Esc      Exit program' || kw_finish
kw_keys F2
kw_expect_at 14 41 'Include in Output  ' || kw_finish
kw_keys Escape
kw_wait_gone 'Configuration Options'
kw_keys Escape
kw_wait_text 'EXITED 0' || kw_finish

# A copy under another name started from its own folder (as ./kinweft in
# build/, or /usr/bin/kinweft from /usr/bin) never writes itself: the
# user's file holds the settings. With no XDG_CONFIG_HOME, it is in
# ~/.config.
mkdir -p "$KW_DIR/bin" "$KW_DIR/home"
cp "$KW_BIN" "$KW_DIR/bin/kinweft"
cp "$KW_DIR/bin/kinweft" "$KW_DIR/bin.saved"
restart "cd '$KW_DIR/bin' && env -u XDG_CONFIG_HOME HOME='$KW_DIR/home' ./kinweft"
kw_wait_text 'hit any key' || kw_finish
kw_screen | grep -qF 'Old:' && kw_fail "the lengths show: the program file is being written"
kw_keys x
kw_expect_at 22 6 'Esc      Exit program' || kw_finish
kw_keys F2
kw_wait_text 'Configuration Options' || kw_finish
kw_keys d d u
kw_expect_at 17 41 'Done' || kw_finish
kw_keys Escape
kw_wait_gone 'Configuration Options'
kw_keys Escape
kw_wait_text 'EXITED 0' || kw_finish
cmp -s "$KW_DIR/bin/kinweft" "$KW_DIR/bin.saved" || kw_fail "./kinweft rewrote itself"
[ "$(ls -A "$KW_DIR/bin")" = kinweft ] || kw_fail "files beside the program: $(ls -A "$KW_DIR/bin")"
[ "$(record "$KW_DIR/home/.config/kinweft/settings")" = '             CONFIG:2460000000000 ' ] ||
  kw_fail "~/.config/kinweft/settings: \"$(record "$KW_DIR/home/.config/kinweft/settings")\""

# A copy that an earlier run left while U wrote (ended by SIGKILL where the
# file system names its temporary files) is removed at the next start.
printf 'half' >"$KW_WORK/.KINWEFT.EXE.kwtmp.Ab12Cd"
restart './KINWEFT.EXE'
kw_wait_text 'hit any key' || kw_finish
kw_keys x
kw_expect_at 22 6 'Esc      Exit program' || kw_finish
[ ! -e "$KW_WORK/.KINWEFT.EXE.kwtmp.Ab12Cd" ] || kw_fail "the stale copy is still there"
kw_keys Escape
kw_wait_text 'EXITED 0' || kw_finish

# M, U and a new start: the monochrome screen, single-line frames and no
# dark green panels.
restart './KINWEFT.EXE'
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
restart './KINWEFT.EXE'
kw_wait_text 'hit any key' || kw_finish
kw_keys x
kw_expect_at 22 6 'Esc      Exit program' || kw_finish
kw_expect_at 10 4 '┌───' || kw_finish
colours=$(kw_tmux capture-pane -p -e -N -t kw | sed -n 11p)
case $colours in *'48;5;22m'*) kw_fail "the panels are still dark green: $(printf %q "$colours")" ;; esac
kw_keys Escape
kw_wait_text 'EXITED 0'
kw_finish
