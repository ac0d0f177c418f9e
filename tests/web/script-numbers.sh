#!/usr/bin/env bash
# The script's numbers through both runners: for each row, the native runner and the
# wasm runner under Node give the row's verdict (plays: status 0; refused: status 2)
# and the same output, standard error and settings file, byte for byte. Each script
# plays in a crime scene, so the zoom and the clock show in its last `state`.
# Exits 1 on any difference.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=$(scripts/preset-dir.sh "${VELTRANE_PRESET:-default}")
native=$build/veltrane
cmake --build "$build" --target veltrane >/dev/null
for f in "$native" build-web/cmake/veltrane_runner.js build-web/pack.stamp; do
  [ -f "$f" ] || { echo "script-numbers: $f is not built (scripts/web.sh --build-only)" >&2; exit 2; }
done

# verdict|lines of the script, ';' between them
rows=(
  # Subnormals and numbers too small for a double: tiny values, within every bound.
  'plays|tap 4.9e-324 384'
  'plays|tap -4.9e-324 2.2250738585072014e-308'
  'plays|tap 2.225073858507201e-308 1e-400'
  'plays|tap 1e-99999999999 0x1p-1074'
  'plays|wait 4.9e-324'
  'plays|wait 0x1p-1075'
  'refused|wait -4.9e-324'
  'refused|frames 4.9e-324'
  'refused|pinch 512 384 4.9e-324'
  # Signed zeros.
  'plays|down -0 -0.0;move +0 0;up 0x0p0 -0e5'
  'plays|wait -0'
  'plays|frames -0'
  'refused|pinch 512 384 -0'
  # The ends of each field and just past them.
  'plays|tap 1000000 -1000000'
  'plays|tap 1E+6 -1e+06'
  'refused|tap 1000000.0000001 0'
  'refused|move 0 -1000000.0000001'
  'plays|pinch 512 384 0.01'
  'plays|pinch 512 384 100'
  'refused|pinch 512 384 0.00999'
  'refused|pinch 512 384 100.0001'
  'plays|pinch 512 384 3;pan 1000000 -1000000'
  'refused|pan 1000000.0000001 0'
  'plays|background;wait 86400;foreground'
  'refused|wait 86400.00000001'
  'plays|background;frames 5184000;foreground'
  'refused|frames 5184001'
  'refused|frames -1'
  'refused|frames 2.5'
  # Too large for a double, infinity, not-a-number.
  'refused|wait 1e400'
  'refused|tap 1e309 0'
  'refused|tap -1e309 0'
  'refused|wait inf'
  'refused|tap -inf 0'
  'refused|wait Infinity'
  'refused|wait nan'
  'refused|wait NAN(0x1)'
  # Signs, points, exponents, hex floats, and the length of a word.
  'plays|wait +0.5;wait .5;wait 5.;wait 25e-1;wait 0.0084'
  'plays|frames 1e1;frames 0x3C;frames 6E+1'
  'plays|tap 0x1.8p1 0X10;tap -0x.8P+1 0x1P-2'
  'plays|wait 0.00000000000000000000000000000000000000000000000000000000000001'
  'refused|wait 0.000000000000000000000000000000000000000000000000000000000000001'
  'refused|wait ++1'
  'refused|wait +-1'
  'refused|wait 1e'
  'refused|wait 1e+'
  'refused|wait .'
  'refused|wait e5'
  'refused|wait 0x'
  'refused|wait 0x.p1'
  'refused|wait 0x1p'
  'refused|wait 1,5'
  'refused|wait 1_0'
  $'refused|wait \v1'
  $'refused|wait 1\f'
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
same() { { [ ! -e "$1" ] && [ ! -e "$2" ]; } || cmp -s "$1" "$2"; }

failed=0
n=0
for row in "${rows[@]}"; do
  n=$((n + 1))
  verdict=${row%%|*}
  lines=${row#*|}
  script="$work/$n.txt"
  printf '%s\nstate\n' "${lines//;/$'\n'}" >"$script"
  out="$work/$n"
  status_native=0
  status_web=0
  "$native" --headless --script "$script" --settings "$out.native.settings" --scene Phase_1 \
    >"$out.native.out" 2>"$out.native.err" || status_native=$?
  scripts/web-runner.sh --script "$script" --settings "$out.web.settings" --assets build-web/pack/game --scene Phase_1 \
    >"$out.web.out" 2>"$out.web.err" || status_web=$?
  want=0
  [ "$verdict" = refused ] && want=2
  shown=$(printf '%s' "$lines" | tr -c '[:print:]' '?')
  if [ "$status_native" -ne "$want" ] || [ "$status_web" -ne "$want" ]; then
    failed=1
    printf '%-9s %-44s WRONG VERDICT: native %d, web %d\n' "$verdict" "$shown" "$status_native" "$status_web"
    head -n 2 "$out.native.err" "$out.web.err"
  elif same "$out.native.out" "$out.web.out" && same "$out.native.err" "$out.web.err" &&
       same "$out.native.settings" "$out.web.settings"; then
    printf '%-9s %-44s same (%d lines)\n' "$verdict" "$shown" "$(wc -l <"$out.native.out")"
  else
    failed=1
    printf '%-9s %-44s DIFFERENT\n' "$verdict" "$shown"
    diff "$out.native.out" "$out.web.out" | head -n 6 || true
    diff "$out.native.err" "$out.web.err" | head -n 4 || true
  fi
done
echo "script-numbers: $n rows, $([ $failed -eq 0 ] && echo 'both runners alike' || echo 'DIFFERENCES')"
exit $failed
