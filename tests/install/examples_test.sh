# Every example command of the man pages, README and KINWEFT.DOC runs as
# the document shows it, on a scratch copy of the sample files: the
# examples are read out of the documents (the EXAMPLES sections of the
# pages, the indented command blocks of README and the manual), not listed
# here. kinweft-convert must end with status 0 (and write something to
# standard output when it writes there); kinweft runs on a pseudo-terminal
# of 80 x 25 and must show its main screen and end with status 0 on Esc.
# Paths of an installed system (/usr/share/doc/kinweft/examples, /tmp,
# the home folder) are moved into the scratch folder.
set -u
build=$(cd "${1:?usage: $0 BUILD_DIR SOURCE_DIR}" && pwd)
source_dir=$(cd "${2:?usage: $0 BUILD_DIR SOURCE_DIR}" && pwd)
for tool in script; do
  command -v "$tool" >/dev/null || { echo "FAIL examples_test: $tool is not installed"; exit 1; }
done
[ -x "$build/kinweft" ] && [ -x "$build/kinweft-convert" ] || { echo "FAIL examples_test: no programs in $build"; exit 1; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kw-examples.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export LC_ALL=C.UTF-8 TERM=xterm-256color
# A sanitized build's programs report leaks of curses' terminal record, not ours.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"
exec /usr/bin/python3 - "$build" "$source_dir" "$scratch" <<'PY'
import os, re, shutil, subprocess, sys

build, source, scratch = sys.argv[1:4]
failures = []
PROGRAMS = ("kinweft", "kinweft-convert")

def roff_text(line):
    return (line.replace("\\-", "-").replace("\\(aq", "'").replace("\\e", "\\")
                .replace("\\(dq", '"').replace("\\&", ""))

def man_blocks(path):
    """The .nf/.fi blocks of the EXAMPLES section, each a list of lines."""
    blocks, block, section, inside = [], None, "", False
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if line.startswith(".SH "):
            section = line[4:].strip('"')
            continue
        if section != "EXAMPLES":
            continue
        if line == ".nf":
            inside, block = True, []
        elif line == ".fi":
            inside = False
            blocks.append(block)
        elif inside:
            block.append(roff_text(line))
    return blocks

def indented_blocks(text, indent):
    """Runs of lines indented by at least `indent` spaces, between others."""
    blocks, block = [], []
    for line in text.split("\n"):
        if line.startswith(" " * indent) and line.strip():
            block.append(line.strip())
        else:
            if block:
                blocks.append(block)
            block = []
    if block:
        blocks.append(block)
    return blocks

def is_program(cmd):
    word = cmd.split(" ", 1)[0]
    return word in PROGRAMS

def commands(block, cut_descriptions):
    """The commands of a block: the programs' lines, and the mkdir, cp and cd
    lines that make their folders. Usage lines ([-f ...], OUTPUT INPUT...)
    are not examples."""
    out = []
    for line in block:
        cmd = re.split(r"\s+#\s", line)[0].rstrip()
        if cut_descriptions:
            cmd = re.split(r"\s{3,}", cmd)[0]
        if re.search(r"\[[-/a-z]", cmd) or "INPUT..." in cmd:
            continue
        first = cmd.split(" ", 1)[0]
        last = cmd.split(" && ")[-1]
        if is_program(cmd) or (first in ("mkdir", "cp", "cd") and " && " not in cmd) or (
                first == "cd" and is_program(last)):
            out.append(cmd)
    return out

examples = []  # (where, [commands])
for page in ("kinweft.1", "kinweft-convert.1"):
    for block in man_blocks(os.path.join(source, "man", page)):
        cmds = commands(block, False)
        if cmds:
            examples.append((page, cmds))
readme = open(os.path.join(source, "README.md"), encoding="utf-8").read()
readme = re.sub(r"```.*?```", "", readme, flags=re.S)  # screen pictures
for block in indented_blocks(readme, 4):
    cmds = commands(block, False)
    if cmds:
        examples.append(("README.md", cmds))
manual = open(os.path.join(source, "KINWEFT.DOC"), encoding="ascii").read().replace("\r\n", "\n")
for block in indented_blocks(manual, 4):
    cmds = commands(block, True)
    if cmds:
        examples.append(("KINWEFT.DOC", cmds))

for page in ("kinweft.1", "kinweft-convert.1", "README.md", "KINWEFT.DOC"):
    if not any(where == page for where, _ in examples):
        failures.append(f"no examples found in {page}")

# kinweft on a pseudo-terminal: the keys past the title screen (and a
# "No files found" box), then Esc.
wrapper_dir = os.path.join(scratch, "bin")
os.makedirs(wrapper_dir)
for name in PROGRAMS:
    os.symlink(os.path.join(build, name), os.path.join(wrapper_dir, "real-" + name))
os.symlink(os.path.join(build, "kinweft-convert"), os.path.join(wrapper_dir, "kinweft-convert"))
with open(os.path.join(wrapper_dir, "kinweft"), "w") as w:
    w.write("""#!/bin/bash
# kinweft on a pseudo-terminal of 80 x 25, keys typed in after the screens
# appear; its screen goes to $KW_SCREEN.
args=$(printf ' %q' "$@")
{ sleep 1; printf x; sleep 0.5; printf x; sleep 0.5; printf '\\033'; sleep 1; } |
  script -qec "stty rows 25 cols 80; exec real-kinweft$args" /dev/null >"$KW_SCREEN" 2>&1
status=$?
grep -aq 'Input Spec:' "$KW_SCREEN" || { echo "kinweft did not show its main screen" >&2; exit 1; }
exit "$status"
""")
os.chmod(os.path.join(wrapper_dir, "kinweft"), 0o755)

# The examples of one document run in turn in one scratch folder, as one
# reader's session: a block may use what an earlier one made (the quick
# start's folder). Each block runs in the folder that holds the samples
# (also as examples/, as in the source).
samples = os.path.join(source, "examples")
roots = {}
for where, cmds in examples:
    if where not in roots:
        root = os.path.join(scratch, where)
        work, home, share, tmp = (os.path.join(root, d) for d in ("work", "home", "share", "tmp"))
        for d in (work, home, tmp):
            os.makedirs(d)
        shutil.copytree(samples, share)
        shutil.copytree(samples, os.path.join(work, "examples"))
        for f in os.listdir(samples):
            shutil.copy(os.path.join(samples, f), work)
        roots[where] = (root, work, home, share, tmp)
    root, work, home, share, tmp = roots[where]
    script_lines = ["set -e"]
    for cmd in cmds:
        cmd = re.sub(r"(?<![\w/.~])/tmp/", tmp + "/", cmd)
        cmd = cmd.replace("/usr/share/doc/kinweft/examples", share)
        script_lines.append(cmd)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               PATH=wrapper_dir + ":" + os.environ["PATH"], KW_SCREEN=os.path.join(root, "screen"))
    try:
        r = subprocess.run(["bash", "-c", "\n".join(script_lines)], cwd=work, env=env, capture_output=True,
                           timeout=120)
    except subprocess.TimeoutExpired:
        failures.append(f"{where}: {cmds}: did not end")
        continue
    shown = " ; ".join(cmds)
    if r.returncode != 0:
        failures.append(f"{where}: '{shown}': status {r.returncode}: {r.stderr.decode(errors='replace')[-300:]}")
    elif any(" -o - " in c for c in cmds) and not r.stdout:
        failures.append(f"{where}: '{shown}': nothing on standard output")
    else:
        print(f"ok {where}: {shown}")

for f in failures:
    print("FAIL examples_test:", f)
if not failures:
    print(f"PASS examples_test: {len(examples)} examples")
sys.exit(1 if failures else 0)
PY
