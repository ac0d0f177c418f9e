#!/usr/bin/env bash
# The desktop window against a bare SDL2 program (bench/bare/BareFrame.cpp) drawing
# the same PNG files at the rectangles of a runner dump of the same level, side by
# side in one run: at 1024x768, 1920x1080 and 3840x2160, on both renderers, each on a
# virtual screen of that size. Prints a Markdown table: median drawn frame, CPU time
# for 10 s, peak memory and time to the first frame, each the median of REPEAT runs
# (and the game's mean drawn frame, since most of its frames redraw only what changed).
# Then the time to the first frame of a plain start (the title screen) against the
# bare program showing one picture, alternating, the median of STARTS runs each.
#   bench/desktop-compare.sh     (REPEAT=3 SCENE=Phase_4 FRAMES=600 STARTS=11 by default;
#                                 TABLE=0 skips the table, STARTS=0 the plain starts;
#                                 SIZES="1024x768" and RENDERERS=accelerated narrow it;
#                                 ONLY_CHANGES=1 makes the bare program the careful one
#                                 that draws and presents only when its clock changed)
set -euo pipefail
cd "$(dirname "$0")/.."
REPEAT=${REPEAT:-3}
SCENE=${SCENE:-Phase_4}
FRAMES=${FRAMES:-600}
STARTS=${STARTS:-11}
TABLE=${TABLE:-1}
SIZES=${SIZES:-"1024x768 1920x1080 3840x2160"}
RENDERERS=${RENDERERS:-"software accelerated"}
ONLY_CHANGES=${ONLY_CHANGES:-0}
# The ci preset's build folder, which the build below brings up to date.
build=$(scripts/preset-dir.sh ci)
cmake --build --preset ci --target veltrane veltrane_bare >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'wait 1\ndump\n' > "$work/dump.txt"
"$build"/veltrane --headless --script "$work/dump.txt" --scene "$SCENE" --settings "$work/dump-settings.txt" \
  > "$work/dump.jsonl"

median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
# field NAME LINE: the number that follows NAME in LINE.
field() { sed -n "s/.*$1 \([0-9.]*\).*/\1/p" <<<"$2"; }

one_size() { # W H RENDERER -> "game frame|cpu|mem|first bare frame|cpu|mem|first"
  local w=$1 h=$2 r=$3 i
  : > "$work/game" ; : > "$work/bare"
  for ((i = 0; i < REPEAT; i++)); do
    rm -f "$work/s.txt"
    "$build"/veltrane --measure --no-vsync --frames "$FRAMES" --window "${w}x${h}" --renderer "$r" \
      --scene "$SCENE" --settings "$work/s.txt" 2>&1 | grep '^veltrane:' | tr '\n' ' ' >> "$work/game"
    echo >> "$work/game"
    "$build"/veltrane_bare --dump "$work/dump.jsonl" --assets "$build"/assets --window "${w}x${h}" \
      --frames "$FRAMES" --renderer "$r" --only-changes "$ONLY_CHANGES" >> "$work/bare"
  done
  local gf ga gc gm g1 bf bc bm b1
  gf=$(while read -r l; do field "median drawn frame" "$l"; done < "$work/game" | median)
  ga=$(while read -r l; do field "mean drawn frame" "$l"; done < "$work/game" | median)
  gc=$(while read -r l; do field "cpu" "$l"; done < "$work/game" | median)
  gm=$(while read -r l; do field "peak memory" "$l"; done < "$work/game" | median)
  g1=$(while read -r l; do field "first frame shown" "$l"; done < "$work/game" | median)
  bf=$(while read -r l; do field "median frame" "$l"; done < "$work/bare" | median)
  bc=$(while read -r l; do field "cpu" "$l"; done < "$work/bare" | median)
  bm=$(while read -r l; do field "peak memory" "$l"; done < "$work/bare" | median)
  b1=$(while read -r l; do field "first frame" "$l"; done < "$work/bare" | median)
  printf '| %sx%s | %s | %s / %s | %s | %s / %s | %s / %s | %s / %s |\n' "$w" "$h" "$r" "$gf" "$bf" "$ga" "$gc" "$bc" "$gm" "$bm" "$g1" "$b1"
}

if [ "$TABLE" != 0 ]; then
  echo "$SCENE, $FRAMES frames, median of $REPEAT runs; each cell: game / bare SDL2"
  echo
  echo "| window | renderer | drawn frame (ms) | game's mean (ms) | CPU (s) | peak memory (MiB) | first frame (ms) |"
  echo "|---|---|---|---|---|---|---|"
  for size in $SIZES; do
    w=${size%x*}; h=${size#*x}
    for r in $RENDERERS; do
      xvfb-run -a -s "-screen 0 ${w}x${h}x24" bash -c "$(declare -f one_size median field); build=$build work=$work REPEAT=$REPEAT \
        FRAMES=$FRAMES SCENE=$SCENE ONLY_CHANGES=$ONLY_CHANGES one_size $w $h $r"
    done
  done
  echo
fi

starts() { # alternating plain starts at 1024x768, renderer chosen by the game
  local i
  for ((i = 0; i < STARTS; i++)); do
    "$build"/veltrane_bare --picture main_screen_Bg.png --assets "$build"/assets --frames 3 \
      | sed -n 's/.*first frame \([0-9.]*\).*/\1/p' >> "$work/first-bare"
    rm -f "$work/s.txt"
    "$build"/veltrane --measure --frames 3 --settings "$work/s.txt" 2>&1 \
      | sed -n 's/.*first frame shown \([0-9.]*\).*/\1/p' >> "$work/first-game"
  done
}
[ "$STARTS" -gt 0 ] || exit 0
xvfb-run -a -s "-screen 0 1024x768x24" bash -c "$(declare -f starts); build=$build work=$work STARTS=$STARTS starts"
echo "First frame of a plain start at 1024x768, median of $STARTS: game (title screen)" \
  "$(median < "$work/first-game") ms, bare SDL2 (one picture) $(median < "$work/first-bare") ms"

