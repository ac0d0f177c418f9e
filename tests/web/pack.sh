#!/usr/bin/env bash
# scripts/web-pack.sh on a small pack made here: only listed files reach the page, the
# large pictures are quantised with their sizes kept, everything else is copied as it is,
# and a failed run leaves the last good pack in place. Exits 1 on any failed check.
set -euo pipefail
cd "$(dirname "$0")/../.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pack="$work/pack"
mkdir -p "$pack/2x"

# PNG writer: a painted-looking RGBA picture (gentle gradients plus grain: thousands of
# colours that a palette still holds at quality 90), or a flat one of a single colour.
python3 - "$pack" <<'EOF'
import random, struct, sys, zlib
def png(path, w, h, pixel):
    rows = b''.join(b'\0' + bytes(c for x in range(w) for c in pixel(x, y)) for y in range(h))
    chunk = lambda t, d: struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d))
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(rows, 9)) + chunk(b'IEND', b''))
rnd = random.Random(7)
painted = lambda x, y: (40 + x * 60 // 320, 30 + y * 50 // 240, 90 + rnd.randrange(6), 255)
png(sys.argv[1] + '/Big Bg.png', 320, 240, painted)
png(sys.argv[1] + '/2x/Big Bg.png', 640, 480, lambda x, y: painted(x // 2, y // 2))
png(sys.argv[1] + '/Small.png', 40, 20, lambda x, y: (200, 30, 30, 255))
EOF
printf 'not a real sound' >"$pack/Click.mp3"
printf 'left over' >"$pack/unlisted.png"
printf '# kind\tname\twidth\theight\n\npicture\tBig Bg.png\t320\t240\npicture\tSmall.png\t40\t20\nsound\tClick.mp3\n' \
  >"$work/manifest.tsv"

passed=0 failed=0
check() {  # check DESCRIPTION COMMAND...
  if "${@:2}"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $1" >&2; fi
}
ihdr() { od -An -tx1 -j16 -N10 "$1" | tr -d ' \n'; }   # width, height, depth, colour type
listing() { (cd "$1" && find . -type f | sort | tr '\n' ' '); }
small_bytes=$(( $(stat -c %s "$pack/Small.png") + 1 ))
pack_page() { VELTRANE_WEB_QUANTISE_BYTES=$small_bytes scripts/web-pack.sh "$pack" "$work/manifest.tsv" "$work/out" "$@"; }

pack_page >/dev/null
out="$work/out"
check "only the listed files and the list, no 2x folder" \
  [ "$(listing "$out")" = "./Big Bg.png ./Click.mp3 ./Small.png ./manifest.tsv " ]
check "the large picture is now a palette" [ "$(ihdr "$out/Big Bg.png")" = "$(ihdr "$pack/Big Bg.png" | cut -c1-18)03" ]
check "and smaller" [ "$(stat -c %s "$out/Big Bg.png")" -lt "$(stat -c %s "$pack/Big Bg.png")" ]
check "the small picture is copied as it is" cmp -s "$out/Small.png" "$pack/Small.png"
check "the sound is copied as it is" cmp -s "$out/Click.mp3" "$pack/Click.mp3"
check "the stamp is written" [ -f "$out.stamp" ]

# The same pack again: nothing is rewritten, so the page is not packed again.
touch -d '2000-01-01' "$out.stamp"
pack_page >/dev/null
check "an unchanged pack leaves the stamp" [ "$(stat -c %Y "$out.stamp")" -lt 1000000000 ]

# A quality pngquant cannot reach keeps the lossless picture.
VELTRANE_WEB_QUALITY=100-100 pack_page >/dev/null
check "an unreachable quality keeps the picture lossless" cmp -s "$out/Big Bg.png" "$pack/Big Bg.png"
check "and a changed pack moves the stamp" [ "$(stat -c %Y "$out.stamp")" -gt 1000000000 ]
VELTRANE_WEB_QUALITY=90-100 pack_page >/dev/null

# Errors: the run fails with one message and the last good pack stays.
before=$(listing "$out")
for bad in "picture\tMissing.png\t10\t10" "picture\t../outside.png\t10\t10" "picture\t\t10\t10"; do
  cp "$work/manifest.tsv" "$work/bad.tsv"
  printf "$bad\n" >>"$work/bad.tsv"
  status=0
  VELTRANE_WEB_QUANTISE_BYTES=$small_bytes scripts/web-pack.sh "$pack" "$work/bad.tsv" "$work/out" \
    >/dev/null 2>"$work/err" || status=$?
  check "refused: $bad" [ "$status" -eq 1 ]
  check "one message for: $bad" [ "$(grep -c '^web-pack: ' "$work/err")" -eq 1 ]
  check "the last pack stays after: $bad" [ "$(listing "$out")" = "$before" ]
done

# A wide painting reaches the page as lossy WebP (smaller), under its name; the dense
# pack holds the 2x raster of every painting and of every picture without one, each in
# the smaller form.
mkdir -p "$pack/wide" "$pack/2x/wide"
cp "$pack/Big Bg.png" "$pack/wide/Big Bg.png"
cp "$pack/2x/Big Bg.png" "$pack/2x/wide/Big Bg.png"
cp "$pack/Small.png" "$pack/2x/Small.png"
cp "$work/manifest.tsv" "$work/wide.tsv"
printf 'wide\twide/Big Bg.png\t320\t240\n' >>"$work/wide.tsv"
VELTRANE_WEB_QUANTISE_BYTES=$small_bytes scripts/web-pack.sh "$pack" "$work/wide.tsv" "$work/wide-out" >/dev/null
check "the wide painting is WebP" [ "$(head -c 4 "$work/wide-out/wide/Big Bg.png")" = RIFF ]
check "and smaller" [ "$(stat -c %s "$work/wide-out/wide/Big Bg.png")" -lt "$(stat -c %s "$pack/wide/Big Bg.png")" ]
scripts/web-dense-pack.sh "$pack" "$work/wide.tsv" "$work/dense" >/dev/null
check "the dense pack holds exactly the 2x rasters" \
  [ "$(listing "$work/dense")" = "./2x/Small.png ./2x/wide/Big Bg.png " ]
check "a painted 2x raster is WebP" [ "$(head -c 4 "$work/dense/2x/wide/Big Bg.png")" = RIFF ]
check "none is larger than its PNG" [ "$(stat -c %s "$work/dense/2x/Small.png")" -le "$(stat -c %s "$pack/2x/Small.png")" ]
status=0
scripts/web-dense-pack.sh "$pack" "$work/bad.tsv" "$work/dense" >/dev/null 2>&1 || status=$?
check "the dense pack refuses a listed picture that was not built" [ "$status" -eq 1 ]

echo "web-pack: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
