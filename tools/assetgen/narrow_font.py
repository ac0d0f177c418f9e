#!/usr/bin/python3
"""Makes the pack's label face: a TrueType font narrowed horizontally and renamed.

The level's captions and values are centred at fixed points a short way apart
("Time =" and its clock, "Score =" and its count), and the clock pulses to 1.2x
in its last second; at the width of a condensed face the value's text runs into
the caption's "=". Narrowing every glyph by one factor keeps the face's look and
its vertical metrics while giving that space back.

The result has no hinting: the source's instructions were written for its own
outlines and would pull the narrowed ones back to the old stems. FreeType's
autohinter, which the game falls back on, handles unhinted faces well.

The Bitstream Vera licence lets a modified face ship only under a name without
"Bitstream" or "Vera" (the glyphs DejaVu took from the Arev fonts ask the same of
"Arev" and "Tavmjong Bah"), so every name record that names the family is
rewritten; "DejaVu" goes too, so that nobody takes the result for DejaVu's own.

usage: narrow_font.py SOURCE.ttf OUT.ttf --width 0.8 --family "Veltrane Label"
"""
import argparse
import sys

try:
    from fontTools.ttLib import TTFont
    from fontTools.ttLib.tables import otBase
except ImportError:
    sys.exit("narrow_font.py: fontTools not found; install python3-fonttools (scripts/setup.sh)")

# Name records that carry the family's name: family, unique id, full name,
# PostScript name, typographic family, WWS family. Copyright and licence stay.
FAMILY_NAME_IDS = (1, 3, 4, 6, 16, 21)
FORBIDDEN_WORDS = ("Bitstream", "Vera", "Arev", "Tavmjong Bah", "DejaVu")

# Horizontal quantities in the layout tables; everything vertical stays put.
HORIZONTAL_FIELDS = {"XAdvance", "XPlacement", "XCoordinate", "Coordinate"}


def scale_x(value, width):
    return int(round(value * width))


def narrow_glyphs(font, width):
    glyf = font["glyf"]
    hmtx = font["hmtx"]
    for name in font.getGlyphOrder():
        glyph = glyf[name]
        if glyph.isComposite():
            for component in glyph.components:
                component.x = scale_x(component.x, width)
                # A component's own 2x2 transform T becomes S T S^-1 with S the
                # narrowing: only the shear terms change.
                if hasattr(component, "transform"):
                    (xx, xy), (yx, yy) = component.transform
                    component.transform = [[xx, xy / width], [yx * width, yy]]
        elif glyph.numberOfContours > 0:
            coordinates = glyph.coordinates
            for i in range(len(coordinates)):
                x, y = coordinates[i]
                coordinates[i] = (scale_x(x, width), y)
        if hasattr(glyph, "program"):
            glyph.program.fromBytecode(b"")
    for name in font.getGlyphOrder():
        glyph = glyf[name]
        glyph.recalcBounds(glyf)
        advance, _ = hmtx[name]
        lsb = glyph.xMin if getattr(glyph, "numberOfContours", 0) != 0 else 0
        hmtx[name] = (scale_x(advance, width), lsb)


def narrow_layout(table, width, seen):
    """Scales every horizontal value in a GPOS/GDEF subtree."""
    if id(table) in seen:
        return
    seen.add(id(table))
    if isinstance(table, list):
        for item in table:
            narrow_layout(item, width, seen)
        return
    if not isinstance(table, (otBase.BaseTable, otBase.ValueRecord)):
        return
    for field, value in list(vars(table).items()):
        if field in HORIZONTAL_FIELDS and isinstance(value, int):
            setattr(table, field, scale_x(value, width))
        elif field.endswith("Device") or field == "XAdvDevice":
            # Pixel corrections were tuned to the old outlines.
            setattr(table, field, None)
        else:
            narrow_layout(value, width, seen)


def drop_hinting(font):
    for tag in ("fpgm", "prep", "cvt ", "hdmx", "LTSH", "VDMX", "FFTM"):
        if tag in font:
            del font[tag]
    maxp = font["maxp"]
    for field in ("maxZones", "maxTwilightPoints", "maxStorage", "maxFunctionDefs",
                  "maxInstructionDefs", "maxStackElements", "maxSizeOfInstructions"):
        if hasattr(maxp, field):
            setattr(maxp, field, 0 if field != "maxZones" else 1)
    if "gasp" in font:
        # Smooth at every size: without instructions grid-fitting has nothing to do.
        font["gasp"].gaspRange = {0xFFFF: 0x000A}


def rename(font, family, width):
    names = font["name"]
    source = names.getDebugName(4)
    style = names.getDebugName(2) or "Regular"
    postscript = family.replace(" ", "") + "-" + style.replace(" ", "")
    version = (names.getDebugName(5) or "").strip()
    wanted = {1: family, 2: style, 3: f"{postscript}: {version}", 4: f"{family} {style}",
              6: postscript, 16: family, 17: style}
    names.names = [r for r in names.names if r.nameID not in FAMILY_NAME_IDS + (17, 22)]
    for name_id, text in wanted.items():
        names.setName(text, name_id, 3, 1, 0x409)
        names.setName(text, name_id, 1, 0, 0)
    names.setName(f"{family}: {source} narrowed to {width:g} of its width for the Veltrane asset pack.",
                  10, 3, 1, 0x409)


def main():
    parser = argparse.ArgumentParser(description="Narrow and rename a TrueType font.")
    parser.add_argument("source")
    parser.add_argument("out")
    parser.add_argument("--width", type=float, required=True, help="horizontal factor, 0 < width <= 1")
    parser.add_argument("--family", required=True, help="family name of the result")
    args = parser.parse_args()
    if not 0 < args.width <= 1:
        sys.exit(f"narrow_font.py: --width {args.width} is not in (0, 1]")
    for word in FORBIDDEN_WORDS:
        if word.lower() in args.family.lower():
            sys.exit(f"narrow_font.py: the family name may not contain '{word}'")

    try:
        font = TTFont(args.source)
    except Exception as error:  # fontTools raises many kinds for a damaged file
        sys.exit(f"narrow_font.py: cannot read {args.source}: {error}")
    if "glyf" not in font:
        sys.exit(f"narrow_font.py: {args.source} has no TrueType outlines")

    narrow_glyphs(font, args.width)
    seen = set()
    for tag in ("GPOS", "GDEF"):
        if tag in font:
            narrow_layout(font[tag].table, args.width, seen)
    if "kern" in font:
        for subtable in font["kern"].kernTables:
            subtable.kernTable = {pair: scale_x(v, args.width) for pair, v in subtable.kernTable.items()}
    os2 = font["OS/2"]
    os2.xAvgCharWidth = scale_x(os2.xAvgCharWidth, args.width)
    os2.usWidthClass = max(1, os2.usWidthClass - 1)
    drop_hinting(font)
    rename(font, args.family, args.width)
    font.save(args.out)


if __name__ == "__main__":
    main()
