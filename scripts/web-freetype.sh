#!/usr/bin/env bash
# Builds FreeType for WebAssembly from Debian's source package, once, into
# build-web/freetype/prefix. Nothing ships it compiled for wasm; apt-get source
# fetches the source with a private list, leaving the system's apt lists alone.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$repo"

root="$PWD/build-web/freetype"
prefix="$root/prefix"
# The whole web build shares one exception model (cmake/Web.cmake): WebAssembly's own.
# A build of another model is made again.
model=-fwasm-exceptions
if [ -f "$prefix/lib/libfreetype.a" ] && [ "$(cat "$prefix/exceptions" 2>/dev/null)" = "$model" ]; then
  echo "$prefix"
  exit 0
fi
rm -rf "$root/build" "$prefix"
mkdir -p "$root/apt/lists/partial" "$root/apt/parts" "$root/src"

# The same mirror and suite as the system's own binary lists, as deb-src.
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
uri=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
[ -n "$uri" ] || uri=$(awk '$1 == "deb" && $2 ~ /^http/ {print $2; exit}' /etc/apt/sources.list 2>/dev/null)
[ -n "$uri" ] || uri=http://deb.debian.org/debian
echo "deb-src $uri $suite main" >"$root/apt/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$root/apt/sources.list" -o "Dir::Etc::SourceParts=$root/apt/parts"
          -o "Dir::State::Lists=$root/apt/lists" -o "APT::Sandbox::User=root")
apt-get "${apt_opts[@]}" update -q >&2
(cd "$root/src" && apt-get "${apt_opts[@]}" source --download-only -q freetype >&2)
dsc=$(ls "$root"/src/freetype_*.dsc | head -n 1)
rm -rf "$root/src/tree"
dpkg-source --no-check -x "$dsc" "$root/src/tree" >&2

emcmake cmake -S "$root/src/tree" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS="$model" \
  -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE \
  -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE >&2
cmake --build "$root/build" -j 6 >&2
cmake --install "$root/build" >&2
echo "$model" > "$prefix/exceptions"
echo "$prefix"
