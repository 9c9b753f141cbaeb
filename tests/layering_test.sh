#!/usr/bin/env bash
# Every arrow points down: a room of src/ includes only itself and the rooms
# listed for it here, which are all below it. A new include that points
# sideways or up fails this test.
set -euo pipefail
src="${2:-$(cd "$(dirname "$0")/.." && pwd)}/src"
declare -A allowed=(
  [text]=""
  [platform]="text"
  [screen]="platform text"
  [files]="screen platform text"
  [input]="platform text"
  [output]="input platform text"
  [settings]="screen platform text"
  [conversion]="settings files output input screen platform text"
  [shell]="conversion settings files output input screen platform text"
  [batch]="output input platform text"
)
bad=0
for dir in "$src"/*/; do
  room=$(basename "$dir")
  if [[ ! -v allowed[$room] ]]; then
    echo "room $room has no place in the layering list" >&2
    bad=1
    continue
  fi
  while IFS= read -r line; do
    file=${line%%:*}
    target=$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$line")
    [ "$target" = "$room" ] && continue
    # The terminal side of the platform is a program's own wiring.
    [ "$room" = platform ] && [[ $file == */platform/terminal/* ]] && [ "$target" = platform ] && continue
    if [[ " ${allowed[$room]} " != *" $target "* ]]; then
      echo "${file#"$src"/} includes $target/, which is not below $room" >&2
      bad=1
    fi
  done < <(grep -rHE '^#include "[a-z_]+/' "$dir" || true)
done
exit $bad
