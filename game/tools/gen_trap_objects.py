#!/usr/bin/env python3
"""Writes the traps of functions.tsv as a Windows static library, one object each.

The PE linker here does not fall back to weak definitions, so on Windows every
trap is its own archive member: the linker takes a member only for a function
that nothing earlier in the link defines, as it would take a weak default.

usage: gen_trap_objects.py functions.tsv output-folder archive archiver
"""

import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_section_table import parse  # noqa: E402

MACHINE_AMD64 = 0x8664
TEXT_FLAGS = 0x60500020   # code, execute, read, 16-byte alignment
RDATA_FLAGS = 0x40100040  # initialised data, read, 1-byte alignment
REL_AMD64_REL32 = 0x0004
SYM_CLASS_EXTERNAL = 2
SYM_CLASS_STATIC = 3
SYM_TYPE_FUNCTION = 0x20

# zarn::missing_function(std::uint32_t, const char*)
MISSING_FUNCTION = "_ZN4zarn16missing_functionEjPKc"


def mangled(name):
    # void name(std::uint8_t*, guest_context*)
    return f"_Z{len(name)}{name}PhP13guest_context"


def trap_object(vram, name):
    # mov ecx, vram; lea rdx, [rip + name]; jmp zarn::missing_function
    text = bytes([0xB9]) + struct.pack("<I", vram) + bytes([0x48, 0x8D, 0x15, 0, 0, 0, 0, 0xE9, 0, 0, 0, 0])
    rdata = name.encode("ascii") + b"\0"
    # Symbols: 0 .text (+1 aux), 2 .rdata (+1 aux), 4 the function, 5 missing_function.
    relocs = struct.pack("<IIH", 8, 2, REL_AMD64_REL32) + struct.pack("<IIH", 13, 5, REL_AMD64_REL32)

    strings = bytearray()

    def symbol_name(text_name):
        encoded = text_name.encode("ascii")
        if len(encoded) <= 8:
            return encoded.ljust(8, b"\0")
        offset = 4 + len(strings)
        strings.extend(encoded + b"\0")
        return struct.pack("<II", 0, offset)

    def symbol(sym_name, value, section, sym_type, storage, aux=0):
        return symbol_name(sym_name) + struct.pack("<IhHBB", value, section, sym_type, storage, aux)

    def section_aux(length, reloc_count):
        return struct.pack("<IHHIHB3x", length, reloc_count, 0, 0, 0, 0)

    symbols = b"".join([
        symbol(".text", 0, 1, 0, SYM_CLASS_STATIC, 1), section_aux(len(text), 2),
        symbol(".rdata", 0, 2, 0, SYM_CLASS_STATIC, 1), section_aux(len(rdata), 0),
        symbol(mangled(name), 0, 1, SYM_TYPE_FUNCTION, SYM_CLASS_EXTERNAL),
        symbol(MISSING_FUNCTION, 0, 0, SYM_TYPE_FUNCTION, SYM_CLASS_EXTERNAL),
    ])
    symbol_count = 6

    header_size = 20 + 2 * 40
    text_at = header_size
    relocs_at = text_at + len(text)
    rdata_at = relocs_at + len(relocs)
    symbols_at = rdata_at + len(rdata)

    out = struct.pack("<HHIIIHH", MACHINE_AMD64, 2, 0, symbols_at, symbol_count, 0, 0)
    out += struct.pack("<8sIIIIIIHHI", b".text", 0, 0, len(text), text_at, relocs_at, 0, 2, 0, TEXT_FLAGS)
    out += struct.pack("<8sIIIIIIHHI", b".rdata", 0, 0, len(rdata), rdata_at, 0, 0, 0, 0, RDATA_FLAGS)
    out += text + relocs + rdata + symbols
    out += struct.pack("<I", 4 + len(strings)) + bytes(strings)
    return out


def main():
    if len(sys.argv) != 5:
        sys.stderr.write(__doc__.split("\n\n")[-1] + "\n")
        sys.exit(2)
    source, out, archive, archiver = sys.argv[1:]
    entries = parse(source)
    objects_dir = os.path.join(out, "trap_objects")
    os.makedirs(objects_dir, exist_ok=True)
    for old in os.listdir(objects_dir):
        os.remove(os.path.join(objects_dir, old))
    objects = []
    for e in sorted(entries, key=lambda e: (e.section, e.vram)):
        path = os.path.join(objects_dir, f"{e.name}.obj")
        with open(path, "wb") as f:
            f.write(trap_object(e.vram, e.name))
        objects.append(path)
    if os.path.exists(archive):
        os.remove(archive)
    subprocess.run([archiver, "qcs", archive, *objects], check=True)


if __name__ == "__main__":
    main()
