# Colours on terminals of different means. With 256 colours (or direct
# colour) the colour set-up's palette shows: the panels are dark green, not
# the green of the standard palette. With 16 or 8 colours the palette is
# refused and the text colours are the terminal's own, bright ones in bold
# where only 8 exist.
. "$(dirname "$0")/lib.sh" "$@"

cp "$KW_SOURCE"/examples/* "$KW_WORK/"
E=$'\e'
# TERM | pattern of the panel background (colour 2) | pattern of "f1" (10 on 2),
# both on row 11
cases=(
  "tmux-256color|${E}[48;5;22m|${E}[38;5;83mf1"
  "xterm-256color|${E}[48;5;22m|${E}[38;5;83mf1"
  "xterm-direct|${E}[48;2;0;85;0m|${E}[38;2;85;255;85mf1"
  "xterm-16color|${E}[42m|${E}[92mf1"
  "screen|${E}[42m|${E}[1m${E}[32mf1"
  "linux|${E}[42m|${E}[1m${E}[32mf1"
)
for c in "${cases[@]}"; do
  IFS='|' read -r term panel keyname <<<"$c"
  if ! infocmp "$term" >/dev/null 2>&1; then
    echo "note: no terminfo entry for $term here, not tried"
    continue
  fi
  kw_start 80 25 '"$KW_BIN"' "$term"
  kw_wait_text 'hit any key' || kw_finish
  kw_keys x
  kw_expect_at 22 6 'Esc      Exit program' || kw_finish
  row11=$(kw_tmux capture-pane -p -e -N -t kw | sed -n 11p)
  [[ $row11 == *"$panel"* ]] || kw_fail "$term: panel colour wrong: $(printf %q "$row11")"
  [[ $row11 == *"$keyname"* ]] || kw_fail "$term: Actions row is $(printf %q "$row11")"
  kw_keys Escape
  kw_wait_text 'EXITED 0' || kw_finish
  kw_wait_text 'MODES SAME'
  kw_stop
done
kw_finish
