# Shared functions of the end-to-end tests. Each test runs the built program
# in a pane of its own private tmux server (own socket, no configuration),
# reads the pane back with capture-pane and waits for texts instead of
# sleeping. Source it with the test's BUILD_DIR and SOURCE_DIR as $1 and $2.
#
#   . "$(dirname "$0")/lib.sh" "$@"
#   kw_start 80 25 '"$KW_BIN"'
#   kw_wait_text 'hit any key'
#   kw_expect_at 16 18 'International Genealogical Index on CD-ROM'

set -u

KW_BUILD=${1:?usage: $0 BUILD_DIR SOURCE_DIR}
KW_SOURCE=${2:?usage: $0 BUILD_DIR SOURCE_DIR}
KW_BIN="$(cd "$KW_BUILD" && pwd)/kinweft"
KW_TEST=$(basename "$0" .sh)
KW_TIMEOUT=${KW_TIMEOUT:-10}   # seconds any awaited text may take
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset TMUX TMUX_PANE

# A test skips (passes with a note) only where tmux is really absent.
kw_require_tmux() {
  if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIP $KW_TEST: tmux is not installed"
    exit 0
  fi
}
if [ ! -x "$KW_BIN" ]; then
  echo "FAIL $KW_TEST: no program at $KW_BIN"
  exit 1
fi

KW_SOCKET="kw-$KW_TEST-$$-$RANDOM"
KW_DIR=$(mktemp -d "${TMPDIR:-/tmp}/kw-$KW_TEST.XXXXXX")
KW_WORK="$KW_DIR/work"   # the program's current folder
mkdir -p "$KW_WORK"
KW_FAILED=0
# The user's settings file of a test's program is its own, never the real
# user's (~/.config/kinweft/settings).
export XDG_CONFIG_HOME="$KW_DIR/config"
# In a sanitized build: curses keeps the terminal record of a failed start
# (newterm) for good; that is not ours to report.
printf 'leak:new_prescr\n' >"$KW_DIR/lsan.supp"
export LSAN_OPTIONS="suppressions=$KW_DIR/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

kw_cleanup() {
  if command -v tmux >/dev/null 2>&1; then tmux -L "$KW_SOCKET" kill-server >/dev/null 2>&1; fi
  rm -rf "$KW_DIR"
}
trap kw_cleanup EXIT
trap 'exit 1' INT TERM HUP

# tmux on the private server.
kw_tmux() { tmux -u -L "$KW_SOCKET" -f /dev/null "$@"; }

# Ends the private server before the next kw_start. A server that is still
# shutting down may take the next session with it, so the next one gets a
# socket of its own.
kw_stop() {
  kw_tmux kill-server >/dev/null 2>&1
  KW_SOCKET="kw-$KW_TEST-$$-$RANDOM"
}

# kw_start WIDTH HEIGHT COMMAND [TERM]: starts COMMAND (a shell command line)
# in the temp folder in a detached WIDTH x HEIGHT pane. When it ends, the
# pane shows "EXITED <status>" and whether the terminal modes came back as
# they were ("MODES SAME" / "MODES CHANGED"), then waits.
kw_start() {
  local width=$1 height=$2 command=$3 term=${4:-tmux-256color}
  kw_require_tmux
  cat >"$KW_DIR/run.sh" <<EOF
cd "$KW_WORK"
before=\$(stty -g)
$command
status=\$?
after=\$(stty -g)
if [ "\$before" = "\$after" ]; then echo "MODES SAME"; else echo "MODES CHANGED"; fi
echo "EXITED \$status"
exec sleep 600
EOF
  kw_tmux new-session -d -s kw -x "$width" -y "$height" \
    "env TERM=$term LANG=C.UTF-8 LC_ALL=C.UTF-8 KW_BIN='$KW_BIN' bash '$KW_DIR/run.sh'"
}

# The pane's text, one line per row, trailing spaces kept.
kw_screen() { kw_tmux capture-pane -p -N -t kw; }

# The pane's text with trailing spaces dropped, for comparing whole screens
# (a pane keeps no trailing blanks of rows that were never written).
kw_text() { kw_screen | sed 's/ *$//'; }

# Waits until the whole pane reads as SCREEN (a kw_text picture taken before).
kw_wait_screen() {
  local expected=$1 what=$2 deadline=$((SECONDS + KW_TIMEOUT))
  while ((SECONDS <= deadline)); do
    if [ "$(kw_text)" = "$expected" ]; then return 0; fi
    sleep 0.05
  done
  kw_fail "$what"
  diff <(echo "$expected") <(kw_text)
  return 1
}

# Row N of the pane (counted from 1).
kw_row() { kw_screen | sed -n "${1}p"; }

# A pane value such as cursor_flag or alternate_on.
kw_pane() { kw_tmux display-message -p -t kw "#{$1}"; }

kw_fail() {
  echo "FAIL $KW_TEST: $*"
  echo "---- pane ----"
  kw_screen
  echo "--------------"
  KW_FAILED=1
}

# Waits until the pane shows TEXT (a fixed string) somewhere.
kw_wait_text() {
  local text=$1 deadline=$((SECONDS + KW_TIMEOUT))
  while ((SECONDS <= deadline)); do
    if kw_screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  kw_fail "timed out waiting for \"$text\""
  return 1
}

# Waits until TEXT is gone from the pane.
kw_wait_gone() {
  local text=$1 deadline=$((SECONDS + KW_TIMEOUT))
  while ((SECONDS <= deadline)); do
    if ! kw_screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  kw_fail "timed out waiting for \"$text\" to go"
  return 1
}

# Waits until FILE has something in it and has stopped growing (the same
# size at two looks 0.1 s apart), e.g. a pipe-pane log once the program's
# output for a key has settled.
kw_wait_stable() {
  local file=$1 size=-1 now deadline=$((SECONDS + KW_TIMEOUT))
  while ((SECONDS <= deadline)); do
    sleep 0.1
    now=$(wc -c <"$file")
    if [ "$now" -gt 0 ] && [ "$now" = "$size" ]; then return 0; fi
    size=$now
  done
  kw_fail "timed out waiting for $file to settle"
  return 1
}

# Whether row ROW shows TEXT from column COLUMN on (both counted from 1).
kw_at() {
  local row=$1 column=$2 text=$3 line
  line=$(kw_row "$row")
  [ "${line:$((column - 1)):${#text}}" = "$text" ]
}

# Waits until row ROW shows TEXT at COLUMN; fails the test if it never does.
kw_expect_at() {
  local row=$1 column=$2 text=$3 deadline=$((SECONDS + KW_TIMEOUT))
  while ((SECONDS <= deadline)); do
    if kw_at "$row" "$column" "$text"; then return 0; fi
    sleep 0.05
  done
  kw_fail "row $row, column $column: expected \"$text\", found \"$(kw_row "$row")\""
  return 1
}

# Sends keys by tmux name (Escape, F1, Down, t ...).
kw_keys() { kw_tmux send-keys -t kw "$@"; }
# Sends raw bytes given in hex (1b 31 is Esc then 1, in one write).
kw_bytes() { kw_tmux send-keys -t kw -H "$@"; }

# The process id of the program in the pane, once it runs.
kw_program_pid() {
  local pane_pid
  pane_pid=$(kw_pane pane_pid)
  pgrep -P "$pane_pid" -x kinweft | head -n1
}

kw_finish() {
  if [ "$KW_FAILED" = 0 ]; then
    echo "PASS $KW_TEST"
    exit 0
  fi
  exit 1
}
