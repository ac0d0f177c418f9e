#!/usr/bin/env bash
# Installs the Debian packages the project needs. Safe to run again.
#   scripts/setup.sh        everything: every build and every test (scripts/test.sh)
#   scripts/setup.sh play   what building and playing the desktop game needs (scripts/play.sh)
#   scripts/setup.sh web    what play needs, and the browser build (scripts/web.sh)
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# The default preset's configure step looks for the test and benchmark libraries too
# (libmpg123 decodes the music as the desktop does, for the loop test).
play=(
  build-essential g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libfreetype-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libmpg123-dev
  fonts-dejavu-core fonts-dejavu-extra librsvg2-bin lame python3 python3-fonttools
)
# emscripten (and acorn, which its optimiser and the page's function-length test read); pngquant, webp and
# libavif-bin (avifenc, avifdec) for the page's pictures, opus-tools for its music; dpkg-dev unpacks FreeType's source package.
web=(emscripten node-acorn pngquant webp libavif-bin opus-tools dpkg-dev)
# The window under Xvfb, the sanitizer and fuzz builds, valgrind, the Java bridge, the
# package checks and the browser tests (Chromium; Firefox ESR, and WebKitGTK's MiniBrowser
# through its WebDriver, with a PulseAudio null sink for their sound).
test=(
  xvfb xauth
  clang libclang-rt-14-dev valgrind
  openjdk-17-jdk-headless maven libmaven-compiler-plugin-java libmaven-resources-plugin-java
  libmaven-jar-plugin-java libsurefire-java junit4
  file lintian appstream desktop-file-utils xdotool
  chromium firefox-esr webkit2gtk-driver pulseaudio
)
case "${1:-all}" in
  play) packages=("${play[@]}") ;;
  web) packages=("${play[@]}" "${web[@]}") ;;
  all) packages=("${play[@]}" "${web[@]}" "${test[@]}") ;;
  *) usage "scripts/setup.sh [play|web]" ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
