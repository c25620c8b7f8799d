#!/usr/bin/env python3
"""Prints where a translated function is written.

Usage: find_function.py [--table TSV] [--src FOLDER] [--all] NAME_OR_ADDRESS...

For each name (func_800F63D0_s9) or guest address (800F63D0, 0x800F63D0), the
rows of the function table (game/functions.tsv) it names, each with the file
and line under game/src/ that defines the function:

    func_800F63D0_s9  section 9  0x800F63D0  func  game/src/overlay_b/...cpp:123

An address two sections share prints both rows. A native row (an SDK routine
the runtime serves) names no file. --all prints every row of the table, and
fails when a func or entry row has no definition or more than one.

Exit status 0 when every function asked for is found once (native rows
count as found), 1 otherwise, 2 for a bad argument.
"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
GAME = os.path.normpath(os.path.join(HERE, ".."))
ROOT = os.path.dirname(GAME)
DEFINITION = re.compile(r"^\s*(?:extern\s+\"C\"\s+)?void\s+(func_[0-9A-F]{8}(?:_s\d+)?)\s*\([^;{]*\)\s*\{", re.M)


def read_table(path):
    rows = []
    with open(path, encoding="utf-8") as table:
        for line in table:
            if line.startswith("#") or not line.strip():
                continue
            section, vram, kind, name, _size = line.rstrip("\n").split("\t")
            rows.append((int(section), int(vram, 16), kind, name))
    return rows


def definitions(src):
    found = {}
    for folder, subfolders, files in os.walk(src):
        subfolders.sort()
        for f in sorted(files):
            if not f.endswith(".cpp"):
                continue
            path = os.path.join(folder, f)
            with open(path, encoding="utf-8", errors="replace") as source:
                text = source.read()
            for m in DEFINITION.finditer(text):
                line = text.count("\n", 0, m.start(1)) + 1
                found.setdefault(m.group(1), []).append(f"{os.path.relpath(path, ROOT)}:{line}")
    return found


def main(argv):
    table = os.path.join(GAME, "functions.tsv")
    src = os.path.join(GAME, "src")
    every = False
    wanted = []
    args = list(argv)
    while args:
        a = args.pop(0)
        if a in ("--table", "--src") and args:
            if a == "--table":
                table = args.pop(0)
            else:
                src = args.pop(0)
        elif a == "--all":
            every = True
        elif a.startswith("-"):
            print(__doc__.strip(), file=sys.stderr)
            return 2
        else:
            wanted.append(a)
    if not wanted and not every:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    rows = read_table(table)
    found = definitions(src)
    status = 0
    chosen = rows if every else []
    for w in wanted:
        address = re.fullmatch(r"(?:0[xX])?([0-9A-Fa-f]{8})", w)
        matches = [r for r in rows if r[3] == w or (address and r[1] == int(address.group(1), 16))]
        if not matches:
            print(f"{w}: no row of {os.path.relpath(table, ROOT)} names it")
            status = 1
        chosen += matches
    for section, vram, kind, name in chosen:
        files = found.get(name, [])
        if kind == "native":
            where = "(native: served by the runtime)"
        elif len(files) == 1:
            where = files[0]
        else:
            where = "no definition" if not files else "defined more than once: " + ", ".join(files)
            status = 1
        print(f"{name}\tsection {section}\t0x{vram:08X}\t{kind}\t{where}")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
