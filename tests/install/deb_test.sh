# The product as a user gets it. `cmake --install` puts both programs, the
# compressed man pages, the manual, the copyright file and the samples under
# a prefix; CPack builds a .deb whose dependencies dpkg-shlibdeps computed,
# with stripped programs and the Debian changelog, on which lintian reports
# no error and no warning; the .deb unpacked into a scratch root (dpkg -x)
# runs from there: both programs answer --version and kinweft-convert
# converts a bundled GEDCOM sample.
set -u
build=$(cd "${1:?usage: $0 BUILD_DIR SOURCE_DIR}" && pwd)
source_dir=$(cd "${2:?usage: $0 BUILD_DIR SOURCE_DIR}" && pwd)
failed=0
fail() { echo "FAIL deb_test: $*"; failed=1; }
for tool in cpack dpkg-deb dpkg-shlibdeps lintian file; do
  command -v "$tool" >/dev/null || { echo "FAIL deb_test: $tool is not installed (scripts/deps)"; exit 1; }
done
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kw-deb.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export LC_ALL=C.UTF-8
# A sanitized build's programs report leaks of curses' terminal record, not ours.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"

installed_files="bin/kinweft bin/kinweft-convert share/man/man1/kinweft.1.gz share/man/man1/kinweft-convert.1.gz
  share/doc/kinweft/copyright share/doc/kinweft/changelog.Debian.gz share/doc/kinweft/KINWEFT.DOC share/doc/kinweft/README.md share/doc/kinweft/examples/SMITH.GED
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
[ "$(dpkg-deb -f "$deb" Version)" = 1.0-1 ] || fail "package version $(dpkg-deb -f "$deb" Version)"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
case "$maintainer" in
  *example.org* | *example.com* | "") fail "placeholder maintainer: $maintainer" ;;
esac
# The long description: lines of one leading space, none preformatted.
dpkg-deb -f "$deb" Description | tail -n +2 | grep -n '^  ' &&
  fail "description lines start with two spaces (shown preformatted)"
lintian --no-tag-display-limit "$deb" >"$scratch/lintian.out" 2>&1
grep -E '^[EW]: ' "$scratch/lintian.out" >"$scratch/lintian.bad" && fail "lintian: $(cat "$scratch/lintian.bad")"
grep -q '^O: kinweft: initial-upload-closes-no-bugs' <(lintian --show-overrides "$deb" 2>&1) ||
  fail "lintian did not take the package's override"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libxlsxwriter4 libsqlite3-0; do
  echo "$depends" | grep -q "\b$lib\b" || fail "Depends lacks $lib: $depends"
done
echo "$depends" | grep -Eq '\blib(ncursesw6|tinfo6)\b' || fail "Depends lacks the ncurses libraries: $depends"
echo "$depends" | grep -q '(>= ' || fail "Depends carries no computed versions: $depends"

dpkg -x "$deb" "$scratch/root" || { fail "dpkg -x failed"; exit 1; }
root="$scratch/root"
for f in $installed_files; do
  [ -e "$root/usr/$f" ] || fail "the package lacks /usr/$f"
done
# The Release build's hardening (a sanitized Debug build has its own).
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
for bin in kinweft kinweft-convert; do
  file "$root/usr/bin/$bin" | grep -q ', stripped' || fail "packaged $bin is not stripped: $(file "$root/usr/bin/$bin")"
  [ "$build_type" = Release ] || continue
  file "$root/usr/bin/$bin" | grep -q 'pie executable' || fail "packaged $bin is not position-independent"
  readelf -d "$root/usr/bin/$bin" | grep -q 'BIND_NOW' || fail "packaged $bin is not bound at start (-z now)"
  readelf -lW "$root/usr/bin/$bin" | grep -q 'GNU_RELRO' || fail "packaged $bin has no read-only relocations"
  nm -D "$root/usr/bin/$bin" | grep -q '__stack_chk_fail' || fail "packaged $bin has no stack protector"
  nm -D "$root/usr/bin/$bin" | grep -q '_chk@' || fail "packaged $bin calls no fortified functions"
done
grep -q '^License: MIT' "$root/usr/share/doc/kinweft/copyright" || fail "the copyright file names no MIT licence"
zcat "$root/usr/share/doc/kinweft/changelog.Debian.gz" | head -n1 | grep -q '^kinweft (1.0-1) ' ||
  fail "the Debian changelog does not start with this version"
for page in kinweft kinweft-convert; do
  man --warnings -l "$root/usr/share/man/man1/$page.1.gz" >/dev/null 2>"$scratch/man.err" ||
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
