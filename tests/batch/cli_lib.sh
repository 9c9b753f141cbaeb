# Copyright (c) 2026 The KINWEFT developers
# SPDX-License-Identifier: MIT
#
# Sourced by the batch converter's end-to-end scripts with their arguments
# BUILD_DIR SOURCE_DIR: sets build, src, exe (BUILD_DIR/kinweft-convert,
# which must be built) and fixtures, makes the scratch folder work (removed
# at exit), and gives the failure count with fail, and run, stderr_is and
# stderr_has.
build=$1
src=$2
exe=$build/kinweft-convert
fixtures=$src/tests/output/fixtures
[ -x "$exe" ] || { echo "no $exe (build the kinweft-convert target)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run EXPECTED_STATUS ARGS...: runs the converter, stdout to $work/stdout,
# stderr to $work/stderr, and checks the exit status.
run() {
  local want=$1; shift
  "$exe" "$@" >"$work/stdout" 2>"$work/stderr"
  local got=$?
  [ "$got" = "$want" ] || fail "exit $got (expected $want): $* -- $(cat "$work/stderr")"
}
stderr_is() { [ "$(cat "$work/stderr")" = "$1" ] || fail "stderr '$(cat "$work/stderr")', expected '$1'"; }
stderr_has() { grep -qF -- "$1" "$work/stderr" || fail "stderr lacks '$1': $(cat "$work/stderr")"; }
