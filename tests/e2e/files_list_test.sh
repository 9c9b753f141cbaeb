# The file list in a real terminal: odd host names show as DOS aliases with no
# raw control byte reaching the pane, T shows the diamond, PgDn pages, F3
# changes the input spec and the list is scanned again.
. "$(dirname "$0")/lib.sh" "$@"

: >"$KW_WORK/a very long family name.ged"
: >"$KW_WORK/lower.ged"
: >"$KW_WORK/$(printf 'evil\033[2J\033]0;pwned\007.ged')"
: >"$KW_WORK/$(printf 'M\303\274ller.ged')"
mkdir -p "$KW_WORK/Sub Folder"
printf '0 HEAD\r\n' >"$KW_WORK/Sub Folder/INNER.GED"
printf 'x%.0s' $(seq 1 1234) >"$KW_WORK/F100.GED"
for i in $(seq 101 124); do : >"$KW_WORK/F$i.GED"; done
touch -d '1995-03-15 14:05' "$KW_WORK/F100.GED"

kw_start 80 25 'TZ=UTC0 "$KW_BIN"' tmux-256color
kw_expect_at 25 1 'hit any key' || kw_finish
kw_keys x
kw_wait_text 'Input Spec: *.*' || kw_finish

# Sorted by name: the aliases, then F100 to F124, then LOWER and M_LLER.
kw_expect_at 4 37 'AVERYL~1 GED'
kw_expect_at 5 37 'EVIL__~1 GED'
kw_expect_at 6 35 '  F100     GED     1234   15-03-95  2:05p  '
kw_expect_at 22 37 'F116     GED'
kw_expect_at 22 77 '↓'
screen=$(kw_screen)
case $screen in *pwned*) kw_fail "a file name reached the terminal raw" ;; esac
if kw_tmux capture-pane -p -e -t kw | grep -q $'\a'; then kw_fail "a bell byte in the pane"; fi
title=$(kw_pane pane_title)
[ "$title" != pwned ] || kw_fail "a file name set the terminal title"

# T tags the cursor entry: the diamond in column 35.
kw_keys T
kw_expect_at 4 35 '♦ AVERYL~1'

# PgDn from entry 1 (29 entries): entries 11 to 29, the cursor on entry 11.
kw_keys PageDown
kw_expect_at 4 37 'F108     GED' || kw_finish
kw_expect_at 22 37 'M_LLER~1 GED'
kw_expect_at 4 77 '↑'
kw_expect_at 22 77 ' '
kw_keys PageDown
kw_keys Up
kw_keys PageUp
kw_expect_at 4 37 'AVERYL~1 GED'

# F3, I: the folder with the long name, by its alias.
kw_keys F3
kw_wait_text 'Display or Set File Paths' || kw_finish
kw_keys i
kw_tmux send-keys -t kw -l 'subfol~1'
kw_keys Enter Escape
kw_wait_text 'Input Spec: SUBFOL~1\*.*' || kw_finish
kw_expect_at 4 37 'INNER    GED'

kw_keys Escape
kw_wait_text 'EXITED 0' || kw_finish
kw_wait_text 'MODES SAME'
kw_finish
