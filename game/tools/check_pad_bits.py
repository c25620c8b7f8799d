#!/usr/bin/env python3
"""Checks that the controller's button bits have one definition in the game's code.

Usage: check_pad_bits.py [--list] FOLDER...

The console's controller reports its buttons as one 16-bit word, one bit a
button (A 0x8000, B 0x4000, Z 0x2000, START 0x1000, the D-pad 0x0800 to
0x0100, L 0x0020, R 0x0010, the C buttons 0x0008 to 0x0001). Those bits are
named once, in game/include/game/sdk/pad_buttons.hpp (PAD_HEADER), and every
other file uses those names. A constant elsewhere that a button's bit
defines again is reported: a constexpr constant, an enumerator or a macro
whose name speaks of a pad, a button or START (pad, button, btn, start as a
word of the name) and whose value is one button's bit. A mask of several
buttons is no button's bit and may stand where it is written (written from
the header's names), and so may a name given as the header's constant
(a test's START = game::pad_start).

Exit status 0 when no button bit is defined again, 1 otherwise (each finding
on standard output), 2 without a folder or for a folder that does not exist.
--list prints every definition of a button bit found, the header's among them.
"""

import os
import re
import sys

PAD_HEADER = "game/sdk/pad_buttons.hpp"
BUTTON_BITS = {
    0x8000: "A",
    0x4000: "B",
    0x2000: "Z",
    0x1000: "START",
    0x0800: "D-pad up",
    0x0400: "D-pad down",
    0x0200: "D-pad left",
    0x0100: "D-pad right",
    0x0020: "L",
    0x0010: "R",
    0x0008: "C up",
    0x0004: "C down",
    0x0002: "C left",
    0x0001: "C right",
}
EXTENSIONS = (".hpp", ".cpp", ".h")
# A name speaks of a button when one of its words says pad or button and
# another which one (pad_a, button_start, start_button, pad_c_up), or a role a
# button plays (pad_back, pad_toggle); when it is made of such words alone
# (c_down, d_up); or when it is a button's name alone (START, start). Record
# fields (pad_held, buttons_pressed) name no button.
BUTTON_WORDS = {"pad", "button", "btn"}
WHICH_WORDS = {"a", "b", "z", "start", "up", "down", "left", "right", "l", "r", "c", "back", "toggle", "confirm", "cancel"}
BUTTON_NAMES = {"A", "B", "Z", "START", "L", "R", "start"}
LITERAL = r"(?:static_cast<[\w:]+>\()?\s*(0[xX][0-9A-Fa-f]+|\d+)[uUlL]*\s*\)?"
# A constexpr statement, each of its declarators after the type.
STATEMENT = re.compile(r"\bconstexpr\s+(?:[\w:]+\s+)+?(\w+\s*(?:=|\{)[^;]*);")
DECLARATOR = re.compile(r"(?:^|,)\s*(\w+)\s*(?:=\s*|\{\s*)" + LITERAL + r"\s*\}?\s*(?=,|$)")
MACRO = re.compile(r"^\s*#\s*define\s+(\w+)\s+\(?\s*" + LITERAL + r"\s*\)?\s*$", re.M)
ENUMERATOR = re.compile(r"^\s*(\w+)\s*=\s*" + LITERAL + r"\s*,?\s*(?://.*)?$", re.M)


def strip_comments(text):
    """The text with comments and string literals blanked, lines kept."""
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group().count("\n"), text, flags=re.S)
    text = re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)
    return re.sub(r"//[^\n]*", "", text)


def in_enum(text, position):
    """Whether position lies inside the braces of an enum."""
    open_enum = text.rfind("enum", 0, position)
    if open_enum < 0:
        return False
    brace = text.find("{", open_enum)
    return 0 <= brace < position and text.find("}", brace) > position


def is_button_name(name):
    parts = name.lower().split("_")
    words = set(parts)
    return (name in BUTTON_NAMES or (bool(words & BUTTON_WORDS) and bool(words & WHICH_WORDS))
            or (len(parts) > 1 and words <= WHICH_WORDS | {"d"}))


def definitions(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = strip_comments(f.read())
    found = []
    for statement in STATEMENT.finditer(text):
        body = statement.group(1)
        for m in DECLARATOR.finditer(body):
            name, value = m.group(1), int(m.group(2), 0)
            if value in BUTTON_BITS and is_button_name(name):
                line = text.count("\n", 0, statement.start(1) + m.start(1)) + 1
                found.append((line, name, value))
    for pattern, kind in ((MACRO, "macro"), (ENUMERATOR, "enumerator")):
        for m in pattern.finditer(text):
            if kind == "enumerator" and not in_enum(text, m.start()):
                continue
            name, value = m.group(1), int(m.group(2), 0)
            if value in BUTTON_BITS and is_button_name(name):
                line = text.count("\n", 0, m.start(1)) + 1
                found.append((line, name, value))
    return found


def files_under(roots):
    for root in roots:
        for folder, subfolders, files in os.walk(root):
            subfolders.sort()
            for f in sorted(files):
                if f.endswith(EXTENSIONS):
                    yield os.path.join(folder, f)


def main(argv):
    listing = "--list" in argv
    roots = [a for a in argv if a != "--list"]
    if not roots:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    for root in roots:
        if not os.path.isdir(root):
            print(f"check_pad_bits.py: {root}: no such folder", file=sys.stderr)
            return 2
    findings = []
    for path in files_under(roots):
        shown = os.path.relpath(path)
        header = path.replace(os.sep, "/").endswith(PAD_HEADER)
        for line, name, value in sorted(definitions(path)):
            if listing:
                print(f"0x{value:04X} {BUTTON_BITS[value]}: {name} {shown}:{line}")
            if not header:
                findings.append(
                    f"{shown}:{line}: {name} = 0x{value:04X} defines the {BUTTON_BITS[value]} button's bit again "
                    f"(use the name in {PAD_HEADER})"
                )
    if listing:
        return 0
    for f in findings:
        print(f)
    if findings:
        print(f"{len(findings)} button bits defined outside {PAD_HEADER}")
        return 1
    print("every button bit has one definition")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
