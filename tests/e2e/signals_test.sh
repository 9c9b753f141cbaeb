# Ended by a signal, the program leaves the terminal as it was: modes reset,
# cursor shown, the shell's screen back. SIGTERM, SIGHUP and SIGINT end it
# as the signal does; a crash signal is passed on after the restore.
. "$(dirname "$0")/lib.sh" "$@"

cp "$KW_SOURCE"/examples/* "$KW_WORK/"
n=0
for sig in TERM HUP INT SEGV ABRT; do
  n=$((n + 1))
  code=$((128 + $(kill -l "$sig")))
  # Under AddressSanitizer a segmentation fault is passed on to its handler,
  # which reports it and exits with status 1.
  if [ "$sig" = SEGV ] && grep -q '^KW_SANITIZE:BOOL=ON' "$KW_BUILD/CMakeCache.txt" 2>/dev/null; then
    code=1
  fi
  kw_start 80 25 '"$KW_BIN"'
  kw_wait_text 'hit any key' || kw_finish
  if [ $((n % 2)) = 0 ]; then  # every other time from the main screen
    kw_keys x
    kw_wait_text 'Exit program' || kw_finish
  fi
  pid=$(kw_program_pid)
  [ -n "$pid" ] || { kw_fail "no program running"; kw_finish; }
  kill -s "$sig" "$pid"
  kw_wait_text "EXITED $code" || kw_finish
  kw_wait_text 'MODES SAME' || kw_fail "SIG$sig left the terminal modes changed"
  [ "$(kw_pane alternate_on)" = 0 ] || kw_fail "SIG$sig left the alternate screen on"
  [ "$(kw_pane cursor_flag)" = 1 ] || kw_fail "SIG$sig left the cursor hidden"
  kw_screen | grep -qF 'hit any key' && kw_fail "SIG$sig left the program's screen showing"
  kw_stop
done
kw_finish
