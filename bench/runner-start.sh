#!/usr/bin/env bash
# The runner's start-up against a bare simulation (bench/bare/BareRun.cpp), side by
# side in one run: instructions counted by callgrind for `veltrane --headless` on a
# small script (a second of the title screen) and for the bare program on the same
# script, with the share of the dynamic loader relocating the libraries each loads,
# and how many libraries that is (ldd). Prints a Markdown table.
#   bench/runner-start.sh     (SCRIPT=FILE plays another script)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "$(scripts/preset-dir.sh ci)")
cmake --build --preset ci --target veltrane veltrane_bare_run >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
script=${SCRIPT:-$work/script.txt}
[ -n "${SCRIPT:-}" ] || printf 'wait 1\n' > "$script"

# count NAME COMMAND...: "instructions|relocating|libraries" of one run under callgrind.
count() {
  local name=$1
  shift
  (cd "$work" && valgrind --tool=callgrind --callgrind-out-file="$work/$name.out" "$@" >/dev/null 2>"$work/$name.err") ||
    { cat "$work/$name.err" >&2; exit 1; }
  local total reloc libs
  total=$(callgrind_annotate "$work/$name.out" 2>/dev/null | sed -n 's/^ *\([0-9,]*\) .*PROGRAM TOTALS.*/\1/p' | tr -d ,)
  reloc=$(callgrind_annotate --inclusive=yes "$work/$name.out" 2>/dev/null |
          sed -n 's/^ *\([0-9,]*\) .*dl-reloc.c:_dl_relocate_object .*/\1/p' | head -n 1 | tr -d ,)
  libs=$(ldd "$1" | wc -l)
  echo "$total|${reloc:-0}|$libs"
}
mega() { awk -v n="$1" 'BEGIN {printf "%.2f M", n / 1e6}'; }

game=$(count game "$build/veltrane" --headless --script "$script" --settings "$work/settings.txt")
bare=$(count bare "$build/veltrane_bare_run" "$script")
IFS='|' read -r gt gr gl <<<"$game"
IFS='|' read -r bt br bl <<<"$bare"
echo "| program | instructions | of them relocating libraries | libraries (ldd) |"
echo "|---|---|---|---|"
echo "| veltrane --headless | $(mega "$gt") | $(mega "$gr") | $gl |"
echo "| bare simulation | $(mega "$bt") | $(mega "$br") | $bl |"
awk -v g="$gt" -v b="$bt" 'BEGIN {printf "\nThe runner takes %.1f times the bare simulation'"'"'s instructions to start.\n", g / b}'
