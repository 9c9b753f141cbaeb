# The program in a real terminal: title screen, main screen, the help page by
# F1 and by Esc 1, and the end by Esc with the terminal left as it was.
. "$(dirname "$0")/lib.sh" "$@"

cp "$KW_SOURCE"/examples/* "$KW_WORK/"
kw_start 80 25 '"$KW_BIN"' tmux-256color

# Title screen.
kw_expect_at 15 18 '     File Conversion Utility for the ' || kw_finish
kw_expect_at 16 18 'International Genealogical Index on CD-ROM'
kw_expect_at 25 1 'hit any key'
kw_pane cursor_flag | grep -qx 0 || kw_fail "the cursor shows on the title screen"

# Any key: the main screen.
kw_keys x
kw_expect_at 11 6 'f1  Help' || kw_finish
kw_expect_at 12 6 'f2  Configure'
kw_expect_at 13 6 'f3  File spec'
kw_expect_at 15 6 'Input    Tag/Untag file'
kw_expect_at 16 6 'file(s)  Alt-T All files'
kw_expect_at 18 6 'Output   Formatted ASCII'
kw_expect_at 19 6 'file     Comma delimited'
kw_expect_at 20 6 'option   DBase III/IV'
kw_expect_at 22 6 'Esc      Exit program'
kw_row 2 | grep -qF 'Input Spec: *.*' || kw_fail "no file window title"
kw_expect_at 4 37 'JONES    GED'
kw_at 25 1 "$(printf '%28s' '')" || kw_fail "the status line is not blank on the main screen"
# The programmed palette reaches the terminal: the background (colour 3) is
# dark grey and the panels (colour 2) dark green.
colours=$(kw_tmux capture-pane -p -e -N -t kw | sed -n 1p)
case $colours in *'48;5;240m'*) ;; *) kw_fail "row 1 is not dark grey: $colours" ;; esac
colours=$(kw_tmux capture-pane -p -e -N -t kw | sed -n 11p)
case $colours in *'48;5;22m'*) ;; *) kw_fail "the Actions panel is not dark green: $colours" ;; esac
main=$(kw_text)

# F1 as the terminal sends it, and as Esc 1.
for how in F1 Esc1; do
  if [ "$how" = F1 ]; then kw_keys F1; else kw_bytes 1b 31; fi
  kw_wait_text 'Help Information' || kw_finish
  kw_expect_at 4 6 'Program Function'
  kw_expect_at 5 6 'KINWEFT extracts entries from one or more files created by the IGI'
  kw_expect_at 13 6 '   typing T.  A diamond appears next to each tagged entry. You can tag'
  kw_expect_at 15 6 '     either    F   Formatted text (spaces separating columns)'
  kw_expect_at 23 6 'For more information, see the on-line documentation file KINWEFT.DOC.'
  kw_keys q
  kw_wait_gone 'Help Information'
  kw_wait_screen "$main" "the main screen is not as before the help page ($how)"
done

# A field being typed shows the cursor after the typed text; Backspace (DEL
# from the terminal) takes the characters back. Then the cursor hides again.
kw_keys F3
kw_wait_text 'Display or Set File Paths' || kw_finish
kw_keys o a b
kw_wait_text ':AB' || kw_finish
line=$(kw_row 13)
before=${line%%:AB*}
[ "$(kw_pane cursor_flag)" = 1 ] || kw_fail "the cursor is hidden while a field is typed"
[ "$(kw_pane cursor_y)" = 12 ] && [ "$(kw_pane cursor_x)" = $((${#before} + 3)) ] ||
  kw_fail "the cursor is at $(kw_pane cursor_x),$(kw_pane cursor_y), not after the typed text"
kw_keys BSpace BSpace
kw_wait_gone ':AB'
[ "$(kw_pane cursor_x)" = $((${#before} + 1)) ] || kw_fail "Backspace did not bring the cursor back"
kw_keys Enter Escape
kw_wait_gone 'Display or Set File Paths' || kw_finish
kw_wait_screen "$main" "the main screen is not as before the file paths screen"
[ "$(kw_pane cursor_flag)" = 0 ] || kw_fail "the cursor shows on the main screen"

# Esc ends the program and leaves the terminal as it was.
kw_keys Escape
kw_wait_text 'EXITED 0' || kw_finish
kw_wait_text 'MODES SAME'
kw_screen | grep -qF 'Actions' && kw_fail "the program's screen is still showing"
[ "$(kw_pane alternate_on)" = 0 ] || kw_fail "the terminal stayed on the alternate screen"
[ "$(kw_pane cursor_flag)" = 1 ] || kw_fail "the cursor is still hidden"
kw_finish
