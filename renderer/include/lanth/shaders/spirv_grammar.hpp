#pragma once

// What the SPIR-V grammar says of each opcode: its name and whether it has a
// result id and a result type. The tables are generated at build time from the
// SPIR-V headers' grammar file.

#include "lanth/spirv_opcodes.hpp"

#include <cstdint>

namespace Lanth {

// The grammar's name of an opcode, "Unknown" for a value it does not name.
const char* spirvOpcodeName(std::uint32_t opcode);

inline bool spirvHasResult(std::uint32_t opcode) {
    return opcode < spirvOpcodeFlagCount && (spirvOpcodeFlags[opcode] & 1) != 0;
}

inline bool spirvHasResultType(std::uint32_t opcode) {
    return opcode < spirvOpcodeFlagCount && (spirvOpcodeFlags[opcode] & 2) != 0;
}

} // namespace Lanth
