#pragma once

// The decoder's view of every instruction id: how the word is encoded and which
// of the disassembler's instruction ids may name it.

#include "n64zarn/instruction_id.hpp"

#include <cstdint>
#include <span>

namespace N64Zarn::detail {

struct Encoding {
    std::uint32_t mask;
    std::uint32_t match;

    constexpr bool matches(std::uint32_t word) const { return (word & mask) == match; }
};

struct InstructionRow {
    InstructionId id;
    InstructionInfo info;
    unsigned disassembler_id;
    Encoding encoding;
};

// One row per id, in id order (Invalid first).
std::span<const InstructionRow> instruction_rows();

// The disassembler's names for shorthand forms, each paired with a base id whose
// encoding tells whether the word is that base form.
struct AliasRow {
    unsigned disassembler_id;
    InstructionId id;
};
std::span<const AliasRow> alias_rows();

} // namespace N64Zarn::detail
