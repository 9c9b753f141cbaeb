# The man pages: groff reads them without a single warning, each has the
# sections a reader looks for, and kinweft-convert's page names every option
# that the program's own --help lists.
set -u
build=${1:?usage: $0 BUILD_DIR SOURCE_DIR}
source_dir=${2:?usage: $0 BUILD_DIR SOURCE_DIR}
failed=0
fail() { echo "FAIL man_test: $*"; failed=1; }
export LC_ALL=C.UTF-8 MANWIDTH=80
command -v man >/dev/null || { echo "FAIL man_test: man is not installed (scripts/deps)"; exit 1; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kw-man.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

for page in kinweft kinweft-convert; do
  file="$source_dir/man/$page.1"
  [ -f "$file" ] || { fail "no $file"; continue; }
  man --warnings -l "$file" >"$scratch/$page.txt" 2>"$scratch/$page.err"
  [ $? = 0 ] || fail "$page: man failed"
  [ ! -s "$scratch/$page.err" ] || fail "$page: warnings: $(cat "$scratch/$page.err")"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' FILES EXAMPLES 'SEE ALSO'; do
    grep -qx "$section" "$scratch/$page.txt" || fail "$page: no $section section"
  done
done

# Every option of kinweft-convert --help is in its page.
convert="$build/kinweft-convert"
if [ -x "$convert" ]; then
  "$convert" --help >"$scratch/help.txt" || fail "kinweft-convert --help failed"
  # The page's hyphens as plain ones, so option names compare.
  sed 's/\xe2\x80\x90/-/g' "$scratch/kinweft-convert.txt" >"$scratch/page.txt"
  options=$(grep -oE -- '(^|[ ,])--?[a-z][a-z-]*' "$scratch/help.txt" | tr -d ' ,' | sort -u)
  [ -n "$options" ] || fail "no options found in --help"
  for option in $options; do
    grep -qF -- "$option" "$scratch/page.txt" || fail "kinweft-convert(1) does not name $option"
  done
  grep -qi 'text report' "$scratch/page.txt" || fail "kinweft-convert(1) does not say text reports are read"
else
  fail "no $convert"
fi

# The usage lines and the page's synopsis name the same options, for both
# programs: the words that begin with "-" or "/" (and "--" on its own).
usage_words() { grep -oE -- '(^|[][ |])(--?[a-zA-Z][a-zA-Z0-9-]*|--|/[A-Z])' | tr -d '][ |' | sort -u; }
synopsis() { sed -n '/^SYNOPSIS$/,/^DESCRIPTION$/p' "$1" | sed 's/\xe2\x80\x90/-/g'; }
"$convert" --help | sed -n '1,/^[A-Z]/p' | sed '$d' | usage_words >"$scratch/usage-convert"
synopsis "$scratch/kinweft-convert.txt" | usage_words >"$scratch/synopsis-convert"
diff "$scratch/usage-convert" "$scratch/synopsis-convert" >"$scratch/diff" ||
  fail "kinweft-convert: usage and synopsis differ (< usage, > page): $(tr '\n' ' ' <"$scratch/diff")"
grep -qx -- '--' "$scratch/usage-convert" || fail "kinweft-convert: the usage does not show --"
"$build/kinweft" --help | sed -n '/^usage:/,/^[A-Z]/p' | sed '$d' | usage_words >"$scratch/usage-kinweft"
synopsis "$scratch/kinweft.txt" | usage_words >"$scratch/synopsis-kinweft"
diff "$scratch/usage-kinweft" "$scratch/synopsis-kinweft" >"$scratch/diff" ||
  fail "kinweft: usage and synopsis differ (< usage, > page): $(tr '\n' ' ' <"$scratch/diff")"

# kinweft's page names its command-tail words.
for word in /I /U --help --version GEDLIST.LOG KINWEFT.DOC; do
  grep -qF -- "$word" "$scratch/kinweft.txt" || fail "kinweft(1) does not name $word"
done

[ "$failed" = 0 ] && echo "PASS man_test"
exit "$failed"
