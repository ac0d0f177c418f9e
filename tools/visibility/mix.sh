#!/usr/bin/env bash
# The mix of a scripted minute of play, as the desktop plays it: the game runs the
# script headless, and its audio calls are replayed at their times through the
# desktop's audio backend into SDL's disk audio driver. Prints the peak and the
# count of clipped samples; fails when the mix clips or reaches -1 dBFS.
#   tools/visibility/mix.sh [BUILD_DIR]      (default build; takes about a minute)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/veltrane" --headless --script tools/visibility/minute.txt --settings "$work/settings" \
  --assets "$build/assets" > "$work/run.jsonl"
grep -q '"kind":"scene","op":"replace","scene":"Level_Complite_Screen"' "$work/run.jsonl" || {
  echo "mix.sh: the scripted minute did not solve case 1" >&2
  exit 1
}
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/mix.raw" \
  "$build/tools/visibility/veltrane_mixreplay" "$build/assets" "$work/mix.raw" < "$work/run.jsonl"
