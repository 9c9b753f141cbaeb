# The screen on terminals of other sizes than 80 x 25: at 80 x 24 rows 2 to 25
# (row 1 only ever holds the background), in a larger window the whole screen
# in the middle, and in a smaller one the note, on which keys do nothing.
. "$(dirname "$0")/lib.sh" "$@"

cp "$KW_SOURCE"/examples/* "$KW_WORK/"
kw_start 80 24 '"$KW_BIN"' xterm-256color

# The pane's text once curses has finished drawing: two reads in a row alike.
settled() {
  local previous='' now deadline=$((SECONDS + KW_TIMEOUT))
  now=$(kw_text)
  while [ "$now" != "$previous" ] && ((SECONDS <= deadline)); do
    previous=$now
    sleep 0.05
    now=$(kw_text)
  done
  echo "$now"
}

# PICTURE24 (kw_text at 80 x 24) is the screen now shown at 80 x 25 less its
# first row, which is blank. Leaves the window at 80 x 25.
one_row_down() {
  local picture24=$1 what=$2
  kw_tmux resize-window -t kw -x 80 -y 25
  kw_wait_screen "$(printf '\n%s' "$picture24")" "$what at 80 x 24 is not rows 2 to 25 of 80 x 25"
}

# The title screen, one row up: its status line is the window's last row.
kw_expect_at 15 18 'International Genealogical Index on CD-ROM' || kw_finish
kw_expect_at 24 1 'hit any key' || kw_finish
one_row_down "$(settled)" "the title screen"
kw_tmux resize-window -t kw -x 80 -y 24
kw_expect_at 24 1 'hit any key' || kw_finish

kw_keys x
# The main screen: the title bars of row 2 on the window's first row.
kw_expect_at 21 6 'Esc      Exit program' || kw_finish
kw_row 1 | grep -qF 'KINWEFT' || kw_fail "the banner's title bar is not on the first row"
kw_row 1 | grep -qF 'Input Spec: *.*' || kw_fail "the file window's title is not on the first row"
main24=$(settled)
one_row_down "$main24" "the main screen"
main25=$(settled)

# Help: its title bar on the first row at 80 x 24, and nothing of it lost.
kw_tmux resize-window -t kw -x 80 -y 24
kw_wait_screen "$main24" "the main screen did not come back at 80 x 24"
kw_keys F1
kw_expect_at 1 32 'Help Information' || kw_finish
kw_expect_at 22 6 'For more information, see the on-line documentation file KINWEFT.DOC.' || kw_finish
one_row_down "$(settled)" "the help page"
kw_keys x
kw_wait_screen "$main25" "the main screen did not come back after help"

# A larger window: the 80 x 25 screen in its middle, 2 rows down and 10
# columns in, blank around it.
kw_tmux resize-window -t kw -x 100 -y 30
kw_expect_at 24 16 'Esc      Exit program' || kw_finish
centred=$(kw_screen | sed -n '3,27p' | cut -c11-90 | sed 's/ *$//')
[ "$centred" = "$main25" ] || {
  kw_fail "the screen does not stand whole in the middle of 100 x 30"
  diff <(echo "$main25") <(echo "$centred")
}
[ -z "$(kw_screen | sed -n '1,2p;28,30p' | tr -d ' ')" ] || kw_fail "rows above or below the screen are not blank"
[ -z "$(kw_screen | cut -c1-10,91-100 | tr -d ' \n')" ] || kw_fail "columns beside the screen are not blank"

# Too small: the note says how to go on. Keys typed on it (a tag, a move,
# help, Esc) do nothing; the note counts them.
kw_tmux resize-window -t kw -x 70 -y 20
kw_wait_text 'at least 80 x 24.' || kw_finish
kw_wait_text 'Make it larger to go on,'
kw_wait_text 'or press Ctrl-C to quit.'
kw_keys t
kw_wait_text 'Keys ignored: 1' || kw_finish
kw_keys Down
kw_wait_text 'Keys ignored: 2' || kw_finish
kw_keys F1
kw_wait_text 'Keys ignored: 3' || kw_finish
kw_keys Escape
kw_wait_text 'Keys ignored: 4' || kw_finish
kw_tmux resize-window -t kw -x 80 -y 24
kw_wait_screen "$main24" "keys typed on the note acted on the screen"
kw_pane pane_dead | grep -qx 0 || kw_fail "the program ended"

# A fresh note counts afresh; Ctrl-C on it ends the program, the terminal
# as it was.
kw_tmux resize-window -t kw -x 79 -y 24
kw_wait_text 'at least 80 x 24.' || kw_finish
kw_screen | grep -qF 'Keys ignored' && kw_fail "the count of the last note stayed"
kw_keys C-c
kw_wait_text 'EXITED 130'
kw_wait_text 'MODES SAME'
kw_finish
