# Without a terminal (standard input or output not a tty) the program says so
# in one line on stderr and ends with status 1, touching nothing.
. "$(dirname "$0")/lib.sh" "$@"

check_refusal() {
  local what=$1 status=$2 out=$3 err=$4
  [ "$status" = 1 ] || kw_fail "$what: status $status, expected 1"
  [ ! -s "$out" ] || kw_fail "$what: wrote to standard output: $(head -c 200 "$out" | cat -v)"
  [ "$(wc -l <"$err")" = 1 ] || kw_fail "$what: stderr is not one line: $(cat -v "$err")"
  grep -q 'kinweft: .*tty' "$err" || kw_fail "$what: unclear message: $(cat "$err")"
}

# Neither is a terminal here (as under ctest).
(cd "$KW_WORK" && "$KW_BIN" '*.GED' /I </dev/null >"$KW_DIR/out" 2>"$KW_DIR/err")
check_refusal "no terminal at all" $? "$KW_DIR/out" "$KW_DIR/err"
[ -z "$(ls -A "$KW_WORK")" ] || kw_fail "files appeared: $(ls -A "$KW_WORK")"

# In a terminal, but with standard input or standard output redirected.
kw_start 80 25 '"$KW_BIN" </dev/null 2>../err1; echo "status1=$?"; "$KW_BIN" >../out2 2>../err2; echo "status2=$?"'
kw_wait_text 'EXITED 0' || kw_finish
kw_wait_text 'MODES SAME'
s1=$(kw_screen | sed -n 's/^status1=//p')
s2=$(kw_screen | sed -n 's/^status2=//p')
: >"$KW_DIR/empty"
check_refusal "standard input redirected" "$s1" "$KW_DIR/empty" "$KW_DIR/err1"
check_refusal "standard output redirected" "$s2" "$KW_DIR/out2" "$KW_DIR/err2"

# A terminal type curses cannot drive (unknown, or without cursor
# addressing): one line naming it, status 1, the terminal untouched.
for term in no-such-terminal dumb; do
  kw_stop
  kw_start 80 25 "TERM=$term \"\$KW_BIN\" 2>../err3; echo \"status3=\$?\""
  kw_wait_text 'EXITED 0' || kw_finish
  kw_wait_text 'MODES SAME'
  s3=$(kw_screen | sed -n 's/^status3=//p')
  [ "$s3" = 1 ] || kw_fail "TERM=$term: status $s3, expected 1"
  { [ "$(wc -l <"$KW_DIR/err3")" = 1 ] && grep -q "TERM is '$term'" "$KW_DIR/err3"; } ||
    kw_fail "TERM=$term: message $(cat -v "$KW_DIR/err3")"
done
kw_finish
