#!/usr/bin/env bash
# Lays out the page's copy of the asset pack: exactly the files the manifest lists (and the
# manifest itself), taken
# from the natively built pack, with the large pictures (the painted backdrops) reduced to
# a palette by pngquant and the wide paintings encoded as lossy WebP. Everything else is copied byte for byte; names and picture sizes
# stay what the game reads, and anything else beside the listed files (another raster,
# work files) stays out of the download.
#   scripts/web-pack.sh PACK MANIFEST OUT
# OUT is replaced only when its contents change, and OUT.stamp is touched then, so the
# page is packed again only for a new pack.
set -euo pipefail

[ $# -eq 3 ] || { echo "usage: scripts/web-pack.sh PACK MANIFEST OUT" >&2; exit 2; }
pack=$1 manifest=$2 out=$3
# PNGs above this many bytes are quantised; the small ones are mostly flat and gain little.
threshold=${VELTRANE_WEB_QUANTISE_BYTES:-262144}
# pngquant's quality range: below the first figure it refuses and the lossless file stays.
# At 90-100 the backdrops differ from the desktop's by about 43 to 51 dB PSNR.
quality=${VELTRANE_WEB_QUALITY:-90-100}
# cwebp's quality for the wide paintings: at 88 they differ from the desktop's by about
# 43 to 46 dB PSNR, as close as the quantised backdrops, at a twentieth of the bytes.
webp_quality=${VELTRANE_WEB_WEBP_QUALITY:-88}

command -v pngquant >/dev/null || { echo "web-pack: pngquant not found; run scripts/setup.sh" >&2; exit 2; }
command -v cwebp >/dev/null || { echo "web-pack: cwebp not found; run scripts/setup.sh" >&2; exit 2; }
[ -d "$pack" ] || { echo "web-pack: $pack is not a directory" >&2; exit 2; }
[ -f "$manifest" ] || { echo "web-pack: $manifest not found" >&2; exit 2; }

work="$out.new"
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

# The PNG header's width and height (bytes 16 to 23), as the engine reads them.
png_size() { od -An -tx1 -j16 -N8 "$1" | tr -d ' \n'; }

large=()
wide=()
count=0
# Fields are split by hand: read would merge two tabs and shift an empty name.
while IFS= read -r line; do
  kind=${line%%$'\t'*}
  case "$kind" in ''|'#'*) continue ;; esac
  name=""
  if [ "$kind" != "$line" ]; then name=${line#*$'\t'}; name=${name%%$'\t'*}; fi
  [ -n "$name" ] || { echo "web-pack: $manifest: a $kind line without a name" >&2; exit 1; }
  case "/$name/" in //*|*/../*) echo "web-pack: $manifest: name outside the pack: $name" >&2; exit 1 ;; esac
  from="$pack/$name"
  [ -f "$from" ] || { echo "web-pack: $from is listed but not built" >&2; exit 1; }
  mkdir -p "$work/$(dirname "$name")"
  cp "$from" "$work/$name"
  count=$((count + 1))
  if [ "$kind" = picture ] && [ "$(stat -c %s "$from")" -gt "$threshold" ]; then
    large+=("$name")
  elif [ "$kind" = wide ]; then
    wide+=("$name")
  fi
done <"$manifest"
[ "$count" -gt 0 ] || { echo "web-pack: $manifest lists no files" >&2; exit 1; }
# The list goes with the pack, as natively: the game reads the wide paintings' sizes
# from it (they may be in another format than PNG here).
cp "$manifest" "$work/manifest.tsv"

quantised=0
for name in "${large[@]}"; do
  # 99: the quality could not be reached; 98: the palette file would be larger.
  status=0
  pngquant --quality="$quality" --speed 1 --skip-if-larger --strip --force \
    --output "$work/$name.q" -- "$work/$name" || status=$?
  case "$status" in
    0)
      if [ "$(png_size "$work/$name.q")" != "$(png_size "$work/$name")" ]; then
        echo "web-pack: pngquant changed the size of $name" >&2
        exit 1
      fi
      mv "$work/$name.q" "$work/$name"
      quantised=$((quantised + 1)) ;;
    98|99) rm -f "$work/$name.q" ;;
    *) echo "web-pack: pngquant failed on $name (status $status)" >&2; exit 1 ;;
  esac
done

# The wide paintings are only ever drawn by the page's canvas, which takes any format
# the browser decodes: lossy WebP where it is smaller (the game reads their sizes from the
# manifest, never from these files).
for name in "${wide[@]}"; do
  if cwebp -quiet -q "$webp_quality" -m 5 -alpha_q 90 "$work/$name" -o "$work/$name.webp" && \
     [ "$(stat -c %s "$work/$name.webp")" -lt "$(stat -c %s "$work/$name")" ]; then
    mv "$work/$name.webp" "$work/$name"
  else
    rm -f "$work/$name.webp"
  fi
done

before=$(du -sb "$pack" | cut -f1)
after=$(du -sb "$work" | cut -f1)
if [ -d "$out" ] && diff -rq "$out" "$work" >/dev/null; then
  echo "web-pack: $out unchanged ($count files, $after bytes)"
else
  rm -rf "$out"
  mv "$work" "$out"
  touch "$out.stamp"
  echo "web-pack: $out: $count files, $quantised pictures quantised, $after bytes (the pack: $before)"
fi
