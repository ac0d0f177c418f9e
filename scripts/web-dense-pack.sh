#!/usr/bin/env bash
# Lays out the page's dense pack: the pack's 2x/ raster of every listed picture and
# wide painting, for screens where a unit covers more than 1.25 device pixels (the page
# fetches it there only). A picture with a wide painting is left out: its 2x raster is
# the painting's middle, and the page draws the painting clipped to the frame instead. Each is encoded as lossy WebP, which browsers decode natively
# and fast, when that is smaller than the PNG; the name stays the game's (the page's
# decoder reads the format from the file's bytes). Written only when it changed.
#   scripts/web-dense-pack.sh PACK MANIFEST OUT
#   VELTRANE_WEB_WEBP_QUALITY   cwebp's quality (default 88: about 43 dB PSNR on the
#                               painted backdrops, as scripts/web-pack.sh)
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: scripts/web-dense-pack.sh PACK MANIFEST OUT" >&2; exit 2; }
pack=$1 manifest=$2 out=$3
quality=${VELTRANE_WEB_WEBP_QUALITY:-88}
command -v cwebp >/dev/null || { echo "web-dense-pack: cwebp not found; run scripts/setup.sh" >&2; exit 2; }
work="$out.new"
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

listed=()
declare -A painted=()
while IFS=$'\t' read -r kind name _; do
  case "$kind" in picture|wide) ;; *) continue ;; esac
  from="$pack/2x/$name"
  [ -f "$from" ] || { echo "web-dense-pack: $from is listed but not built" >&2; exit 1; }
  [ "$kind" = wide ] && painted["${name#wide/}"]=1
  listed+=("$name")
done <"$manifest"
names=()
for name in "${listed[@]}"; do
  [ -n "${painted[$name]:-}" ] && continue
  mkdir -p "$work/2x/$(dirname "$name")"
  names+=("$name")
done
[ ${#names[@]} -gt 0 ] || { echo "web-dense-pack: $manifest lists no pictures" >&2; exit 1; }

# One cwebp per picture, several at a time; the smaller of the two files is kept.
encode() { # PACK WORK QUALITY NAME
  local from="$1/2x/$4" to="$2/2x/$4"
  if cwebp -quiet -q "$3" -m 5 -alpha_q 90 "$from" -o "$to.webp" && \
     [ "$(stat -c %s "$to.webp")" -lt "$(stat -c %s "$from")" ]; then
    mv "$to.webp" "$to"
  else
    rm -f "$to.webp"
    cp "$from" "$to"
  fi
}
export -f encode
printf '%s\0' "${names[@]}" | xargs -0 -n 1 -P "$(nproc)" bash -c 'encode "$@"' _ "$pack" "$work" "$quality"

after=$(du -sb "$work" | cut -f1)
if [ -d "$out" ] && diff -rq "$out" "$work" >/dev/null; then
  echo "web-dense-pack: $out unchanged (${#names[@]} pictures, $after bytes)"
else
  rm -rf "$out"
  mv "$work" "$out"
  echo "web-dense-pack: $out: ${#names[@]} pictures, $after bytes (the pack's 2x/: $(du -sb "$pack/2x" | cut -f1))"
fi
