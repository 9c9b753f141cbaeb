# The product as a user gets it. `cmake --install` puts both programs, the
# man pages, the manual and the samples under a prefix; CPack builds a .deb
# whose dependencies dpkg-shlibdeps computed; the .deb unpacked into a
# scratch root (dpkg -x) runs from there: both programs answer --version and
# kinweft-convert converts a bundled GEDCOM sample.
set -u
build=$(cd "${1:?usage: $0 BUILD_DIR SOURCE_DIR}" && pwd)
source_dir=$(cd "${2:?usage: $0 BUILD_DIR SOURCE_DIR}" && pwd)
failed=0
fail() { echo "FAIL deb_test: $*"; failed=1; }
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "FAIL deb_test: $tool is not installed (scripts/deps)"; exit 1; }
done
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kw-deb.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export LC_ALL=C.UTF-8
# A sanitized build's programs report leaks of curses' terminal record, not ours.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"

installed_files="bin/kinweft bin/kinweft-convert share/man/man1/kinweft.1 share/man/man1/kinweft-convert.1
  share/doc/kinweft/KINWEFT.DOC share/doc/kinweft/README.md share/doc/kinweft/examples/SMITH.GED
  share/doc/kinweft/examples/SOMERSET.TXT share/doc/kinweft/examples/MULLER.GED"

# cmake --install under a prefix of our own.
cmake --install "$build" --prefix "$scratch/prefix" >"$scratch/install.log" 2>&1 ||
  fail "cmake --install failed: $(tail -n5 "$scratch/install.log")"
for f in $installed_files; do
  [ -e "$scratch/prefix/$f" ] || fail "cmake --install did not put $f under the prefix"
done
[ -x "$scratch/prefix/bin/kinweft" ] || fail "installed kinweft is not executable"
cmp -s "$source_dir/KINWEFT.DOC" "$scratch/prefix/share/doc/kinweft/KINWEFT.DOC" ||
  fail "the installed manual differs from KINWEFT.DOC"
for f in "$source_dir"/examples/*; do
  cmp -s "$f" "$scratch/prefix/share/doc/kinweft/examples/$(basename "$f")" ||
    fail "sample $(basename "$f") not installed as it is"
done

# The package.
(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/pkg") >"$scratch/cpack.log" 2>&1 ||
  { fail "cpack failed: $(tail -n20 "$scratch/cpack.log")"; exit 1; }
deb=$(find "$scratch/pkg" -maxdepth 1 -name 'kinweft_*.deb' | head -n1)
[ -n "$deb" ] || { fail "no kinweft_*.deb in $(ls "$scratch/pkg")"; exit 1; }
[ "$(dpkg-deb -f "$deb" Package)" = kinweft ] || fail "package name $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = 1.0 ] || fail "package version $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6; do
  echo "$depends" | grep -q "\b$lib\b" || fail "Depends lacks $lib: $depends"
done
echo "$depends" | grep -Eq '\blib(ncursesw6|tinfo6)\b' || fail "Depends lacks the ncurses libraries: $depends"
echo "$depends" | grep -q '(>= ' || fail "Depends carries no computed versions: $depends"

dpkg -x "$deb" "$scratch/root" || { fail "dpkg -x failed"; exit 1; }
root="$scratch/root"
for f in $installed_files; do
  [ -e "$root/usr/$f" ] || fail "the package lacks /usr/$f"
done
for page in kinweft kinweft-convert; do
  man --warnings -l "$root/usr/share/man/man1/$page.1" >/dev/null 2>"$scratch/man.err" ||
    fail "man cannot read the packaged $page.1"
  [ ! -s "$scratch/man.err" ] || fail "packaged $page.1: $(cat "$scratch/man.err")"
done

# Both programs run from the scratch root.
[ "$("$root/usr/bin/kinweft" --version </dev/null 2>&1)" = "kinweft 1.0" ] ||
  fail "packaged kinweft --version: $("$root/usr/bin/kinweft" --version </dev/null 2>&1)"
"$root/usr/bin/kinweft-convert" --version >"$scratch/v" 2>&1 || fail "packaged kinweft-convert --version failed"
grep -qx 'kinweft-convert 1.0' "$scratch/v" || fail "packaged kinweft-convert --version: $(cat "$scratch/v")"
mkdir -p "$scratch/work"
(cd "$scratch/work" &&
  "$root/usr/bin/kinweft-convert" -f comma -o SMITH.CSV "$root/usr/share/doc/kinweft/examples/SMITH.GED") \
  >"$scratch/convert.out" 2>"$scratch/convert.err" || fail "packaged conversion failed: $(cat "$scratch/convert.err")"
grep -qx '8 records written to SMITH.CSV' "$scratch/convert.err" ||
  fail "packaged conversion said: $(cat "$scratch/convert.err")"
/usr/bin/python3 - "$scratch/work/SMITH.CSV" <<'PY' || fail "the converted sample does not read back with csv"
import csv, sys
with open(sys.argv[1], encoding="cp437", newline="") as f:
    rows = list(csv.reader(f))
assert len(rows) == 8, rows
assert all(len(r) == 15 for r in rows), rows
assert rows[0][:6] == ["Chr", "M", "SMITH", "Thomas", "William SMITH", "Mary BROWN"], rows[0]
PY

[ "$failed" = 0 ] && echo "PASS deb_test: $(basename "$deb") Depends: $depends"
exit "$failed"
