#!/usr/bin/env python3
"""Generates the game's section table from functions.tsv.

Outputs, in the given folder:
  game/functions.hpp     declarations of every guest function and runtime entry
  section_table.cpp      the ten sections with their function entries
  missing_functions.cpp  weak traps for functions not written yet; a real
                         definition anywhere in the link replaces its trap
                         (runtime entries get none: the runtime defines them).
                         The traps' code goes to its own section, so a linked
                         program can tell which functions still resolve to a
                         trap: those whose entry lies between the section's
                         __start_ and __stop_ symbols.
"""

import os
import re
import sys

# index, rom, vram, size
SECTIONS = [
    (0, 0x1000, 0x80000400, 0x50),
    (1, 0x1050, 0x80000450, 0x383F0),
    (2, 0x3A1D8, 0x800395D8, 0x2450),
    (3, 0x3C0D0, 0x8003B4D0, 0x558),
    (4, 0x4C160, 0x800E1B90, 0x1D380),
    (5, 0x70EF8, 0x80106928, 0x2498),
    (6, 0x73390, 0x8011C900, 0x5DF0),
    (7, 0x809D0, 0x8011C900, 0x44B60),
    (8, 0xD0C2C, 0x8016CB5C, 0x1AF4),
    (9, 0xD2720, 0x800E1B90, 0x6AAB0),
]

KINDS = ("func", "entry", "native")
TRAP_SECTION = "zarn_traps"
NAME_RE = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")


class Entry:
    def __init__(self, section, vram, kind, name, size, line):
        self.section = section
        self.vram = vram
        self.kind = kind
        self.name = name
        self.size = size
        self.line = line


def fail(path, line, message):
    sys.stderr.write(f"{path}:{line}: {message}\n")
    sys.exit(1)


def parse(path):
    entries = []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            text = raw.rstrip("\n")
            if not text.strip() or text.lstrip().startswith("#"):
                continue
            cols = text.split("\t")
            if len(cols) < 5:
                fail(path, number, "expected: section, address, kind, name, size")
            try:
                section = int(cols[0])
                vram = int(cols[1], 16)
                size = int(cols[4], 16)
            except ValueError:
                fail(path, number, "section, address and size must be numbers")
            kind, name = cols[2], cols[3]
            if not 0 <= section < len(SECTIONS):
                fail(path, number, f"unknown section {section}")
            if kind not in KINDS:
                fail(path, number, f"unknown kind {kind}")
            if not NAME_RE.match(name):
                fail(path, number, f"bad name {name}")
            _, _, base, length = SECTIONS[section]
            if not base <= vram < base + length:
                fail(path, number, f"0x{vram:08X} lies outside section {section}")
            if kind == "native" and size != 0:
                fail(path, number, "runtime entries have size 0")
            entries.append(Entry(section, vram, kind, name, size, number))

    seen_names = {}
    seen_addresses = {}
    for e in entries:
        if e.name in seen_names:
            fail(path, e.line, f"{e.name} listed twice")
        seen_names[e.name] = e
        key = (e.section, e.vram)
        if key in seen_addresses:
            fail(path, e.line, f"section {e.section} has two entries at 0x{e.vram:08X}")
        seen_addresses[key] = e
    return entries


def write_if_changed(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    if len(sys.argv) != 3:
        sys.stderr.write("usage: gen_section_table.py functions.tsv output-folder\n")
        sys.exit(2)
    source, out = sys.argv[1], sys.argv[2]
    entries = parse(source)
    by_section = {index: [] for index, *_ in SECTIONS}
    for e in entries:
        by_section[e.section].append(e)
    for items in by_section.values():
        items.sort(key=lambda e: e.vram)

    header = [
        "// Generated from functions.tsv; do not edit.",
        "#pragma once",
        "",
        '#include "zarn/guest_context.hpp"',
        "",
        "#include <cstdint>",
        "",
    ]
    for e in sorted(entries, key=lambda e: (e.section, e.vram)):
        header.append(f"void {e.name}(std::uint8_t* rdram, guest_context* ctx);")
    header += [
        "",
        "namespace game {",
        "",
        "// Hands the section table to the runtime; done once before the runtime starts.",
        "void register_game_sections();",
        "",
        f"inline constexpr std::size_t section_count = {len(SECTIONS)};",
        "",
        "} // namespace game",
        "",
    ]
    write_if_changed(os.path.join(out, "game", "functions.hpp"), "\n".join(header))

    table = [
        "// Generated from functions.tsv; do not edit.",
        '#include "game/functions.hpp"',
        "",
        '#include "zarn/sections.hpp"',
        "",
        "namespace {",
        "",
    ]
    for index, rom, vram, size in SECTIONS:
        items = by_section[index]
        if not items:
            continue
        table.append(f"zarn::SectionFunction section_{index}_functions[] = {{")
        for e in items:
            table.append(f"    {{{e.name}, 0x{e.vram - vram:X}, 0x{e.size:X}}},")
        table.append("};")
        table.append("")
    table.append(f"zarn::SectionInfo sections[{len(SECTIONS)}] = {{")
    for index, rom, vram, size in SECTIONS:
        items = by_section[index]
        funcs = f"section_{index}_functions" if items else "nullptr"
        table.append(
            f"    {{0x{rom:X}, 0x{vram:08X}, 0x{size:X}, {funcs}, {len(items)}, nullptr, 0, {index}}},"
        )
    table += [
        "};",
        "",
        "} // namespace",
        "",
        "namespace game {",
        "",
        "void register_game_sections() {",
        f"    zarn::register_sections(sections, {len(SECTIONS)}, {len(SECTIONS)});",
        "}",
        "",
        "} // namespace game",
        "",
    ]
    write_if_changed(os.path.join(out, "section_table.cpp"), "\n".join(table))

    traps = [
        "// Generated from functions.tsv; do not edit.",
        "// Every guest function resolves to a trap until its translation is written.",
        '#include "game/functions.hpp"',
        "",
        '#include "zarn/traps.hpp"',
        "",
    ]
    for e in sorted(entries, key=lambda e: (e.section, e.vram)):
        # Runtime entries come from the runtime library; a missing one fails the link.
        if e.kind == "native":
            continue
        traps.append(
            f'__attribute__((weak, section("{TRAP_SECTION}"))) void {e.name}(std::uint8_t*, guest_context*) '
            f'{{ zarn::missing_function(0x{e.vram:08X}, "{e.name}"); }}'
        )
    traps.append("")
    write_if_changed(os.path.join(out, "missing_functions.cpp"), "\n".join(traps))


if __name__ == "__main__":
    main()
