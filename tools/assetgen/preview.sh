#!/usr/bin/env bash
# Draws the built pack for a person to look at: a contact sheet of every picture
# and mock-ups of each screen, the pictures placed at the game's design positions
# (1024 x 768, y up, centred) with the game's scales and drawing order.
#   tools/assetgen/preview.sh [PACK_DIR [OUT_DIR]]    (default build/assets, build/preview)
# The positions are copied from the screens and the case catalogue; this is a
# looking aid, not a test, until the game itself can take screenshots.
set -euo pipefail
cd "$(dirname "$0")/../.."
pack=${1:-build/assets}
out=${2:-build/preview}
command -v rsvg-convert >/dev/null || { echo "preview.sh: rsvg-convert not found; install librsvg2-bin" >&2; exit 1; }
[ -f "$pack/CloseNormal.png" ] || { echo "preview.sh: no pack in $pack" >&2; exit 1; }
mkdir -p "$out"

declare -A W H
while IFS=$'\t' read -r kind name w h; do
  [ "$kind" = picture ] || continue
  W[$name]=$w
  H[$name]=$h
done < <(grep -v '^#' assets/manifest.tsv)

# The picture as a data URI, so that the mock-up needs no files beside it.
href() { printf ' href="data:image/png;base64,'; base64 -w0 "$pack/$1"; printf '"/>\n'; }

# img NAME X Y [SCALE [TURN]]: NAME centred on design point (X, Y).
img() {
  local name=$1 x=$2 y=$3 s=${4:-1} turn=${5:-0}
  awk -v w="${W[$name]}" -v h="${H[$name]}" -v x="$x" -v y="$y" -v s="$s" -v t="$turn" 'BEGIN {
    sy = 768 - y
    printf "<image x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" transform=\"rotate(%g %g %g)\"",
      x - w * s / 2, sy - h * s / 2, w * s, h * s, t, x, sy }'
  href "$name"
}

# box X Y W H COLOUR: outline of a hit area centred on a design point.
box() {
  awk -v x="$1" -v y="$2" -v w="$3" -v h="$4" -v c="$5" 'BEGIN {
    printf "<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" fill=\"none\" stroke=\"%s\" stroke-width=\"2\" stroke-dasharray=\"6 4\"/>\n",
      x - w / 2, 768 - y - h / 2, w, h, c }'
}

# label TEXT X Y SIZE [COLOUR]: a HUD label centred on a design point.
label() {
  printf '<text x="%s" y="%s" font-family="DejaVu Sans" font-weight="bold" font-size="%s" fill="%s" text-anchor="middle" dominant-baseline="central">%s</text>\n' \
    "$2" "$((768 - $3))" "$4" "${5:-#000}" "$1"
}

screen() { # screen FILE < body
  { echo '<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="768" viewBox="0 0 1024 768"><rect width="1024" height="768" fill="#000"/>'
    cat
    echo '</svg>'; } > "$out/$1.svg"
  rsvg-convert -o "$out/$1.png" "$out/$1.svg"
  rm "$out/$1.svg"
}

main_screen() {
  img main_screen_Bg.png 512 384
  img "Empty 1.png" 340 516; img "Empty 2.png" 664 530
  img Share_btn.png 182 350; img Exit.png 350 194; img Sound_btn.png 680 205; img More_Games.png 837 374
  img Play_btn.png 509 362
  img MS_Text_1.png 480 618; img MS_Text_2.png 638 480; img MS_Text_3.png 296 480
  if [ "${1:-}" = boxes ]; then
    for p in "182 350" "509 362" "350 194" "680 205" "837 374"; do box $p 200 200 '#ff0'; done
  fi
}

case_screen() {
  img level_screen_Bg.png 512 384
  img Coming_Soon.png 759 318
  img Case_1.png 136 476; img Case_2.png 135 161; img lock_Case_2.png 135 161
  img Case_3.png 260 318; img lock_Case_3.png 260 318; img Case_4.png 508 478; img lock_Case_4.png 508 478
  img Case_5.png 512 161; img lock_Case_5.png 512 161
  img More_Game_btn.png 885 478; img Next_btn.png 885 162
  if [ "${1:-}" = boxes ]; then
    box 89 541 120 120 '#ff0'; box 87 97 120 120 '#ff0'; box 260 318 360 360 '#0ff'; box 508 478 120 120 '#ff0'
    box 512 161 120 120 '#ff0'; box 932 550 120 120 '#f0f'; box 939 84 120 120 '#f0f'
  fi
}

# Per case: background, decoration, object pattern, object and panel scale, positions.
level() {
  local n=$1 bg=$2 deco=$3 os=$4 ps=$5 boxes=${6:-}
  shift 6
  local -a pos=("$@")
  img "$bg" 512 384
  img Top_panal.png 511 691; img Down_Panal.png 512 55; img moregames.png 950 600
  local k
  for k in $(seq 1 10); do
    img "Finding_Obj_${n}_$k.png" ${pos[$((k - 1))]} "$os"
  done
  img "$deco" 512 384
  img Hint.png 76 55; img Pause.png 948 54
  label 3 66 70 30
  local cols=(200 355 515 675 835)
  for k in 1 2 3 4 5; do img "Panal_Obj_${n}_$k.png" "${cols[$((k - 1))]}" 55 "$ps"; done
  label "Time =" 870 693 30; label "00:42" 955 692 25; label "Score =" 65 693 30; label "00 / 100" 165 691 25
  if [ "$boxes" = boxes ]; then
    local side
    side=$(awk -v w="${W[Finding_Obj_${n}_1.png]}" -v s="$os" 'BEGIN { print w * s }')
    for k in $(seq 1 10); do box ${pos[$((k - 1))]} "$side" "$side" '#ff0'; done
    echo '<path d="M0 143 H1024 M0 633 H1024" stroke="#f00" stroke-width="1"/>'
  fi
}

level1() { level 1 Bg_pahse_1.png Decorate_pahse_1.png 1.3 1.3 "${1:-}" "374 250" "206 598" "223 394" "21 554" "575 439" "65 250" "558 143" "627 610" "162 556" "892 298"; }
level2() { level 2 Bg_pahse_2.png Decorate_pahse_2.png 1.3 1.3 "${1:-}" "25 175" "380 460" "465 245" "640 209" "1000 269" "498 553" "33 558" "593 375" "269 275" "977 366"; }
level3() { level 3 Bg_pahse_4.png Decorate_pahse_4.png 1.3 1.3 "${1:-}" "544 157" "699 151" "873 581" "256 173" "55 140" "257 449" "705 505" "482 203" "430 158" "95 415"; }
level4() { level 4 Phase_4_Bg.png Phase_4_Decorate.png 1.5 1.0 "${1:-}" "285 269" "639 500" "500 250" "776 268" "985 229" "662 205" "603 142" "35 289" "159 213" "385 324"; }
level5() { level 5 Bg_pahse_5.png Decorate_pahse_5.png 1.5 1.0 "${1:-}" "405 317" "526 496" "661 339" "1000 289" "903 175" "771 226" "357 145" "764 390" "88 237" "757 165"; }

only=${PREVIEW_ONLY:-all}
want() { [ "$only" = all ] || [[ " $only " == *" $1 "* ]]; }

for n in 1 2 3 4 5; do
  want "case$n" || continue
  "level$n" | screen "case$n"
  "level$n" boxes | screen "case${n}_boxes"
done
if want menus; then
  main_screen | screen main_screen
  main_screen boxes | screen main_screen_boxes
  case_screen | screen case_selection
  case_screen boxes | screen case_selection_boxes
  { img Seclect_Bg.png 512 384; img Seclect_Cops.png 255 290; img Seclect_Fbi.png 755 290; } | screen agency
  { img Exit_Bg.png 512 384; img Exit_Yes.png 332 365; img Exit_No.png 667 370; } | screen exit
fi
if want popups; then
  { level1; img Pause_Bg.png 514 389; img Pause_Resume.png 332 365; img Pause_Restart.png 667 375; img Pause_Home.png 502 205; } | screen pause
  { level2; img Gameover_sp.png 512 384; img Pause_Restart.png 332 365; img Pause_Home.png 667 370; } | screen game_over
  { level3; img Out_Of_Hint_sp.png 514 389; img Pause_Resume.png 332 365; img Pause_Home.png 667 370; } | screen out_of_hints
fi
for n in 1 2 3 4 5; do
  want "end$n" || want ends || continue
  { img AV_Bg.png 512 384; img AV_Screen.png 512 475; img "Clue_phase_$n.png" 497 389; img Scan_Line.png 510 420; } | screen "scanner$n"
  { img Jail_Bg_transparnt.png 325 462; img "Jail_gilty_man_$n.png" 322 453; img Jail_Bg.png 512 384; img Cop.png 788 204
    img Pause_Home.png 148 119 0.5; img Next_lvl_btn.png 316 125 0.5; img Gulity_Type.png 211 531 1 -40; } | screen "jail$n"
done

if want contact; then
  # Every picture in a cell of 200 x 170, on a checkerboard that shows transparency.
  names=()
  while IFS=$'\t' read -r kind name _; do [ "$kind" = picture ] && names+=("$name"); done < <(grep -v '^#' assets/manifest.tsv)
  cols=8
  rows=$(( (${#names[@]} + cols - 1) / cols ))
  {
    printf '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">\n' $((cols * 200)) $((rows * 170))
    echo '<defs><pattern id="c" width="16" height="16" patternUnits="userSpaceOnUse"><rect width="16" height="16" fill="#777"/><rect width="8" height="8" fill="#999"/><rect x="8" y="8" width="8" height="8" fill="#999"/></pattern></defs>'
    echo '<rect width="100%" height="100%" fill="#333"/>'
    i=0
    for name in "${names[@]}"; do
      cx=$(( (i % cols) * 200 )); cy=$(( (i / cols) * 170 ))
      awk -v w="${W[$name]}" -v h="${H[$name]}" -v cx="$cx" -v cy="$cy" -v n="$name" 'BEGIN {
        s = 190 / w; if (140 / h < s) s = 140 / h; if (s > 2) s = 2
        x = cx + 100 - w * s / 2; y = cy + 74 - h * s / 2
        printf "<text x=\"%g\" y=\"%g\" font-family=\"DejaVu Sans\" font-size=\"11\" fill=\"#eee\" text-anchor=\"middle\">%s (%dx%d)</text>\n", cx + 100, cy + 162, n, w, h
        printf "<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" fill=\"url(#c)\"/>\n", x, y, w * s, h * s
        printf "<image x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\"", x, y, w * s, h * s }'
      href "$name"
      i=$((i + 1))
    done
    echo '</svg>'
  } > "$out/contact.svg"
  rsvg-convert -o "$out/contact.png" "$out/contact.svg"
  rm "$out/contact.svg"
fi
echo "preview.sh: wrote $out"
