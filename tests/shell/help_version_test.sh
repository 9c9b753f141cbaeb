# kinweft --help and --version: a command tail of exactly that word prints
# on standard output and ends with status 0, with no terminal needed and the
# terminal untouched when there is one. Any other tail stays the command tail.
. "$(dirname "$0")/../e2e/lib.sh" "$@"

# Without a terminal (as under ctest).
for word in --help --version; do
  (cd "$KW_WORK" && "$KW_BIN" "$word" </dev/null >"$KW_DIR/out" 2>"$KW_DIR/err")
  status=$?
  [ "$status" = 0 ] || kw_fail "$word: status $status"
  [ ! -s "$KW_DIR/err" ] || kw_fail "$word: wrote to stderr: $(cat -v "$KW_DIR/err")"
  if grep -q $'\033' "$KW_DIR/out"; then kw_fail "$word: terminal controls on stdout"; fi
  case $word in
    --help)
      head -n1 "$KW_DIR/out" | grep -qx 'usage: kinweft \[FILESPEC\] \[/I\] \[/U\]' ||
        kw_fail "--help: first line $(head -n1 "$KW_DIR/out")"
      grep -qF 'KINWEFT.DOC' "$KW_DIR/out" || kw_fail "--help does not name the manual"
      awk 'length > 80 { bad = 1 } END { exit bad }' "$KW_DIR/out" || kw_fail "--help has lines over 80 columns"
      ;;
    --version)
      [ "$(cat "$KW_DIR/out")" = "kinweft 1.0" ] || kw_fail "--version printed $(cat -v "$KW_DIR/out")"
      ;;
  esac
done
[ -z "$(ls -A "$KW_WORK")" ] || kw_fail "files appeared: $(ls -A "$KW_WORK")"

# A full stdout or a closed pipe is a failure, said, not a silent success.
for word in --help --version; do
  "$KW_BIN" "$word" >/dev/full 2>"$KW_DIR/err" && kw_fail "$word into a full device reported success"
  [ "$(cat "$KW_DIR/err")" = "kinweft: standard output: disk full" ] || kw_fail "$word into /dev/full: $(cat "$KW_DIR/err")"
done
(trap '' PIPE; exec 1> >(exec true); sleep 0.2; "$KW_BIN" --help 2>"$KW_DIR/err"; echo $? >"$KW_DIR/status")
[ "$(cat "$KW_DIR/status")" = 1 ] || kw_fail "--help into a closed pipe: status $(cat "$KW_DIR/status")"
[ "$(cat "$KW_DIR/err")" = "kinweft: standard output: device I/O error" ] || kw_fail "--help into a closed pipe: $(cat "$KW_DIR/err")"

# Anything more than the one word is the command tail, which needs a terminal.
for tail in '--help /I' '--VERSION' '-h' '--version x'; do
  # shellcheck disable=SC2086
  (cd "$KW_WORK" && "$KW_BIN" $tail </dev/null >"$KW_DIR/out" 2>"$KW_DIR/err")
  status=$?
  [ "$status" = 1 ] || kw_fail "tail '$tail': status $status, expected the no-terminal refusal"
  grep -q 'kinweft: .*tty' "$KW_DIR/err" || kw_fail "tail '$tail': $(cat "$KW_DIR/err")"
done

# In a terminal: the text lands on the normal screen, no full-screen mode is
# entered and the modes come back as they were.
kw_start 80 25 '"$KW_BIN" --version; "$KW_BIN" --help | tail -n1'
kw_wait_text 'EXITED 0' || kw_finish
kw_wait_text 'MODES SAME'
kw_at 1 1 'kinweft 1.0' || kw_fail "--version not on the first row"
kw_screen | grep -qF 'kinweft-convert --help' || kw_fail "--help text missing"
[ "$(kw_pane alternate_on)" = 0 ] || kw_fail "the alternate screen is on"
kw_finish
