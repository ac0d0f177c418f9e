#!/usr/bin/env bash
# Builds FreeType for WebAssembly from Debian's source package, once, into
# build-web/freetype/prefix. Nothing ships it compiled for wasm; apt-get source
# fetches the source with a private list, leaving the system's apt lists alone.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$repo"

root="$PWD/build-web/freetype"
prefix="$root/prefix"
# The whole web build shares one exception model (cmake/Web.cmake): WebAssembly's own;
# and its optimisation, for size and across files.
model=-fwasm-exceptions
optimise="-Oz -flto"
# The game ships one TrueType font, which has no hinting bytecode: FreeType measures and
# draws it through the auto-hinter, in grey. So the page's FreeType is that alone, the
# TrueType driver and its tables, the auto-hinter and the grey renderer, with no other
# font format, compression, colour, variation or bytecode interpreter (on this font the
# interpreter never runs, so every advance stays what the desktop's FreeType gives:
# tests/web/runner-parity.sh), and only the Unicode character maps a cut font has (formats
# 4 and 12). Half of the page's code was the rest of FreeType.
modules=(autofit_module_class:FT_Module_Class tt_driver_class:FT_Driver_ClassRec
         sfnt_module_class:FT_Module_Class ft_smooth_renderer_class:FT_Renderer_Class)
options=(FT_CONFIG_OPTION_USE_LZW FT_CONFIG_OPTION_USE_ZLIB FT_CONFIG_OPTION_POSTSCRIPT_NAMES
         FT_CONFIG_OPTION_ADOBE_GLYPH_LIST FT_CONFIG_OPTION_MAC_FONTS
         FT_CONFIG_OPTION_GUESSING_EMBEDDED_RFORK FT_CONFIG_OPTION_INCREMENTAL FT_CONFIG_OPTION_SVG
         TT_CONFIG_OPTION_EMBEDDED_BITMAPS TT_CONFIG_OPTION_COLOR_LAYERS
         TT_CONFIG_OPTION_POSTSCRIPT_NAMES TT_CONFIG_OPTION_BYTECODE_INTERPRETER
         TT_CONFIG_OPTION_SUBPIXEL_HINTING TT_CONFIG_OPTION_GX_VAR_SUPPORT TT_CONFIG_OPTION_BDF
         AF_CONFIG_OPTION_CJK AF_CONFIG_OPTION_INDIC
         TT_CONFIG_CMAP_FORMAT_0 TT_CONFIG_CMAP_FORMAT_2 TT_CONFIG_CMAP_FORMAT_6
         TT_CONFIG_CMAP_FORMAT_8 TT_CONFIG_CMAP_FORMAT_10 TT_CONFIG_CMAP_FORMAT_13
         TT_CONFIG_CMAP_FORMAT_14)
# A build of another model or another choice is made again.
config="$model $optimise ${modules[*]} -${options[*]}"
if [ -f "$prefix/lib/libfreetype.a" ] && [ "$(cat "$prefix/config" 2>/dev/null)" = "$config" ]; then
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

# The choice, in the tree's own configuration headers (the build reads them from there).
for module in "${modules[@]}"; do
  echo "FT_USE_MODULE( ${module#*:}, ${module%%:*} )"
done >"$root/src/tree/include/freetype/config/ftmodule.h"
header="$root/src/tree/include/freetype/config/ftoption.h"
for option in "${options[@]}"; do
  grep -Eq "^#define +$option( |\$)" "$header" || die "FreeType's ftoption.h has no $option"
  sed -i -E "s|^#define +$option( .*)?\$|/* #define $option */|" "$header"
done

emcmake cmake -S "$root/src/tree" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS="$model" -DCMAKE_C_FLAGS_RELEASE="$optimise -DNDEBUG" \
  -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE \
  -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE >&2
cmake --build "$root/build" -j 6 >&2
cmake --install "$root/build" >&2
echo "$config" > "$prefix/config"
echo "$prefix"
