#pragma once

// One pass over a function's instructions that finds its jump tables: the
// computed jumps of switch statements, with the case targets read from the code
// image. Values spilled to the stack frame and reloaded keep what is known.

#include "n64zarn/context.hpp"
#include "n64zarn/decoder.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace N64Zarn {

// What is known of the value in one register or stack word; all zero: nothing.
struct RegisterTrack {
    std::uint32_t hi_value = 0; // from a lui
    std::int32_t lo_addend = 0; // one addiu after it
    std::uint32_t add_vram = 0; // the addu that added an index register
    std::uint8_t index_reg = 0; // the register it added
    bool has_hi = false;
    bool has_lo_addend = false;
    bool has_index = false;
    std::uint32_t load_vram = 0;     // the lw that loaded a table entry
    std::uint32_t load_add_vram = 0; // add_vram of that lw's base
    std::uint32_t loaded_from = 0;   // the table address it read
    std::uint8_t load_index_reg = 0; // index_reg of that lw's base
    bool holds_table_entry = false;
};

struct JumpTable {
    std::uint32_t table_vram = 0;
    std::uint8_t index_reg = 0; // holds the scaled index
    std::uint32_t table_rom = 0;
    std::uint32_t load_vram = 0;
    std::uint32_t add_vram = 0;
    std::uint32_t jump_vram = 0;
    std::uint16_t section_index = 0;
    std::vector<std::uint32_t> targets;
};

using RegisterTracks = std::array<RegisterTrack, 32>;

// jump_tables must be empty; it receives the tables in ascending address order.
// False when a stack offset cannot be tracked or a table has no target.
bool analyze_function(const Context& context, const FunctionEntry& function, std::span<const Instruction> instructions,
                      std::vector<JumpTable>& jump_tables);

// One step of the pass; false only for an unusable stack offset.
bool analyze_instruction(const Instruction& instruction, std::vector<JumpTable>& jump_tables, RegisterTracks& registers,
                         std::vector<RegisterTrack>& stack_slots);

} // namespace N64Zarn
