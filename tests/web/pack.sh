#!/usr/bin/env bash
# scripts/web-pack.sh on a small pack made here: only listed files reach the page; the
# game's side holds each picture's header alone, the music for the web and the cut font;
# the pixels are the smallest encoding within the bounds (AVIF for any picture, lossy WebP
# and palettes only for large ones), and sizes never change; a failed run leaves the last good pack in place. Exits 1 on any
# failed check.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib.sh
# The bounds' measure, built natively as scripts/web.sh builds it.
native=$(preset_dir "${VELTRANE_PRESET:-ci}")
export VELTRANE_WEB_DISTANCE="$native/tools/picturedistance/veltrane_picture_distance"
[ -x "$VELTRANE_WEB_DISTANCE" ] || cmake --build "$native" --target veltrane_picture_distance >/dev/null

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
# A wide painting of Small.png: its own dense raster then stays out (the painting's holds it).
import os; os.makedirs(sys.argv[1] + '/wide', exist_ok=True); os.makedirs(sys.argv[1] + '/2x/wide', exist_ok=True)
png(sys.argv[1] + '/wide/Small.png', 70, 20, lambda x, y: (200, 30, 30, 255))
png(sys.argv[1] + '/2x/Small.png', 80, 40, lambda x, y: (200, 30, 30, 255))
png(sys.argv[1] + '/2x/wide/Small.png', 140, 40, lambda x, y: (200, 30, 30, 255))
EOF
printf 'not a real sound' >"$pack/Click.mp3"
printf 'left over' >"$pack/unlisted.png"
# A second of a tone as the music, encoded as the desktop's pack does; a font to cut.
python3 - "$work/tone.wav" <<'EOF2'
import math, struct, sys, wave
with wave.open(sys.argv[1], 'wb') as w:
    w.setnchannels(2); w.setsampwidth(2); w.setframerate(44100)
    w.writeframes(b''.join(struct.pack('<hh', int(8000 * math.sin(i / 20)), int(8000 * math.sin(i / 21))) for i in range(44100)))
EOF2
lame --quiet -b 160 "$work/tone.wav" "$pack/Tune.mp3"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$pack/Face.ttf"
printf '# kind\tname\twidth\theight\n\npicture\tBig Bg.png\t320\t240\npicture\tSmall.png\t40\t20\nwide\twide/Small.png\t70\t20\nsound\tClick.mp3\nmusic\tTune.mp3\nfont\tFace.ttf\n' \
  >"$work/manifest.tsv"

passed=0 failed=0
check() {  # check DESCRIPTION COMMAND...
  if "${@:2}"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $1" >&2; fi
}
listing() { (cd "$1" && find . -type f | sort | tr '\n' ' '); }
encoding() { awk -F'\t' -v n="$1" '$1 == n { print $2 }' "$out/pictures.tsv"; }
small_bytes=$(( $(stat -c %s "$pack/Small.png") + 1 ))
pack_page() { VELTRANE_WEB_QUANTISE_BYTES=$small_bytes scripts/web-pack.sh "$pack" "$work/manifest.tsv" "$work/out" "$@"; }

pack_page >/dev/null
out="$work/out"
check "only the listed files and their dense rasters, but none for a picture with a wide painting" \
  [ "$(listing "$out/game")" = "./2x/Big Bg.png ./2x/wide/Small.png ./Big Bg.png ./Click.mp3 ./Face.ttf ./Small.png ./Tune.mp3 ./wide/Small.png " ]
check "pixels of the listed pictures and their dense rasters only" \
  [ "$(listing "$out/pictures")" = "./2x/Big Bg.png ./2x/wide/Small.png ./Big Bg.png ./Small.png ./wide/Small.png " ]
check "a dense raster's header is its own" cmp -s "$out/game/2x/Big Bg.png" <(head -c 33 "$pack/2x/Big Bg.png")
for name in "Big Bg.png" Small.png; do
  check "the game's $name is the PNG header alone" cmp -s "$out/game/$name" <(head -c 33 "$pack/$name")
done
check "the large picture is lossy" grep -qE $'^Big Bg.png\t(webp|avif)-q[0-9]*\t' "$out/pictures.tsv"
check "within the bounds" awk -F'\t' '$1 == "Big Bg.png" { exit !($4 >= 38.5 && $5 >= 13) }' "$out/pictures.tsv"
check "smaller" [ "$(stat -c %s "$out/pictures/Big Bg.png")" -lt "$(stat -c %s "$pack/Big Bg.png")" ]
# Every lossy choice decoded as a browser would, of its own size and within the bounds.
decoded() {  # decoded PICTURE PNG: the page's pixels of PICTURE as a PNG
  case "$(encoding "$1")" in
    avif-*) avifdec "$out/pictures/$1" "$2" >/dev/null ;;
    webp-*) dwebp -quiet "$out/pictures/$1" -o "$2" ;;
    *) cp "$out/pictures/$1" "$2" ;;
  esac
}
for name in "Big Bg.png" "2x/Big Bg.png"; do
  decoded "$name" "$work/decoded.png"
  check "$name decoded is of the same size" [ "$(head -c 24 "$work/decoded.png" | tail -c 8 | od -An -tx1)" = "$(head -c 24 "$pack/$name" | tail -c 8 | od -An -tx1)" ]
  check "$name decoded is within the bounds" sh -c "'$VELTRANE_WEB_DISTANCE' '$pack/$name' '$work/decoded.png' | awk '{ exit !(\$1 >= 38.5 && \$2 >= 13) }'"
done
check "the small picture is never a palette or lossy WebP" grep -qE $'^Small.png\t(png|webp-lossless|avif-q[0-9]+)\t' "$out/pictures.tsv"
check "the sound is copied as it is" cmp -s "$out/game/Click.mp3" "$pack/Click.mp3"
check "the music is encoded for the web" sh -c "file '$out/game/Tune.mp3' | grep -q 'Ogg data, Opus audio'"
check "the font is cut" [ "$(stat -c %s "$out/game/Face.ttf")" -lt "$(( $(stat -c %s "$pack/Face.ttf") / 4 ))" ]
check "to the game's characters" /usr/bin/python3 -c "
import sys; from fontTools.ttLib import TTFont
cmap = TTFont(sys.argv[1]).getBestCmap()
sys.exit(not (all(c in cmap for c in range(0x20, 0x7f)) and 0x416 not in cmap))" "$out/game/Face.ttf"
check "the stamp is written" [ -f "$out.stamp" ]

# The same pack again: nothing is rewritten, so the page is not packed again.
touch -d '2000-01-01' "$out.stamp"
pack_page >/dev/null
check "an unchanged pack leaves the stamp" [ "$(stat -c %Y "$out.stamp")" -lt 1000000000 ]

# Bounds no lossy picture keeps, and a quality pngquant cannot reach: lossless.
VELTRANE_WEB_MIN_PSNR=99 VELTRANE_WEB_QUALITY=100-100 pack_page >/dev/null
check "unreachable bounds keep the picture lossless" grep -qE $'^Big Bg.png\t(png|webp-lossless)\t' "$out/pictures.tsv"
check "and a changed pack moves the stamp" [ "$(stat -c %Y "$out.stamp")" -gt 1000000000 ]
VELTRANE_WEB_MIN_PSNR=99 pack_page >/dev/null
check "without lossy WebP a large picture may be a palette" [ "$(encoding "Big Bg.png")" = palette ]
VELTRANE_WEB_AVIF_LADDER=off pack_page >/dev/null
check "without AVIF no picture is AVIF" [ "$(grep -c $'\tavif-' "$out/pictures.tsv")" -eq 0 ]
check "and the large picture is lossy WebP" grep -q $'^Big Bg.png\twebp-q[0-9]*\t' "$out/pictures.tsv"
pack_page >/dev/null
check "with it the large picture is AVIF, the smaller" grep -q $'^Big Bg.png\tavif-q[0-9]*\t' "$out/pictures.tsv"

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

echo "web-pack: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
