#!/usr/bin/env bash
# Lays out the page's copy of the asset pack from the natively built one: exactly the
# files the manifest lists (anything else beside them, another raster or work files,
# stays out of the download), in two folders:
#   OUT/game/      what the game reads, as it reads it: every picture as its PNG header
#                  alone (signature and IHDR, all the game reads of a picture), sounds as
#                  they are, music encoded for the web, the font cut to the characters the
#                  game draws, everything else byte for byte;
#   OUT/pictures/  each picture's pixels as the page decodes them: the smallest of the PNG,
#                  lossless WebP, AVIF at the lowest quality that keeps the bounds below
#                  and, for the large pictures (the painted backdrops), a palette PNG and a
#                  lossy WebP at the lowest quality that keeps them;
#   OUT/pictures.tsv  name, encoding, bytes, PSNR and SSIM of each picture's choice.
# The wide paintings (wide/) are pictures like the others; the dense rasters (2x/) of the
# listed pictures and paintings come too, the page fetching them on dense screens only.
#   scripts/web-pack.sh PACK MANIFEST OUT
# OUT is replaced only when its contents change, and OUT.stamp is touched then, so the
# page is packed again only for a new pack.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
me=web-pack

[ $# -eq 3 ] || usage "scripts/web-pack.sh PACK MANIFEST OUT"
pack=$1 manifest=$2 out=$3
# PNGs above this many bytes count as large; the small ones are mostly flat and gain little.
threshold=${VELTRANE_WEB_QUANTISE_BYTES:-262144}
# pngquant's quality range: below the first figure it refuses and the palette is not a choice.
quality=${VELTRANE_WEB_QUALITY:-90-100}
# Lossy WebP qualities tried, lowest first; the first that keeps both bounds is the candidate.
# The bounds are against the lossless picture, as cwebp measures them: 38.5 dB PSNR and
# 13 dB SSIM (0.95). "off" leaves lossy WebP out.
ladder=${VELTRANE_WEB_WEBP_LADDER:-70 75 80 85 90 95}
min_psnr=${VELTRANE_WEB_MIN_PSNR:-38.5}
min_ssim_db=${VELTRANE_WEB_MIN_SSIM_DB:-13}
# AVIF quantisers tried (0 lossless, 63 the coarsest), coarsest first, for every picture; the
# first whose decoded pixels keep both bounds over black and over white (what a player sees
# of a picture with transparency) is a candidate. "off" leaves AVIF out.
avif_ladder=${VELTRANE_WEB_AVIF_LADDER:-44 38 32 26 20 17 14 11 8}
# The measure: tools/picturedistance, built natively (scripts/web.sh builds it).
distance=${VELTRANE_WEB_DISTANCE:-}
# Music for the web: Opus in Ogg, in kbit/s (every engine the page supports decodes it;
# at this rate the synthesised pads and bells keep their timbre at under half an MP3's bytes).
music_kbps=${VELTRANE_WEB_MUSIC_KBPS:-40}
# A folder of the pack's sounds as WAV (the asset generator's work folder), if any.
sources=${VELTRANE_WEB_SOUND_SOURCES:-}
python=/usr/bin/python3

for tool in pngquant cwebp lame opusenc avifenc avifdec; do
  need "$tool" "$tool not found; run scripts/setup.sh"
done
[ "$avif_ladder" = off ] || [ -x "$distance" ] || refuse "VELTRANE_WEB_DISTANCE: no picture distance tool (build veltrane_picture_distance)"
"$python" -c 'import fontTools.subset' 2>/dev/null || refuse "python3-fonttools not found; run scripts/setup.sh"
[ -d "$pack" ] || refuse "$pack is not a directory"
[ -f "$manifest" ] || refuse "$manifest not found"

work="$out.new"
rm -rf "$work"
mkdir -p "$work/game" "$work/pictures" "$work/tmp"
remove_at_exit "$work"

# The PNG header's width and height (bytes 16 to 23), as the engine reads them.
png_size() { od -An -tx1 -j16 -N8 "$1" | tr -d ' \n'; }

pictures=()
declare -A painted=()
count=0
# Fields are split by hand: read would merge two tabs and shift an empty name.
while IFS= read -r line; do
  kind=${line%%$'\t'*}
  case "$kind" in ''|'#'*) continue ;; esac
  name=""
  if [ "$kind" != "$line" ]; then name=${line#*$'\t'}; name=${name%%$'\t'*}; fi
  [ -n "$name" ] || die "$manifest: a $kind line without a name"
  case "/$name/" in //*|*/../*) die "$manifest: name outside the pack: $name" ;; esac
  from="$pack/$name"
  [ -f "$from" ] || die "$from is listed but not built"
  mkdir -p "$work/game/$(dirname "$name")"
  count=$((count + 1))
  case "$kind" in
    picture|wide)
      [ "$kind" = wide ] && painted["${name#wide/}"]=1
      mkdir -p "$work/pictures/$(dirname "$name")"
      # Signature (8 bytes) and the IHDR chunk (25): the size the game reads, nothing more.
      head -c 33 "$from" >"$work/game/$name"
      pictures+=("$name") ;;
    music)
      # From the synthesiser's own WAV when there is one, else from the desktop's MP3.
      source="$sources/${name%.*}.wav"
      if [ -z "$sources" ] || [ ! -f "$source" ]; then
        source="$work/tmp/music.wav"
        lame --quiet --decode "$from" "$source"
      fi
      # The file keeps the name the game plays it by; the browser tells the format from its
      # bytes. A fixed stream serial keeps the same track the same bytes.
      opusenc --quiet --music --serial 1 --bitrate "$music_kbps" --comp 10 "$source" "$work/game/$name"
      rm -f "$work/tmp/music.wav" ;;
    font)
      # The characters the game draws: printable ASCII and any other character of the
      # game's texts (tests/web/font-coverage.sh checks that every text is covered).
      # Metrics, hinting and kerning stay, so labels measure as with the whole font.
      extra=$(cat "$repo"/app/*.cpp "$repo"/game/*.cpp "$repo"/screens/*.cpp "$repo"/level/*.cpp "$repo"/platform/*.cpp 2>/dev/null |
        LC_ALL=C grep -o $'[\x80-\xff]\\+' | iconv -f utf-8 -t utf-32be 2>/dev/null | od -An -tx4 -v |
        tr -s ' \n' '\n' | sed '/^$/d; s/^0*/U+/' | sort -u | tr '\n' ',' || true)
      "$python" -m fontTools.subset "$from" --output-file="$work/game/$name" --unicodes="U+0020-007E,${extra%,}" \
        --legacy-kern --hinting --layout-features='*' --name-IDs='*' --name-languages='*' --notdef-outline \
        --drop-tables= 2>"$work/tmp/font.log" || { cat "$work/tmp/font.log" >&2; die "cannot cut $name"; } ;;
    *) cp "$from" "$work/game/$name" ;;
  esac
done <"$manifest"
[ "$count" -gt 0 ] || die "$manifest lists no files"
# The game reads its pictures' sizes from the pack's own manifest too.
[ -f "$pack/manifest.tsv" ] && cp "$pack/manifest.tsv" "$work/game/manifest.tsv"
# The dense rasters (2x/), for screens where a unit covers more than 1.25 device pixels:
# their headers beside the game's files, their pixels encoded as the others. A picture
# with a wide painting has none of its own: its 2x raster is the painting's middle, and
# the page draws the painting clipped to the frame instead.
firsts=("${pictures[@]}")
for name in "${firsts[@]}"; do
  [ -f "$pack/2x/$name" ] || continue
  case "$name" in wide/*) ;; *) [ -n "${painted[$name]:-}" ] && continue ;; esac
  mkdir -p "$work/game/2x/$(dirname "$name")" "$work/pictures/2x/$(dirname "$name")"
  head -c 33 "$pack/2x/$name" >"$work/game/2x/$name"
  pictures+=("2x/$name")
done

# One picture: every candidate, the smallest kept, with a row "name encoding bytes psnr
# ssim". The choice is kept in OUT.cache under the picture's hash and the settings, so a
# build that changed no picture encodes nothing.
settings=$(printf '%s|' "$threshold" "$quality" "$ladder" "$avif_ladder" "$min_psnr" "$min_ssim_db" "$(cwebp -version)" \
  "$(pngquant --version)" "$(avifenc --version 2>&1 | head -1)" "$([ ! -x "$distance" ] || sha256sum <"$distance")" | sha256sum | cut -c1-16)
cache="$out.cache"
mkdir -p "$cache"
encode() {
  local name=$1 from="$pack/$1" to="$work/pictures/$1" tmp key
  tmp="$work/tmp/$(printf '%s' "$1" | tr '/ ' '__')"
  key="$cache/$(sha256sum <"$from" | cut -c1-32)-$settings"
  if [ -f "$key.row" ] && [ -f "$key.pixels" ]; then
    cp "$key.pixels" "$to"
    sed "s/^[^\t]*/$(printf '%s' "$name" | sed 's/[&/\]/\\&/g')/" "$key.row" >"$tmp.row"
    return 0
  fi
  local best="png" bytes psnr="-" ssim="-"
  bytes=$(stat -c %s "$from")
  cp "$from" "$tmp.png"
  cwebp -quiet -lossless -m 6 -q 100 "$from" -o "$tmp.webp-lossless" 2>/dev/null || rm -f "$tmp.webp-lossless"
  consider() {  # consider ENCODING FILE [PSNR SSIM]
    [ -f "$2" ] || return 0
    local n; n=$(stat -c %s "$2")
    if [ "$n" -lt "$bytes" ]; then best=$1 bytes=$n psnr=${3:--} ssim=${4:--}; cp "$2" "$tmp.best"; fi
  }
  cp "$from" "$tmp.best"
  consider webp-lossless "$tmp.webp-lossless"
  if [ "$avif_ladder" != off ]; then
    local a d
    for a in $avif_ladder; do
      # Colour and alpha alike, full chroma: small lettering and edges keep their colour.
      avifenc -s 6 -j 1 -y 444 --min "$a" --max "$a" --minalpha "$a" --maxalpha "$a" "$from" "$tmp.avif" >/dev/null 2>&1 &&
        avifdec "$tmp.avif" "$tmp.avif.png" >/dev/null 2>&1 || { echo "web-pack: avifenc failed on $name" >&2; return 1; }
      d=$("$distance" "$from" "$tmp.avif.png") || { echo "web-pack: cannot measure $name" >&2; return 1; }
      if awk -v p="${d% *}" -v s="${d#* }" -v mp="$min_psnr" -v ms="$min_ssim_db" 'BEGIN { exit !(p >= mp && s >= ms) }'; then
        consider "avif-q$a" "$tmp.avif" "${d% *}" "${d#* }"
        break
      fi
    done
  fi
  if [ "$(stat -c %s "$from")" -gt "$threshold" ]; then
    # 99: the quality could not be reached; 98: the palette file would be larger.
    local status=0
    pngquant --quality="$quality" --speed 1 --skip-if-larger --strip --force --output "$tmp.palette" -- "$from" || status=$?
    case "$status" in
      0) [ "$(png_size "$tmp.palette")" = "$(png_size "$from")" ] || { echo "web-pack: pngquant changed the size of $name" >&2; return 1; }
         consider palette "$tmp.palette" ;;
      98|99) ;;
      *) echo "web-pack: pngquant failed on $name (status $status)" >&2; return 1 ;;
    esac
    if [ "$ladder" != off ]; then
      local q p s
      for q in $ladder; do
        p=$(cwebp -q "$q" -m 6 -sharp_yuv -print_psnr "$from" -o "$tmp.lossy" 2>&1 | sed -n 's/.*Total:\([0-9.]*\).*/\1/p')
        s=$(cwebp -q "$q" -m 6 -sharp_yuv -print_ssim "$from" -o /dev/null 2>&1 | sed -n 's/.*Total:\([0-9.]*\).*/\1/p')
        if awk -v p="$p" -v s="$s" -v mp="$min_psnr" -v ms="$min_ssim_db" 'BEGIN { exit !(p >= mp && s >= ms) }'; then
          consider "webp-q$q" "$tmp.lossy" "$p" "$s"
          break
        fi
      done
    fi
  fi
  mv "$tmp.best" "$to"
  rm -f "$tmp".*
  printf '%s\t%s\t%s\t%s\t%s\n' "$name" "$best" "$bytes" "$psnr" "$ssim" >"$tmp.row"
  cp "$to" "$key.pixels.new" && mv "$key.pixels.new" "$key.pixels"
  cp "$tmp.row" "$key.row"
}
export -f encode png_size
export pack work cache settings threshold quality ladder avif_ladder distance min_psnr min_ssim_db
jobs=${VELTRANE_JOBS:-6}
printf '%s\0' "${pictures[@]}" | xargs -0 -r -P "$jobs" -I{} bash -c 'encode "$1"' _ {}
for name in "${pictures[@]}"; do
  row="$work/tmp/$(printf '%s' "$name" | tr '/ ' '__').row"
  [ -f "$row" ] || die "no encoding for $name"
  cat "$row"
done >"$work/pictures.tsv"
rm -rf "$work/tmp"

summary() { awk -F'\t' '{ n[$2]++; b += $3 } END { for (k in n) printf "%s %d, ", k, n[k]; printf "%d bytes of pictures", b }' "${1:-$work}/pictures.tsv"; }
if [ -d "$out" ] && diff -rq "$out" "$work" >/dev/null; then
  echo "web-pack: $out unchanged ($count files, $(summary))"
else
  rm -rf "$out"
  mv "$work" "$out"
  touch "$out.stamp"
  echo "web-pack: $out: $count files ($(summary "$out")); the game's files $(du -sb "$out/game" | cut -f1) bytes"
fi
