#!/usr/bin/env bash
# Installs every package the project needs on a Debian machine. Safe to run again.
set -euo pipefail
packages=(
  build-essential g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libfreetype-dev zlib1g-dev libpng-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  xvfb xauth
  fonts-dejavu-core fonts-dejavu-extra librsvg2-bin lame
  clang libclang-rt-14-dev valgrind
  openjdk-17-jdk-headless maven libmaven-compiler-plugin-java libmaven-resources-plugin-java
  libmaven-jar-plugin-java libsurefire-java junit4
  dpkg-dev file lintian appstream desktop-file-utils xdotool
  emscripten chromium python3 python3-fonttools
  pngquant webp
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
