# F3 with "." and ".." in a real terminal, started in a subfolder: a spec
# through them is taken and the list shows the folder they lead to; an output
# path ending in ".." is taken as a folder; above the root there is none.
. "$(dirname "$0")/lib.sh" "$@"

printf '0 HEAD\r\n' >"$KW_WORK/TOP.GED"
mkdir -p "$KW_WORK/SUB/DEEP"
printf '0 HEAD\r\n' >"$KW_WORK/SUB/IN.GED"

kw_start 80 25 'cd SUB && TZ=UTC0 "$KW_BIN"' tmux-256color
kw_expect_at 25 1 'hit any key' || kw_finish
kw_keys x
kw_wait_text 'Input Spec: *.*' || kw_finish
kw_expect_at 4 37 'IN       GED'

kw_keys F3
kw_wait_text 'Display or Set File Paths' || kw_finish
kw_keys i
kw_tmux send-keys -t kw -l 'deep\..\..'
kw_keys Enter
kw_expect_at 9 42 'DEEP\..\..\*.*' || kw_finish
kw_keys o
kw_tmux send-keys -t kw -l 'deep\..'
kw_keys Enter
kw_expect_at 10 42 'DEEP\..\' || kw_finish
case $(kw_screen) in *"Directory not found"*) kw_fail "a path through . or .. refused" ;; esac
kw_keys Escape
kw_wait_text 'Input Spec: DEEP\..\..\*.*' || kw_finish
kw_expect_at 4 37 'TOP      GED'

# Above the root: refused, and nothing is listed.
kw_keys F3
kw_wait_text 'Display or Set File Paths' || kw_finish
kw_keys i
kw_tmux send-keys -t kw -l '\..'
kw_keys Enter
kw_wait_text 'Directory not found' || kw_finish
kw_keys x
kw_wait_gone 'Directory not found' || kw_finish
kw_keys Escape
kw_wait_text 'No files found in this directory' || kw_finish
kw_keys x
kw_wait_gone 'No files found in this directory' || kw_finish

kw_keys Escape
kw_wait_text 'EXITED 0' || kw_finish
kw_finish
