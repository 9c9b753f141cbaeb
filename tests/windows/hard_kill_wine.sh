#!/usr/bin/env bash
# Copyright (c) 2026 The KINWEFT developers
# SPDX-License-Identifier: MIT
#
# kinweft-convert.exe ended hard under Wine (TerminateProcess, by
# WINDOWS_BUILD/tests/hard_kill.exe) as it starts, once its temporary file
# is there, once that holds a random part of the output and once it holds
# all of it: into a new output, over an existing one, and with a log beside
# it. After each end the output (and the log) is the old one unchanged or
# the new one whole, and nothing else is in the folder but a temporary file
# of ours left between the last two steps of putting the output in place,
# which the next run removes; a last run leaves only the inputs and outputs.
#   tests/windows/hard_kill_wine.sh WINDOWS_BUILD SOURCE_DIR LINUX_BUILD
# with WINEPREFIX set (tests/windows/run_wine makes one).
set -u
. "$(dirname "$0")/wine_args.sh" "$@"
work=$(mktemp -d "${TMPDIR:-/tmp}/kw-kill-wine.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/run"
cd "$work/run"
# Long enough that the temporary file is seen while it grows.
python3 "$src/bench/gen_igi_report.py" 20M BIG.TXT
cp "$src/examples/SMITH.GED" .
inputs=(BIG.TXT SMITH.GED)
"$linux/kinweft-convert" -q -o "$work/new.txt" "${inputs[@]}" || { echo "FAIL hard_kill_wine: the Linux run failed"; exit 1; }
"$linux/kinweft-convert" -q -f comma -o "$work/new.csv" SMITH.GED || exit 1
# The log as the Windows build writes it, from a run to its end.
WINEDEBUG=-all /usr/lib/wine/wine64 "$win/kinweft-convert.exe" -q -l "$work/new.log" -o "$work/win.txt" "${inputs[@]}" &&
  cmp -s "$work/win.txt" "$work/new.txt" || { echo "FAIL hard_kill_wine: the Windows run failed"; exit 1; }
size=$(stat -c %s "$work/new.txt")
kill_run() { WINEDEBUG=-all /usr/lib/wine/wine64 "$win/tests/hard_kill.exe" "$@"; }
failed=0
fail() { echo "FAIL hard_kill_wine: $*"; failed=1; }
killed=0
ended=0
left=0

# whole NAME OLD NEW CASE: NAME is OLD unchanged (a file, or "" for none) or NEW.
whole() {
  local name=$1 old=$2 new=$3 case=$4
  if [ -e "$name" ]; then
    cmp -s "$name" "$new" || { [ -n "$old" ] && cmp -s "$name" "$old"; } || fail "$case: $name is neither the old one nor the new one whole"
  else
    [ -z "$old" ] || fail "$case: $name is gone"
  fi
}

# Nothing but the inputs, NAMES and temporary files of ours (counted).
only() {
  local case=$1 extra; shift
  extra=$(ls -A | grep -vxF -e BIG.TXT -e SMITH.GED $(printf -- '-e %s ' "$@") || true)
  for f in $extra; do
    if [[ $f =~ ^\.(OUT\.TXT|RUN\.LOG)\.kwtmp\.[0-9A-F]{6}$ ]]; then
      left=$((left + 1))
    else
      fail "$case: left behind: $f"
    fi
  done
}

# kill CASE WHEN OLD_OUTPUT OLD_LOG [OPTIONS]: one run ended hard at WHEN.
kill_case() {
  local case=$1 when=$2 old_out=$3 old_log=$4; shift 4
  local said try
  for try in 1 2; do
    rm -f OUT.TXT RUN.LOG
    [ -z "$old_out" ] || cp "$old_out" OUT.TXT
    [ -z "$old_log" ] || cp "$old_log" RUN.LOG
    said=$(kill_run "$when" . "$win/kinweft-convert.exe" -q "$@" -o OUT.TXT "${inputs[@]}" | tr -d '\r')
    # Nothing at all, not even an error, as when Wine starts no program: seen
    # once in a clean CI run (90 runs of the script after it passed). Once
    # more, from the same start.
    [ -z "$said" ] && [ "$try" = 1 ] || break
    echo "hard_kill_wine: $case: the helper printed nothing; run again" >&2
  done
  case $said in
    killed) killed=$((killed + 1)) ;;
    "ended 0") ended=$((ended + 1)) ;;
    *) fail "$case: $said" ;;
  esac
  if [ "$when" = temp ] || [[ $when =~ ^grown:[0-9]+$ && ${when#grown:} -lt $((size / 2)) ]] || [ "$when" = start ]; then
    [ "$said" = killed ] || fail "$case: the run was not ended at $when"
  fi
  whole OUT.TXT "$old_out" "$work/new.txt" "$case"
  [ $# -eq 0 ] || whole RUN.LOG "$old_log" "$work/new.log" "$case"
  only "$case" OUT.TXT RUN.LOG
}

printf 'old\r\n' >"$work/old.txt"
cp "$work/new.csv" "$work/old2.txt"
printf 'old log\r\n' >"$work/old.log"
random_part() { echo $(( (RANDOM * 32768 + RANDOM) % size )); }
for when in start temp "grown:$(random_part)" "grown:$size"; do
  kill_case "new output, $when" "$when" "" ""
  kill_case "existing output, $when" "$when" "$work/old.txt" ""
done
kill_case "existing output, grown:$(random_part)" "grown:$(random_part)" "$work/old2.txt" ""
kill_case "with a log, temp" temp "$work/old.txt" "$work/old.log" -l RUN.LOG
kill_case "with a log, grown:$size" "grown:$size" "$work/old.txt" "$work/old.log" -l RUN.LOG

# A run to its end removes what an earlier end left, and leaves nothing of its own.
rm -f OUT.TXT RUN.LOG
WINEDEBUG=-all /usr/lib/wine/wine64 "$win/kinweft-convert.exe" -q -l RUN.LOG -o OUT.TXT "${inputs[@]}" ||
  fail "the last run failed"
cmp -s OUT.TXT "$work/new.txt" && cmp -s RUN.LOG "$work/new.log" || fail "the last run's output or log differs"
leftover=$(ls -A | grep -vxF -e BIG.TXT -e SMITH.GED -e OUT.TXT -e RUN.LOG || true)
[ -z "$leftover" ] || fail "left behind after the last run: $leftover"
echo "hard_kill_wine: $killed runs ended hard, $ended ended first, $left temporary files left for the next run"
[ "$failed" = 0 ] && echo "PASS hard_kill_wine"
exit "$failed"
