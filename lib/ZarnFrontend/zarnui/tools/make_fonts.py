#!/usr/bin/python3
"""Builds the UI's font files into an assets folder.

InterVariable.ttf   the Inter roman variable face with its family named "Inter Variable"
NotoEmoji-Regular.ttf  the symbol face the UI falls back to (Symbola)
promptfont/promptfont.ttf  family "promptfont": one glyph of our own at every code
                    point a binding's text uses (controller buttons and axes, keys)

usage: make_fonts.py INTER_ROMAN_TTF SYMBOLA_TTF OUT_DIR
"""

import os
import shutil
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

UNITS = 1000
ASCENT = 800
DESCENT = -200


def binding_code_points():
    points = set()
    # Controller buttons 0 to 20.
    points |= {0x21A7, 0x21A6, 0x21A4, 0x21A5, 0x21FA, 0x21F9, 0x21FB, 0x21BA, 0x21BB, 0x2198, 0x2199,
               0x219F, 0x21A1, 0x219E, 0x21A0, 0x21E5, 0x2276, 0x2277, 0x2278, 0x2279, 0x21E7}
    # Axes, both directions.
    points |= {0x21C0, 0x21BC, 0x21C2, 0x21BE, 0x21C1, 0x21BD, 0x21C3, 0x21BF, 0x2196, 0x21DC, 0x2197, 0x21DD}
    # Letters, digits, F1 to F12.
    points |= set(range(0xFF21, 0xFF3A + 1)) | set(range(0xFF10, 0xFF19 + 1)) | set(range(0x2460, 0x246B + 1))
    # The other keys, shift included.
    points |= {0x242E, 0x242F, 0x242D, 0x242B, 0x243A, 0x242C, 0x2430, 0x2431, 0x2432, 0x2434, 0x2435, 0x2436,
               0x2437, 0x2438, 0x2439, 0x23F5, 0x23F4, 0x23F7, 0x23F6, 0x2433, 0x2429}
    return sorted(points)


def rectangle(pen, x0, y0, x1, y1, clockwise=True):
    corners = [(x0, y0), (x0, y1), (x1, y1), (x1, y0)]
    if not clockwise:
        corners.reverse()
    pen.moveTo(corners[0])
    for corner in corners[1:]:
        pen.lineTo(corner)
    pen.closePath()


def key_glyph(code_point):
    """A key cap: a square frame with a filled mark whose place follows the code point."""
    pen = TTGlyphPen(None)
    rectangle(pen, 50, -100, 950, 800)
    rectangle(pen, 120, -30, 880, 730, clockwise=False)
    cell = code_point % 9
    x = 200 + (cell % 3) * 200
    y = 50 + (cell // 3) * 200
    rectangle(pen, x, y, x + 200, y + 200)
    return pen.glyph()


def empty_glyph():
    return TTGlyphPen(None).glyph()


def make_prompt_font(path):
    points = binding_code_points()
    names = [".notdef", "space"] + ["uni%04X" % p for p in points]
    glyphs = {".notdef": empty_glyph(), "space": empty_glyph()}
    for p in points:
        glyphs["uni%04X" % p] = key_glyph(p)
    cmap = {0x20: "space"}
    cmap.update({p: "uni%04X" % p for p in points})
    metrics = {name: (UNITS if name not in (".notdef", "space") else UNITS // 3, 0) for name in names}
    for name, glyph in glyphs.items():
        if hasattr(glyph, "xMin") and glyph.numberOfContours:
            metrics[name] = (UNITS, glyph.xMin)

    builder = FontBuilder(UNITS, isTTF=True)
    builder.setupGlyphOrder(names)
    builder.setupCharacterMap(cmap)
    builder.setupGlyf(glyphs)
    builder.setupHorizontalMetrics(metrics)
    builder.setupHorizontalHeader(ascent=ASCENT, descent=DESCENT)
    builder.setupNameTable({"familyName": "promptfont", "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=ASCENT, sTypoDescender=DESCENT, usWinAscent=ASCENT, usWinDescent=-DESCENT)
    builder.setupPost()
    builder.save(path)


def make_inter(source, path):
    font = TTFont(source)
    names = font["name"]
    for record in list(names.names):
        if record.nameID in (1, 16):
            record.string = "Inter Variable"
        elif record.nameID == 4:
            record.string = "Inter Variable"
        elif record.nameID == 6:
            record.string = "InterVariable"
    font.save(path)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    inter, symbola, out = sys.argv[1:]
    os.makedirs(os.path.join(out, "promptfont"), exist_ok=True)
    make_inter(inter, os.path.join(out, "InterVariable.ttf"))
    shutil.copyfile(symbola, os.path.join(out, "NotoEmoji-Regular.ttf"))
    make_prompt_font(os.path.join(out, "promptfont", "promptfont.ttf"))


if __name__ == "__main__":
    main()
