#!/usr/bin/env python3
"""Makes a pixel program's second colour output the second source of render
target 0 and writes the module as a C header.

glslang gives SV_TARGET1 Location 1 and ignores an index attribute; dual-source
blending needs the output at Location 0 with Index 1. The one output variable
decorated with Location 1 gets Location 0 and an Index 1 decoration after it.

Usage: fix_dual_source.py input.spv output.h variable_name
"""

import struct
import sys

OP_DECORATE = 71
OP_VARIABLE = 59
STORAGE_OUTPUT = 3
DECORATION_LOCATION = 30
DECORATION_INDEX = 32


def fail(message):
    sys.stderr.write("fix_dual_source: " + message + "\n")
    sys.exit(1)


def instructions(words):
    i = 5
    while i < len(words):
        count = words[i] >> 16
        if count == 0 or i + count > len(words):
            fail("malformed module")
        yield i, words[i] & 0xFFFF, count
        i += count


def main():
    if len(sys.argv) != 4:
        fail("usage: fix_dual_source.py input.spv output.h variable_name")
    data = open(sys.argv[1], "rb").read()
    if len(data) % 4 != 0 or len(data) < 20:
        fail("not a SPIR-V module")
    words = list(struct.unpack("<%dI" % (len(data) // 4), data))
    if words[0] != 0x07230203:
        fail("not a SPIR-V module")
    outputs = {words[i + 2] for i, op, n in instructions(words) if op == OP_VARIABLE and words[i + 3] == STORAGE_OUTPUT}
    found = [(i, words[i + 1]) for i, op, n in instructions(words)
             if op == OP_DECORATE and n == 4 and words[i + 2] == DECORATION_LOCATION and words[i + 3] == 1
             and words[i + 1] in outputs]
    if len(found) != 1:
        fail("expected one output at Location 1, found %d" % len(found))
    at, target = found[0]
    words[at + 3] = 0
    words[at + 4:at + 4] = [(4 << 16) | OP_DECORATE, target, DECORATION_INDEX, 1]
    with open(sys.argv[2], "w") as out:
        out.write("#pragma once\nconst uint32_t %s[] = {\n" % sys.argv[3])
        for start in range(0, len(words), 8):
            out.write("\t" + ",".join("0x%08x" % w for w in words[start:start + 8]) + ",\n")
        out.write("};\n")


main()
