#!/usr/bin/env bash
# kinweft-convert interrupted at random moments: killed by each signal in
# turn while it converts (or just before or after), in every output form,
# over an older output or none. Each time the folder must hold either the
# old output, whole and unchanged, or the new one, whole (byte for byte the
# output of an uninterrupted run), and nothing else but, beside a new
# Windows-1252 table, its .cpg file. One thing no program can prevent: a
# SIGKILL between the two system calls that put a new output in place over
# an old one (the temporary file linked in under a hidden name, then renamed
# over the output) leaves that hidden name, the new output whole; the next
# run on the same output must remove it.
set -uo pipefail
. "$(dirname "$0")/cli_lib.sh" "$@"

# The forms, one line each.
forms=(
  "-f text"
  "-f comma -d 1 -s"
  "-f dbf -d 2"
  "-f text --utf8 -d 2"
  "--csv --utf8"
  "-f dbf --utf8 --strict-dates -s"
  "-f xlsx -d 1"
  "-f sqlite -d 2 -s"
)
signals=(${KW_SIGNALS:-INT KILL})
kills=${KW_KILLS:-6}   # random moments per form and signal
stopped=0              # runs the signal ended (the others had finished)
between=0              # runs killed between the link and the rename

python3 "$src/bench/gen_igi_gedcom.py" 8M "$work/IGI.GED" || fail "gen_igi_gedcom.py"
printf 'an older output\r\n' >"$work/old"
printf '1252\r\n' >"$work/cpg"

# check DIR WHAT SIG: the folder holds the old output or the new one, and
# nothing else but the new one's .cpg (and, after SIGKILL, the new one under
# its hidden name as well).
check() {
  local dir=$1 what=$2 sig=$3 f
  for f in "$dir"/* "$dir"/.[!.]* "$dir"/..?*; do
    [ -e "$f" ] || continue
    case "${f##*/}" in
      OUT.DBF)
        if ! cmp -s "$f" "$work/ref/OUT.DBF" && ! cmp -s "$f" "$work/old"; then
          fail "$what: OUT.DBF is neither the old output nor the whole new one ($(stat -c %s "$f") bytes)"
        fi ;;
      OUT.CPG)
        cmp -s "$f" "$work/cpg" || fail "$what: OUT.CPG is not whole"
        cmp -s "$dir/OUT.DBF" "$work/ref/OUT.DBF" || fail "$what: OUT.CPG beside an old table" ;;
      .OUT.DBF.kwtmp.??????)
        if [ "$sig" = KILL ] && cmp -s "$f" "$work/ref/OUT.DBF" && cmp -s "$dir/OUT.DBF" "$work/old"; then
          between=$((between + 1))
          return 2
        fi
        fail "$what: ${f##*/} left in the folder" ;;
      *) fail "$what: ${f##*/} left in the folder" ;;
    esac
  done
}

for form in "${forms[@]}"; do
  mkdir -p "$work/ref"
  rm -f "$work/ref"/*
  start=$(date +%s%N)
  # shellcheck disable=SC2086 # the form is several words
  "$exe" -q $form -o "$work/ref/OUT.DBF" "$work/IGI.GED" || fail "$form: the uninterrupted run failed"
  took=$(( ($(date +%s%N) - start) / 1000000 ))
  [ "$took" -gt 0 ] || took=1
  for sig in "${signals[@]}"; do
    for k in $(seq 1 "$kills"); do
      dir="$work/run"
      rm -rf "$dir"
      mkdir "$dir"
      # Every other run replaces an older output.
      [ $((k % 2)) = 1 ] && cp "$work/old" "$dir/OUT.DBF"
      # A moment from the start to a little past the end of a whole run.
      delay=$((RANDOM % (took * 6 / 5 + 1)))
      # (A job started with & has SIGINT ignored, which the converter keeps.)
      # shellcheck disable=SC2086
      env --default-signal=INT "$exe" -q $form -o "$dir/OUT.DBF" "$work/IGI.GED" &
      pid=$!
      sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
      kill -s "$sig" "$pid" 2>/dev/null
      wait "$pid"
      status=$?
      what="$form, SIG$sig after $delay ms of $took"
      case "$status" in
        0) ;;  # done before the signal came
        $((128 + $(kill -l "$sig")))) stopped=$((stopped + 1)) ;;
        *) fail "$what: exit status $status" ;;
      esac
      check "$dir" "$what" "$sig"
      if [ $? = 2 ]; then
        # The next run on the output takes the hidden name away.
        # shellcheck disable=SC2086
        "$exe" -q $form -o "$dir/OUT.DBF" "$work/IGI.GED" || fail "$what: the next run failed"
        check "$dir" "$what, then a whole run" -
      fi
    done
  done
done
runs=$((${#forms[@]} * ${#signals[@]} * kills))
echo "$stopped of $runs runs ended by the signal; $between killed between the link and the rename"
[ "$stopped" -gt 0 ] || fail "no run was interrupted"
[ "$failures" = 0 ] && echo "interrupted: old or new output whole, nothing else left, in ${#forms[@]} forms"
exit $((failures > 0))
