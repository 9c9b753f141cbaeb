# The screen program killed at random moments while U on the F2 screen
# writes the settings into KINWEFT.EXE: each time the folder holds
# KINWEFT.EXE alone, either as it was or whole with the new settings. (A
# SIGKILL between the two system calls that put the new file in place, a
# link under a hidden name and the rename over KINWEFT.EXE, leaves the new
# file under that name beside the old one; the next U must remove it.)
. "$(dirname "$0")/lib.sh" "$@"

signals=(${KW_SIGNALS:-INT KILL})
kills=${KW_KILLS:-5}   # random moments per signal

# A program file of some size, with its record already (no lengths shown at
# the start): the old one; the new one has date form 1.
cp "$KW_BIN" "$KW_DIR/old"
head -c $((8 * 1024 * 1024)) /dev/zero >>"$KW_DIR/old"
printf '             CONFIG:0460000000000 ' >>"$KW_DIR/old"
head -c 30 /dev/zero >>"$KW_DIR/old"
cp "$KW_DIR/old" "$KW_DIR/new"
printf '1' | dd of="$KW_DIR/new" bs=1 seek=$(($(stat -c %s "$KW_DIR/old") - 64 + 20)) conv=notrunc status=none

# Starts the program in a fresh folder holding the old KINWEFT.EXE and
# brings it to the F2 screen with the date form changed, ready for U.
ready() {
  rm -rf "$KW_WORK"
  mkdir -p "$KW_WORK"
  cp "$KW_DIR/old" "$KW_WORK/KINWEFT.EXE"
  kw_start 80 25 '"$KW_BIN"'
  kw_wait_text 'hit any key' || return 1
  kw_keys x
  kw_wait_text 'Esc      Exit program' || return 1
  kw_keys F2
  kw_wait_text 'Configuration Options' || return 1
  kw_keys d
  kw_expect_at 13 41 'Textual (1 field)  ' || return 1
}

# How long an uninterrupted U takes, as seen from here.
ready || kw_finish
start=$(date +%s%N)
kw_keys U
kw_wait_text 'Done' || kw_finish
took=$(( ($(date +%s%N) - start) / 1000000 ))
cmp -s "$KW_WORK/KINWEFT.EXE" "$KW_DIR/new" || kw_fail "U did not write the new settings"
kw_stop

stopped=0
between=0
for sig in "${signals[@]}"; do
  for k in $(seq 1 "$kills"); do
    ready || kw_finish
    pid=$(kw_program_pid)
    [ -n "$pid" ] || { kw_fail "no program running"; kw_finish; }
    delay=$((RANDOM % (took + 1)))
    kw_keys U
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    kill -s "$sig" "$pid" 2>/dev/null && stopped=$((stopped + 1))
    kw_wait_text 'EXITED' || kw_finish
    what="SIG$sig $delay ms after U (a whole U took $took ms)"
    if ! cmp -s "$KW_WORK/KINWEFT.EXE" "$KW_DIR/old" && ! cmp -s "$KW_WORK/KINWEFT.EXE" "$KW_DIR/new"; then
      kw_fail "$what: KINWEFT.EXE is neither the old file nor the whole new one"
    fi
    left=$(ls -A "$KW_WORK" | tr '\n' ' ')
    hidden=("$KW_WORK"/.KINWEFT.EXE.kwtmp.??????)
    if [ "$sig" = KILL ] && [ "$left" = "${hidden[0]##*/} KINWEFT.EXE " ] && cmp -s "${hidden[0]}" "$KW_DIR/new" &&
       cmp -s "$KW_WORK/KINWEFT.EXE" "$KW_DIR/old"; then
      between=$((between + 1))
      # The next U takes the hidden name away.
      kw_stop
      kw_start 80 25 '"$KW_BIN"'
      kw_wait_text 'hit any key' || kw_finish
      kw_keys x
      kw_wait_text 'Esc      Exit program' || kw_finish
      kw_keys F2
      kw_wait_text 'Configuration Options' || kw_finish
      kw_keys d U
      kw_expect_at 17 41 'Done' || kw_finish
      left=$(ls -A "$KW_WORK" | tr '\n' ' ')
    fi
    [ "$left" = "KINWEFT.EXE " ] || kw_fail "$what: the folder holds: $left"
    kw_stop
  done
done
echo "$stopped of $((${#signals[@]} * kills)) runs killed while running; $between between the link and the rename"
kw_finish
