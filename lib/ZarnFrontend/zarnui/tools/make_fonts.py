#!/usr/bin/python3
"""Builds the UI's font files into an assets folder.

InterVariable.ttf   the Inter roman variable face with its family named "Inter Variable"
NotoEmoji-Regular.ttf  the symbol face the UI falls back to (Symbola)
promptfont/promptfont.ttf  family "promptfont": a drawn glyph at every code point a
                    binding's text uses: key caps with their key's letters or name,
                    controller buttons with their letters, arrows for the axes and
                    the d-pad; the letters are the primary face's own outlines at
                    weight 700, and plain capitals and digits of that face serve
                    the few texts spelled out ("F13", the "L" of left shift, the
                    "KP" of a keypad key); its zero is the face's slashed one

usage: make_fonts.py INTER_ROMAN_TTF SYMBOLA_TTF OUT_DIR
"""

import math
import os
import shutil
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.recordingPen import DecomposingRecordingPen, RecordingPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.varLib import instancer

UNITS = 1000
ASCENT = 800
DESCENT = -200
LABEL_WEIGHT = 700

# The primary face's own code point for its slashed zero (its "zero" feature's glyph).
SLASHED_ZERO = 0xE06B

# Every shape is drawn in one box: 820 units high around the middle of the line.
MIDDLE = 300
BOX = 820
STROKE = 60
SIDE_BEARING = 40


class Letters:
    """The primary face's capitals and digits at the label weight, as outlines."""

    def __init__(self, source):
        font = instancer.instantiateVariableFont(TTFont(source), {"wght": LABEL_WEIGHT})
        self.glyphs = font.getGlyphSet()
        self.cmap = dict(font.getBestCmap())
        # The face's slashed zero, so that a 0 never reads as an O.
        if SLASHED_ZERO in self.cmap:
            self.cmap[ord("0")] = self.cmap[SLASHED_ZERO]
        self.cap_height = font["OS/2"].sCapHeight
        self.units = font["head"].unitsPerEm

    def draw(self, pen, text, cap_height, x, baseline):
        """Draws the text with its capitals cap_height high, its ink starting at x; returns the ink's width."""
        scale = cap_height / self.cap_height
        recording = DecomposingRecordingPen(self.glyphs)
        advance = 0
        for char in text:
            glyph = self.glyphs[self.cmap[ord(char)]]
            glyph.draw(TransformPen(recording, (1, 0, 0, 1, advance, 0)))
            advance += glyph.width
        bounds = BoundsPen(self.glyphs)
        recording.replay(bounds)
        x_min, _, x_max, _ = bounds.bounds
        recording.replay(TransformPen(pen, (scale, 0, 0, scale, x - x_min * scale, baseline)))
        return (x_max - x_min) * scale

    def width(self, text, cap_height):
        return self.draw(RecordingPen(), text, cap_height, 0, 0)


# Contours are point lists (x, y, on_curve), counter-clockwise; drawn reversed they are
# clockwise, the way a filled TrueType outline runs. A contour running the other way
# inside a filled one cuts a hole.

def emit(pen, points, filled):
    if filled:
        points = [points[0]] + list(reversed(points[1:]))
    pen.moveTo(points[0][:2])
    pending = []
    for x, y, on in points[1:]:
        if on:
            if pending:
                pen.qCurveTo(*pending, (x, y))
                pending = []
            else:
                pen.lineTo((x, y))
        else:
            pending.append((x, y))
    if pending:
        pen.qCurveTo(*pending, points[0][:2])
    pen.closePath()


def rounded_rect(x0, y0, x1, y1, radii):
    """radii: bottom left, bottom right, top right, top left."""
    bl, br, tr, tl = (min(r, (x1 - x0) / 2, (y1 - y0) / 2) for r in radii)
    return [(x0 + bl, y0, True), (x1 - br, y0, True), (x1, y0, False), (x1, y0 + br, True),
            (x1, y1 - tr, True), (x1, y1, False), (x1 - tr, y1, True), (x0 + tl, y1, True),
            (x0, y1, False), (x0, y1 - tl, True), (x0, y0 + bl, True), (x0, y0, False)]


def circle(cx, cy, r):
    points = []
    off = r / math.cos(math.pi / 8)
    for k in range(8):
        a = k * math.pi / 4
        points.append((cx + r * math.cos(a), cy + r * math.sin(a), True))
        b = a + math.pi / 8
        points.append((cx + off * math.cos(b), cy + off * math.sin(b), False))
    return points


def polygon(corners):
    return [(x, y, True) for x, y in corners]


def inset_rect(x0, y0, x1, y1, radii, by):
    return rounded_rect(x0 + by, y0 + by, x1 - by, y1 - by, [max(r - by, 0) for r in radii])


def rect_frame(pen, x0, y0, x1, y1, radii, stroke=STROKE):
    emit(pen, rounded_rect(x0, y0, x1, y1, radii), True)
    emit(pen, inset_rect(x0, y0, x1, y1, radii, stroke), False)


def ring(pen, cx, cy, r, stroke=STROKE):
    emit(pen, circle(cx, cy, r), True)
    emit(pen, circle(cx, cy, r - stroke), False)


def arrow(direction, x0, y0, x1, y1):
    """A solid arrow filling the box, pointing up, down, left or right."""
    horizontal = direction in ("left", "right")
    length = (x1 - x0) if horizontal else (y1 - y0)
    across = (y1 - y0) if horizontal else (x1 - x0)
    head = min(length * 0.55, across * 0.9)
    half_head = across / 2
    half_shaft = across * 0.17
    # Pointing along +x from 0 to length, centred on 0 across.
    shape = [(0, -half_shaft), (length - head, -half_shaft), (length - head, -half_head), (length, 0),
             (length - head, half_head), (length - head, half_shaft), (0, half_shaft)]
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    turned = []
    for u, v in shape:
        u -= length / 2
        if direction == "right":
            turned.append((cx + u, cy + v))
        elif direction == "left":
            turned.append((cx - u, cy - v))
        elif direction == "up":
            turned.append((cx - v, cy + u))
        else:
            turned.append((cx + v, cy - u))
    return polygon(turned)


class Glyph:
    def __init__(self):
        self.pen = TTGlyphPen(None)
        self.recording = RecordingPen()
        self.right = 0

    def pen_for_drawing(self):
        return self.recording

    def finish(self):
        self.recording.replay(self.pen)
        bounds = BoundsPen(None)
        self.recording.replay(bounds)
        x_min = bounds.bounds[0] if bounds.bounds else 0
        return self.pen.glyph(), int(round(self.right)), int(round(x_min))


def label_cap_height(text):
    return 460 if len(text) == 1 else 430 if len(text) == 2 else 400


def labelled(letters, glyph, text, x0, width, cap_height=None, middle=MIDDLE):
    cap = cap_height or label_cap_height(text)
    ink = letters.width(text, cap)
    letters.draw(glyph.pen_for_drawing(), text, cap, x0 + (width - ink) / 2, middle - cap / 2)


def key_cap(letters, text=None, mark=None):
    """A key: a rounded square (wider for a long name) with the key's name, or an arrow."""
    glyph = Glyph()
    pen = glyph.pen_for_drawing()
    cap = label_cap_height(text) if text else 0
    width = BOX if not text else max(BOX, letters.width(text, cap) + 2 * (STROKE + 90))
    x0, y0 = SIDE_BEARING, MIDDLE - BOX / 2
    rect_frame(pen, x0, y0, x0 + width, y0 + BOX, [130] * 4)
    if text:
        labelled(letters, glyph, text, x0, width)
    if mark:
        emit(pen, arrow(mark, x0 + 230, y0 + 230, x0 + width - 230, y0 + BOX - 230), True)
    glyph.right = x0 + width + SIDE_BEARING
    return glyph.finish()


def round_button(letters, text):
    """A face button: a ring with its letter."""
    glyph = Glyph()
    r = BOX / 2
    ring(glyph.pen_for_drawing(), SIDE_BEARING + r, MIDDLE, r)
    labelled(letters, glyph, text, SIDE_BEARING, BOX)
    glyph.right = SIDE_BEARING + BOX + SIDE_BEARING
    return glyph.finish()


def pill(letters, text, height=660):
    """A small centre button: a pill with its name."""
    glyph = Glyph()
    cap = 340
    width = letters.width(text, cap) + 2 * 200
    y0 = MIDDLE - height / 2
    rect_frame(glyph.pen_for_drawing(), SIDE_BEARING, y0, SIDE_BEARING + width, y0 + height, [height / 2] * 4)
    labelled(letters, glyph, text, SIDE_BEARING, width, cap)
    glyph.right = SIDE_BEARING + width + SIDE_BEARING
    return glyph.finish()


def shaped_button(letters, text, width, height, radii, then=None):
    """A shoulder, trigger or paddle: a rounded shape with its name, and an arrow beside it for an axis."""
    glyph = Glyph()
    pen = glyph.pen_for_drawing()
    cap = 340
    width = max(width, letters.width(text, cap) + 2 * (STROKE + 80))
    y0 = MIDDLE - height / 2
    rect_frame(pen, SIDE_BEARING, y0, SIDE_BEARING + width, y0 + height, radii)
    labelled(letters, glyph, text, SIDE_BEARING, width, cap)
    right = SIDE_BEARING + width
    if then:
        emit(pen, axis_arrow(then, right + 70), True)
        right += 70 + axis_arrow_width(then)
    glyph.right = right + SIDE_BEARING
    return glyph.finish()


def axis_arrow_width(direction):
    return 440 if direction in ("left", "right") else 360


def axis_arrow(direction, x0):
    width = axis_arrow_width(direction)
    height = 360 if direction in ("left", "right") else 640
    return arrow(direction, x0, MIDDLE - height / 2, x0 + width, MIDDLE + height / 2)


def stick_axis(letters, stick, direction):
    """A stick moved: the stick's ring with its letter, and the way it moves."""
    glyph = Glyph()
    pen = glyph.pen_for_drawing()
    r = BOX / 2
    ring(pen, SIDE_BEARING + r, MIDDLE, r)
    labelled(letters, glyph, stick, SIDE_BEARING, BOX)
    emit(pen, axis_arrow(direction, SIDE_BEARING + BOX + 70), True)
    glyph.right = SIDE_BEARING + BOX + 70 + axis_arrow_width(direction) + SIDE_BEARING
    return glyph.finish()


def stick_press(letters, stick):
    """A stick pressed in: a double ring around its name."""
    glyph = Glyph()
    pen = glyph.pen_for_drawing()
    r = BOX / 2
    ring(pen, SIDE_BEARING + r, MIDDLE, r, 40)
    ring(pen, SIDE_BEARING + r, MIDDLE, r - 90, 40)
    labelled(letters, glyph, stick, SIDE_BEARING, BOX, 300)
    glyph.right = SIDE_BEARING + BOX + SIDE_BEARING
    return glyph.finish()


def dpad(direction):
    """The d-pad's cross with the pressed arm filled."""
    glyph = Glyph()
    pen = glyph.pen_for_drawing()
    arm = 290
    x0, y0 = SIDE_BEARING, MIDDLE - BOX / 2
    a0, a1 = (BOX - arm) / 2, (BOX + arm) / 2

    def cross(by):
        p, q, e = a0 + by, a1 - by, BOX - by
        return polygon([(x0 + x, y0 + y) for x, y in
                        [(p, by), (q, by), (q, p), (e, p), (e, q), (q, q), (q, e), (p, e), (p, q), (by, q), (by, p),
                         (p, p)]])

    emit(pen, cross(0), True)
    emit(pen, cross(50), False)
    gap = 50 + 35
    inner = {"up": (a0 + gap, a1 + 10, a1 - gap, BOX - gap), "down": (a0 + gap, gap, a1 - gap, a0 - 10),
             "left": (gap, a0 + gap, a0 - 10, a1 - gap), "right": (a1 + 10, a0 + gap, BOX - gap, a1 - gap)}
    fx0, fy0, fx1, fy1 = inner[direction]
    emit(pen, rounded_rect(x0 + fx0, y0 + fy0, x0 + fx1, y0 + fy1, [30] * 4), True)
    glyph.right = x0 + BOX + SIDE_BEARING
    return glyph.finish()


def plain(letters, char):
    """A capital or digit of the primary face, as high as the shapes' labels and on their middle."""
    glyph = Glyph()
    cap = 560
    ink = letters.width(char, cap)
    letters.draw(glyph.pen_for_drawing(), char, cap, SIDE_BEARING, MIDDLE - cap / 2)
    glyph.right = SIDE_BEARING + ink + SIDE_BEARING
    return glyph.finish()


SHOULDER = [60, 60, 250, 250]
TRIGGER = [60, 60, 280, 280]
PADDLE = [250, 250, 60, 60]

# The keys whose names are written out, by code point.
# assumed: the names the key caps carry.
KEY_NAMES = {
    0x242E: "Enter", 0x242F: "Esc", 0x242D: "Bksp", 0x242B: "Tab", 0x243A: "Space", 0x242C: "Caps",
    0x2430: "PrtSc", 0x2431: "ScrLk", 0x2432: "Pause", 0x2434: "Ins", 0x2435: "Home", 0x2436: "PgUp",
    0x2437: "Del", 0x2438: "End", 0x2439: "PgDn", 0x2433: "Num", 0x2429: "Shift",
}
ARROW_KEYS = {0x23F4: "left", 0x23F5: "right", 0x23F6: "up", 0x23F7: "down"}
# The punctuation keys (and the keypad's operators): the fullwidth form of the
# character, the cap carrying the character itself.
PUNCTUATION_KEYS = {0xFF0D: "-", 0xFF1D: "=", 0xFF3B: "[", 0xFF3D: "]", 0xFF3C: "\\", 0xFF1B: ";", 0xFF07: "'",
                    0xFF40: "`", 0xFF0C: ",", 0xFF0E: ".", 0xFF0F: "/", 0xFF0A: "*", 0xFF0B: "+"}


def binding_glyphs(letters):
    """Every binding code point with its drawing."""
    g = {}
    for i in range(26):
        g[0xFF21 + i] = lambda i=i: key_cap(letters, chr(ord("A") + i))
    for i in range(10):
        g[0xFF10 + i] = lambda i=i: key_cap(letters, str(i))
    for i in range(12):
        g[0x2460 + i] = lambda i=i: key_cap(letters, "F%d" % (i + 1))
    for point, char in PUNCTUATION_KEYS.items():
        g[point] = lambda char=char: key_cap(letters, char)
    for point, name in KEY_NAMES.items():
        g[point] = lambda name=name: key_cap(letters, name)
    for point, direction in ARROW_KEYS.items():
        g[point] = lambda direction=direction: key_cap(letters, mark=direction)
    # Controller buttons; assumed: the names on the shapes without a letter of their own.
    for point, letter in {0x21A7: "A", 0x21A6: "B", 0x21A4: "X", 0x21A5: "Y"}.items():
        g[point] = lambda letter=letter: round_button(letters, letter)
    for point, name in {0x21FA: "Back", 0x21F9: "Guide", 0x21FB: "Start", 0x21E5: "Misc"}.items():
        g[point] = lambda name=name: pill(letters, name)
    g[0x21BA] = lambda: stick_press(letters, "LS")
    g[0x21BB] = lambda: stick_press(letters, "RS")
    g[0x2198] = lambda: shaped_button(letters, "LB", 700, 560, SHOULDER)
    g[0x2199] = lambda: shaped_button(letters, "RB", 700, 560, SHOULDER)
    for point, direction in {0x219F: "up", 0x21A1: "down", 0x219E: "left", 0x21A0: "right"}.items():
        g[point] = lambda direction=direction: dpad(direction)
    for i in range(4):
        g[0x2276 + i] = lambda i=i: shaped_button(letters, "P%d" % (i + 1), 560, 700, PADDLE)
    g[0x21E7] = lambda: shaped_button(letters, "Pad", 1100, 600, [90] * 4)
    # Axes: the game controller's y grows downwards.
    for stick, (x_pos, x_neg, y_pos, y_neg) in {"L": (0x21C0, 0x21BC, 0x21C2, 0x21BE),
                                                "R": (0x21C1, 0x21BD, 0x21C3, 0x21BF)}.items():
        for point, direction in ((x_pos, "right"), (x_neg, "left"), (y_pos, "down"), (y_neg, "up")):
            g[point] = lambda stick=stick, direction=direction: stick_axis(letters, stick, direction)
    for point, (name, direction) in {0x2196: ("LT", "down"), 0x21DC: ("LT", "up"),
                                     0x2197: ("RT", "down"), 0x21DD: ("RT", "up")}.items():
        g[point] = lambda name=name, direction=direction: shaped_button(letters, name, 560, BOX, TRIGGER, direction)
    # Texts spelled out in letters.
    for char in "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789":
        g[ord(char)] = lambda char=char: plain(letters, char)
    return g


def make_prompt_font(letters, path):
    drawings = binding_glyphs(letters)
    points = sorted(drawings)
    names = [".notdef", "space"] + ["uni%04X" % p for p in points]
    empty = TTGlyphPen(None).glyph()
    glyphs = {".notdef": empty, "space": empty}
    metrics = {".notdef": (UNITS // 3, 0), "space": (UNITS // 3, 0)}
    for p in points:
        glyph, advance, lsb = drawings[p]()
        glyphs["uni%04X" % p] = glyph
        metrics["uni%04X" % p] = (advance, lsb)
    cmap = {0x20: "space"}
    cmap.update({p: "uni%04X" % p for p in points})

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
    make_prompt_font(Letters(inter), os.path.join(out, "promptfont", "promptfont.ttf"))


if __name__ == "__main__":
    main()
