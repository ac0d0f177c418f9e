#!/usr/bin/env bash
# The page's cut font holds every character the game can draw: each character of every
# text in the game's sources (string literals, format strings included, whose numbers are
# digits) must be in the font's character map. Checked first on a font cut without one
# character, which must fail, then on the page's pack (scripts/web.sh --build-only first).
# Exits 1 on a missing character.
set -euo pipefail
cd "$(dirname "$0")/../.."
font=${1:-build-web/pack/game/COASBL_.TTF}
[ -f "$font" ] || { echo "font-coverage: $font not found; build the site first (scripts/web.sh --build-only)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check() {  # check FONT: prints the missing characters, fails when there are any
  /usr/bin/python3 - "$1" app game screens level platform <<'PY'
import pathlib, re, sys
from fontTools.ttLib import TTFont
cmap = TTFont(sys.argv[1]).getBestCmap()
texts = set('0123456789')
literal = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
for folder in sys.argv[2:]:
    for path in sorted(pathlib.Path(folder).rglob('*')):
        if path.suffix in ('.cpp', '.hpp'):
            for text in literal.findall(path.read_text(encoding='utf-8')):
                texts.update(re.sub(r'\\.', '', text))
missing = sorted(c for c in texts if c.isprintable() and ord(c) not in cmap)
print(f'{len(texts)} characters, missing: {"".join(missing)!r}')
sys.exit(1 if missing else 0)
PY
}

# The check catches a missing character: the same font cut without "e".
/usr/bin/python3 -m fontTools.subset "$font" --output-file="$work/short.ttf" --unicodes="U+0020-0064,U+0066-007E" 2>/dev/null
if check "$work/short.ttf" >/dev/null; then echo "font-coverage: a font without \"e\" passed" >&2; exit 1; fi
check "$font"
echo "font-coverage: every character of the game's texts is in $font"
