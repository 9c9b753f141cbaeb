# A window smaller than 80 x 24 shows a note until it is made larger; then
# the program's screen comes back whole.
. "$(dirname "$0")/lib.sh" "$@"

cp "$KW_SOURCE"/examples/* "$KW_WORK/"
kw_start 70 20 '"$KW_BIN"' xterm-256color

kw_wait_text 'at least 80 x 24.' || kw_finish
# Centred: the note's middle line in the middle row, its text in the middle.
line=$(kw_screen | grep -n 'at least 80 x 24.' | head -n1)
row=${line%%:*}
text=${line#*:}
lead=${text%%at least*}
[ "$row" -ge 9 ] && [ "$row" -le 12 ] || kw_fail "the note is on row $row of 20"
[ "${#lead}" -ge 24 ] && [ "${#lead}" -le 28 ] || kw_fail "the note starts at column $((${#lead} + 1)) of 70"
kw_screen | grep -qF 'hit any key' && kw_fail "the program draws into a window too small for it"

kw_tmux resize-window -t kw -x 80 -y 25
kw_expect_at 16 18 'International Genealogical Index on CD-ROM' || kw_finish
kw_expect_at 25 1 'hit any key'
kw_screen | grep -qF 'at least 80 x 24.' && kw_fail "the note stayed after the resize"

kw_keys x
kw_expect_at 22 6 'Esc      Exit program' || kw_finish
main=$(kw_text)

# Too small again on the main screen, then back: the same screen.
kw_tmux resize-window -t kw -x 60 -y 24
kw_wait_text 'at least 80 x 24.' || kw_finish
kw_tmux resize-window -t kw -x 80 -y 25
kw_expect_at 22 6 'Esc      Exit program' || kw_finish
kw_wait_screen "$main" "the main screen did not come back whole"

# Larger than needed: the screen stands in the middle (2 rows down, 10
# columns in), the rest blank.
kw_tmux resize-window -t kw -x 100 -y 30
kw_wait_gone 'at least 80 x 24.'
kw_expect_at 24 16 'Esc      Exit program'
[ -z "$(kw_screen | sed -n '1,2p;28,30p' | tr -d ' ')" ] || kw_fail "rows around the screen are not blank"

kw_keys Escape
kw_wait_text 'EXITED 0'
kw_wait_text 'MODES SAME'
kw_finish
