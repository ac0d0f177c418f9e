#!/usr/bin/env bash
# The wasm runner under Node must print, byte for byte, what the native runner
# prints: for the repository's runner scripts, the play-through of every case, and
# recorded random play on views of other shapes. The settings files they leave and
# what they write to standard error must match too. Exits 1 on any difference.
set -euo pipefail
cd "$(dirname "$0")/../.."

# The native side is the tree scripts/web.sh built the pack in (VELTRANE_PRESET).
build=$(scripts/preset-dir.sh "${VELTRANE_PRESET:-default}")
native=$build/veltrane
randomplayer=$build/tools/randomplayer/veltrane_randomplayer
cmake --build "$build" --target veltrane veltrane_randomplayer >/dev/null
for f in "$native" "$randomplayer" build-web/cmake/veltrane_runner.js build-web/pack.stamp; do
  [ -f "$f" ] || { echo "runner-parity: $f is not built (scripts/web.sh --build-only)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/cases" "$work/runs"

# name|script|settings to start from (or empty)|extra options
runs=()
for script in tests/scripts/*.txt; do
  runs+=("$(basename "$script" .txt)|$script||")
done
# A script the runner refuses: both stop with the same message and status.
printf 'tap 10 10\njump 3\n' >"$work/bad-script.txt"
runs+=("bad-script|$work/bad-script.txt||")
"$randomplayer" --write-scripts "$work/cases" >/dev/null
for name in case-1 case-2 case-3 case-4 case-5 all-cases; do
  settings=""
  [ -f "$work/cases/$name.settings.txt" ] && settings="$work/cases/$name.settings.txt"
  runs+=("$name|$work/cases/$name.txt|$settings|")
done
# Random play, recorded natively; each session starts from the settings it had.
for run_of in 11:1280x720 12:2048x1536 13:800x600; do
  seed=${run_of%%:*}
  size=${run_of##*:}
  "$randomplayer" --seed "$seed" --events 1500 --size "$size" --record "$work/random-$seed" \
    --settings "$work/random-$seed.settings" >/dev/null
  for script in "$work"/random-"$seed"-*.txt; do
    case "$script" in *.settings.txt) continue ;; esac
    base=${script%.txt}
    settings=""
    [ -f "$base.settings.txt" ] && settings="$base.settings.txt"
    runs+=("$(basename "$base")|$script|$settings|--seed $seed --size $size")
  done
done

# Both missing counts as the same (a refused script writes no settings).
same() { { [ ! -e "$1" ] && [ ! -e "$2" ]; } || cmp -s "$1" "$2"; }

failed=0
for run in "${runs[@]}"; do
  IFS='|' read -r name script settings extra <<<"$run"
  out="$work/runs/$name"
  for side in native web; do
    rm -f "$out.$side.settings"
    [ -n "$settings" ] && cp "$settings" "$out.$side.settings"
  done
  # shellcheck disable=SC2086
  "$native" --headless --script "$script" --settings "$out.native.settings" $extra \
    >"$out.native.out" 2>"$out.native.err" || echo "exit $?" >>"$out.native.out"
  # shellcheck disable=SC2086
  # The web side reads the page's own pack as the game on the page reads it: pictures as
  # their headers alone, the cut font, the web music.
  scripts/web-runner.sh --script "$script" --settings "$out.web.settings" --assets build-web/pack/game $extra \
    >"$out.web.out" 2>"$out.web.err" || echo "exit $?" >>"$out.web.out"
  lines=$(wc -l <"$out.native.out")
  if same "$out.native.out" "$out.web.out" && same "$out.native.settings" "$out.web.settings" &&
     same "$out.native.err" "$out.web.err"; then
    printf '%-16s same  %6d lines\n' "$name" "$lines"
  else
    failed=1
    printf '%-16s DIFFERENT (%d native lines)\n' "$name" "$lines"
    diff "$out.native.out" "$out.web.out" | head -n 10 || true
    same "$out.native.settings" "$out.web.settings" || diff "$out.native.settings" "$out.web.settings" | head -n 5 || true
    diff "$out.native.err" "$out.web.err" | head -n 5 || true
  fi
  if [ "$lines" -lt 5 ] && [ "$name" != bad-script ]; then
    echo "runner-parity: $name printed only $lines lines; the run did not play" >&2
    failed=1
  fi
done
echo "runner-parity: ${#runs[@]} runs, $([ $failed -eq 0 ] && echo 'all byte for byte the same' || echo 'DIFFERENCES')"
exit $failed
