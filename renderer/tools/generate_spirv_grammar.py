#!/usr/bin/env python3
"""Writes the SPIR-V opcode constants, names and result flags the renderer's
module parser uses, from the grammar JSON of the SPIR-V headers.

usage: generate_spirv_grammar.py <spirv.core.grammar.json> <header out> <source out>
"""
import json
import sys

HAS_RESULT = 1
HAS_RESULT_TYPE = 2


def main():
    grammar_path, header_path, source_path = sys.argv[1:4]
    with open(grammar_path, encoding="utf-8") as f:
        grammar = json.load(f)

    # Several names can share an opcode (aliases kept for old extensions): the
    # first one listed names it.
    by_opcode = {}
    for instruction in grammar["instructions"]:
        opcode = instruction["opcode"]
        if opcode in by_opcode:
            continue
        kinds = [operand["kind"] for operand in instruction.get("operands", [])]
        flags = 0
        if "IdResult" in kinds:
            flags |= HAS_RESULT
        if "IdResultType" in kinds:
            flags |= HAS_RESULT_TYPE
        by_opcode[opcode] = (instruction["opname"], flags)

    opcodes = sorted(by_opcode)
    flag_count = opcodes[-1] + 1
    flags = [0] * flag_count
    for opcode in opcodes:
        flags[opcode] = by_opcode[opcode][1]

    with open(header_path, "w", encoding="utf-8") as out:
        out.write("#pragma once\n\n")
        out.write("// Generated from the SPIR-V grammar; do not edit.\n\n")
        out.write("#include <cstdint>\n\n")
        out.write("namespace Lanth::SpirvOp {\n\n")
        seen = set()
        for instruction in grammar["instructions"]:
            name = instruction["opname"]
            if name in seen:
                continue
            seen.add(name)
            out.write(f"inline constexpr std::uint32_t {name} = {instruction['opcode']};\n")
        out.write("\n} // namespace Lanth::SpirvOp\n\n")
        out.write("namespace Lanth {\n\n")
        out.write(f"inline constexpr std::uint32_t spirvOpcodeFlagCount = {flag_count};\n")
        out.write("extern const std::uint8_t spirvOpcodeFlags[spirvOpcodeFlagCount];\n\n")
        out.write("} // namespace Lanth\n")

    with open(source_path, "w", encoding="utf-8") as out:
        out.write("// Generated from the SPIR-V grammar; do not edit.\n\n")
        out.write('#include "lanth/shaders/spirv_grammar.hpp"\n\n')
        out.write("#include <algorithm>\n#include <iterator>\n\n")
        out.write("namespace Lanth {\n\n")
        out.write("// Bit 0: the instruction has a result id; bit 1: it has a result type.\n")
        out.write("const std::uint8_t spirvOpcodeFlags[spirvOpcodeFlagCount] = {")
        for index, value in enumerate(flags):
            if index % 32 == 0:
                out.write("\n    ")
            out.write(f"{value},")
        out.write("\n};\n\n")
        out.write("namespace {\n\n")
        out.write("struct OpcodeName {\n    std::uint32_t opcode;\n    const char* name;\n};\n\n")
        out.write("// Sorted by opcode.\nconstexpr OpcodeName opcodeNames[] = {\n")
        for opcode in opcodes:
            out.write(f'    {{{opcode}, "{by_opcode[opcode][0]}"}},\n')
        out.write("};\n\n} // namespace\n\n")
        out.write("const char* spirvOpcodeName(std::uint32_t opcode) {\n")
        out.write("    auto found = std::lower_bound(std::begin(opcodeNames), std::end(opcodeNames), opcode,\n")
        out.write("                                  [](const OpcodeName& entry, std::uint32_t value) { return entry.opcode < value; });\n")
        out.write("    if (found == std::end(opcodeNames) || found->opcode != opcode) {\n")
        out.write('        return "Unknown";\n    }\n    return found->name;\n}\n\n')
        out.write("} // namespace Lanth\n")


if __name__ == "__main__":
    main()
