#!/usr/bin/env bash
# What the page's wasm is made of: links the page's game once more, as scripts/web.sh
# built it but with its function names kept and the linker's map, into build-web/parts,
# and prints its parts (web/wasm-parts.mjs: sections, code and data by origin, the
# largest functions). The page's own build is left as it is.
#   scripts/web-parts.sh [--top N] [--files]
# Build it first with scripts/web.sh --build-only.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$repo/build-web/cmake" 2>/dev/null || refuse "build-web/cmake is not built; run scripts/web.sh --build-only"
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
out="$repo/build-web/parts"
mkdir -p "$out"
# The page's link line as the build runs it, to another output.
link=$(ninja -t commands veltrane.js | tail -n 1)
link=${link#: && }
link=${link% && :}
case "$link" in *" -o veltrane.js "*) ;; *) die "no link of veltrane.js in build-web/cmake" ;; esac
link=${link/ -o veltrane.js / -o $out/veltrane.js --profiling-funcs -Wl,--print-map }
# The map is the linker's standard output.
eval "$link" >"$out/veltrane.map"
# Optimised at the link, the code is one object to the map: the archives' own symbols
# tell whose each function is; the system libraries' first, so that ours win a name both
# define.
system=$(em-config CACHE)/sysroot/lib/wasm32-emscripten/lto
{
  for library in libc-optz libc++-except libc++abi-except libemmalloc libcompiler_rt; do
    [ ! -f "$system/$library.a" ] || llvm-nm-14 -A -C --defined-only "$system/$library.a" 2>/dev/null || true
  done
  for input in $link; do
    case "$input" in *.a|*.o) llvm-nm-14 -A -C --defined-only "$input" 2>/dev/null || true ;; esac
  done
} >"$out/symbols.txt"
node "$repo/web/wasm-parts.mjs" --symbols "$out/symbols.txt" "$@" "$out/veltrane.wasm" "$out/veltrane.map"
