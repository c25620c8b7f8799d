#pragma once

// Translation of one guest instruction of the function being walked into calls
// on the generator. A branch or jump translates its delay slot itself, before it
// transfers control; the walk meets that instruction again afterwards.

#include "n64zarn/analysis.hpp"
#include "n64zarn/context.hpp"
#include "n64zarn/decoder.hpp"
#include "n64zarn/generator.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_set>

namespace N64Zarn {

// What stays the same for every instruction of one function.
struct FunctionWalk {
    Generator& generator;
    const Context& context;
    const FunctionEntry& function;
    std::size_t function_index;
    std::span<const JumpTable> jump_tables;
    // The lw instructions that load jump-table entries.
    const std::unordered_set<std::uint32_t>& table_load_vrams;
    std::span<const Instruction> instructions;
    Decoder& decoder; // for the text of comments
};

struct InstructionFlags {
    // A linking call: its code ends with a goto to "after_<link_index>", which
    // the walk places behind the second copy of the delay slot.
    bool link_pending = false;
    // A likely branch: the walk jumps over the second copy of its delay slot.
    bool branch_likely = false;
};

// link_pending: the flag the previous instruction returned. False after a
// message on standard error.
bool process_instruction(const FunctionWalk& walk, std::size_t index, bool link_pending, std::size_t link_index,
                         std::size_t reloc_index, InstructionFlags& flags);

} // namespace N64Zarn
