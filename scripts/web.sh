#!/usr/bin/env bash
# Builds the game for web browsers into build-web/site and serves it on 127.0.0.1.
#   scripts/web.sh [--port N]     build, then serve (Ctrl+C stops); default port 8080
#   scripts/web.sh --build-only   build only
# The asset pack is built natively (build/assets; VELTRANE_PRESET=ci takes the ci
# preset's build-ci/ instead, as scripts/test.sh does), its page copy laid out by
# scripts/web-pack.sh (build-web/pack) and cut into packs by web/make-site.mjs; the
# game, the engine and FreeType are compiled with Debian's emscripten. The server
# (web/serve.mjs) serves the files precompressed.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$repo"

port=8080
serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) serve=0 ;;
    --port) port="${2:?--port needs a number}"; shift ;;
    *) usage "scripts/web.sh [--build-only] [--port N]" ;;
  esac
  shift
done

scripts/setup.sh web
# emcc's optimiser looks for acorn among Debian's node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
jobs=${VELTRANE_JOBS:-6}

# The pack (and the native runner the tests compare with), natively.
preset=${VELTRANE_PRESET:-default}
native=$(preset_dir "$preset")
[ -f "$native/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
cmake --build "$native" -j "$jobs" --target veltrane veltrane_assets veltrane_picture_distance

# The page's copy of the pack: only the listed files, what the game reads and the
# pictures as the page decodes them.
VELTRANE_WEB_SOUND_SOURCES="$native/tools/assetgen/work" VELTRANE_WEB_DISTANCE="$native/tools/picturedistance/veltrane_picture_distance" \
  scripts/web-pack.sh "$native/assets" assets/manifest.tsv build-web/pack

freetype=$(scripts/web-freetype.sh)
if ! grep -qx "VELTRANE_WEB_ASSETS:PATH=$PWD/build-web/pack" build-web/cmake/CMakeCache.txt 2>/dev/null; then
  emcmake cmake -S . -B build-web/cmake -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_FIND_ROOT_PATH="$freetype" -DVELTRANE_WERROR=ON \
    -DVELTRANE_WEB_ASSETS="$PWD/build-web/pack" >/dev/null
fi
cmake --build build-web/cmake -j "$jobs"

# The site: the page, its service worker and manifest, icons drawn from the game's one
# icon (packaging/icons/veltrane.svg, also the menu entry's and the package's), the game
# and the packs (web/make-site.mjs). The version names every file, so a new build is a
# new service worker.
site=build-web/site
rm -rf "$site.new"
mkdir -p "$site.new"
# The small one is the badge as it is; the large one may be masked to a circle by the
# home screen, so the badge sits inside its safe zone on the badge's own night blue.
rsvg-convert -w 192 -h 192 packaging/icons/veltrane.svg -o "$site.new/icon-192.png"
rsvg-convert -a -w 384 -h 384 --page-width 512 --page-height 512 --left 64 --top 64 -b '#111a28' \
  packaging/icons/veltrane.svg -o "$site.new/icon-512.png"
# A palette of 256 colours looks the same on these flat drawings at under half the bytes.
for size in 192 512; do
  pngquant --force --speed 1 --output "$site.new/icon-$size.png" 256 "$site.new/icon-$size.png"
done
# The game's screen classes (which the packs may name) and the title's first frame on a
# fresh start, which the page draws before the game arrives, come from the native runner.
node web/make-site.mjs build-web/pack build-web/cmake "$site.new" "$native/veltrane" "$native/assets"
rm -rf "$site"
mv "$site.new" "$site"
echo "web.sh: built $site"

if [ "$serve" -eq 1 ]; then
  echo "web.sh: serving the game at http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec node web/serve.mjs --root "$site" --port "$port"
fi
