#!/usr/bin/env bash
# The desktop window against a bare SDL2 program (bench/bare/BareFrame.cpp) drawing
# the same PNG files at the rectangles of a runner dump of the same level, side by
# side in one run: at 1024x768, 1920x1080 and 3840x2160, on both renderers, each on a
# virtual screen of that size. Prints a Markdown table: median drawn frame, CPU time
# for the run and for its steady part (after the first 2 s), peak memory and time to
# the first frame, each the median of REPEAT runs (and the game's mean drawn frame,
# since most of its frames redraw only what changed).
# Then the time to the first frame of a plain start (the title screen) against the
# bare program showing one picture, alternating, the median of STARTS runs each.
#   bench/desktop-compare.sh     (REPEAT=3 SCENE=Phase_4 FRAMES=720 STARTS=11 by default:
#                                 the steady part is the last 10 s;
#                                 TABLE=0 skips the table, STARTS=0 the plain starts;
#                                 SIZES="1024x768" and RENDERERS=accelerated narrow it;
#                                 ONLY_CHANGES=1 makes the bare program draw and present
#                                 only when its clock changed, ONLY_CHANGES=2 the careful
#                                 one that draws and presents only the boxes that changed;
#                                 PAN=1 zooms the scene 2.66 times and pans it for the
#                                 run instead: bench/pan/Pan.cpp against the bare
#                                 program's pan of a dump of the zoomed scene)
set -euo pipefail
cd "$(dirname "$0")/.."
REPEAT=${REPEAT:-3}
SCENE=${SCENE:-Phase_4}
FRAMES=${FRAMES:-720}
STARTS=${STARTS:-11}
TABLE=${TABLE:-1}
SIZES=${SIZES:-"1024x768 1920x1080 3840x2160"}
RENDERERS=${RENDERERS:-"software accelerated"}
ONLY_CHANGES=${ONLY_CHANGES:-0}
PAN=${PAN:-0}
# The ci preset's build folder, which the build below brings up to date.
build=$(scripts/preset-dir.sh ci)
cmake --build --preset ci --target veltrane veltrane_bare veltrane_pan >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "$PAN" = 1 ]; then
  # The scene as the pan starts: zoomed about the frame's centre, as Pan.cpp zooms it.
  printf 'wait 1\npinch 512 384 2.66\nframes 2\ndump\n' > "$work/dump.txt"
else
  printf 'wait 1\ndump\n' > "$work/dump.txt"
fi
"$build"/veltrane --headless --script "$work/dump.txt" --scene "$SCENE" --settings "$work/dump-settings.txt" \
  > "$work/dump.jsonl"

median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
# field NAME LINE: the number that follows NAME in LINE.
field() { sed -n "s/.*$1 \([0-9][0-9.]*\).*/\1/p" <<<"$2"; }

one_size() { # W H RENDERER -> one row of the table
  local w=$1 h=$2 r=$3 i
  : > "$work/game" ; : > "$work/bare"
  for ((i = 0; i < REPEAT; i++)); do
    rm -f "$work/s.txt"
    if [ "$PAN" = 1 ]; then
      "$build"/veltrane_pan --frames "$FRAMES" --window "${w}x${h}" --renderer "$r" --scene "$SCENE" 2>&1 |
        grep '^veltrane:' | tr '\n' ' ' >> "$work/game"
    else
      "$build"/veltrane --measure --no-vsync --frames "$FRAMES" --window "${w}x${h}" --renderer "$r" \
        --scene "$SCENE" --settings "$work/s.txt" 2>&1 | grep '^veltrane:' | tr '\n' ' ' >> "$work/game"
    fi
    echo >> "$work/game"
    "$build"/veltrane_bare --dump "$work/dump.jsonl" --assets "$build"/assets --window "${w}x${h}" \
      --frames "$FRAMES" --renderer "$r" --only-changes "$ONLY_CHANGES" --pan "$PAN" >> "$work/bare"
  done
  local gf ga gc gs gm g1 bf bc bs bm b1
  gf=$(while read -r l; do field "median drawn frame" "$l"; done < "$work/game" | median)
  ga=$(while read -r l; do field "mean drawn frame" "$l"; done < "$work/game" | median)
  gc=$(while read -r l; do field "cpu" "$l"; done < "$work/game" | median)
  gs=$(while read -r l; do field "cpu after step 120" "$l"; done < "$work/game" | median)
  gm=$(while read -r l; do field "peak memory" "$l"; done < "$work/game" | median)
  g1=$(while read -r l; do field "first frame shown" "$l"; done < "$work/game" | median)
  bf=$(while read -r l; do field "median frame" "$l"; done < "$work/bare" | median)
  bc=$(while read -r l; do field "cpu" "$l"; done < "$work/bare" | median)
  bs=$(while read -r l; do field "cpu after step 120" "$l"; done < "$work/bare" | median)
  bm=$(while read -r l; do field "peak memory" "$l"; done < "$work/bare" | median)
  b1=$(while read -r l; do field "bare: first frame" "$l"; done < "$work/bare" | median)
  local ratio
  ratio=$(awk -v g="$gs" -v b="$bs" 'BEGIN {if (b > 0) printf "%.2f", g / b; else print "-"}')
  printf '| %sx%s | %s | %s / %s | %s | %s / %s | %s / %s | %s | %s / %s | %s / %s |\n' "$w" "$h" "$r" "$gf" "$bf" "$ga" \
    "$gc" "$bc" "$gs" "$bs" "$ratio" "$gm" "$bm" "$g1" "$b1"
}

if [ "$TABLE" != 0 ]; then
  what="$SCENE"
  [ "$PAN" = 1 ] && what="$SCENE zoomed 2.66 times and panning"
  echo "$what, $FRAMES frames, median of $REPEAT runs; each cell: game / bare SDL2 (--only-changes $ONLY_CHANGES)"
  echo
  echo "| window | renderer | drawn frame (ms) | game's mean (ms) | CPU (s) | steady CPU (s) | ratio | peak memory (MiB) | first frame (ms) |"
  echo "|---|---|---|---|---|---|---|---|---|"
  for size in $SIZES; do
    w=${size%x*}; h=${size#*x}
    for r in $RENDERERS; do
      xvfb-run -a -s "-screen 0 ${w}x${h}x24" bash -c "$(declare -f one_size median field); build=$build work=$work REPEAT=$REPEAT \
        FRAMES=$FRAMES SCENE=$SCENE ONLY_CHANGES=$ONLY_CHANGES PAN=$PAN one_size $w $h $r"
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

