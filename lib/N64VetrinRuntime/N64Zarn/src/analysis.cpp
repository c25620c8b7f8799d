#include "n64zarn/analysis.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cstdio>

namespace N64Zarn {
namespace {

constexpr std::uint8_t reg_zero = 0;
constexpr std::uint8_t reg_sp = 29;
constexpr std::uint8_t reg_ra = 31;

// The stack word a lw or sw at sp plus the immediate reaches, grown on demand;
// null (after a message) for an offset that cannot be tracked.
RegisterTrack* stack_slot(const Instruction& instruction, const char* access, std::vector<RegisterTrack>& slots) {
    auto offset = static_cast<std::int16_t>(instruction.immediate());
    if (offset % 4 != 0) {
        fmt::print(stderr, "Invalid alignment on offset for {}: {}\n", access, offset);
        return nullptr;
    }
    if (offset < 0) {
        fmt::print(stderr, "Negative offset for {}: {}\n", access, offset);
        return nullptr;
    }
    std::size_t slot = static_cast<std::size_t>(offset) / 4;
    if (slots.size() <= slot) {
        slots.resize(slot + 1);
    }
    return &slots[slot];
}

void analyze_load(const Instruction& instruction, RegisterTracks& registers) {
    const RegisterTrack base = registers[instruction.rs()];
    RegisterTrack& target = registers[instruction.rt()];
    auto offset = static_cast<std::int16_t>(instruction.immediate());
    bool known = base.has_hi && base.has_index && (offset == 0 || !base.has_lo_addend);
    if (!known) {
        target = {};
        return;
    }
    std::uint32_t address = offset == 0 ? base.hi_value + static_cast<std::uint32_t>(base.lo_addend)
                                        : base.hi_value + static_cast<std::uint32_t>(std::int32_t{offset});
    target = {};
    target.loaded_from = address;
    target.load_vram = instruction.vram;
    target.load_index_reg = base.index_reg;
    target.load_add_vram = base.add_vram;
    target.holds_table_entry = true;
}

void analyze_addu(const Instruction& instruction, RegisterTracks& registers) {
    const std::uint8_t rs = instruction.rs();
    const std::uint8_t rt = instruction.rt();
    RegisterTrack& target = registers[instruction.rd()];
    if (registers[rs].has_hi != registers[rt].has_hi) {
        bool source_is_rs = registers[rs].has_hi;
        RegisterTrack result = registers[source_is_rs ? rs : rt];
        result.add_vram = instruction.vram;
        result.index_reg = source_is_rs ? rt : rs;
        result.has_index = true;
        target = result;
    } else if (rs == reg_zero) {
        target = registers[rt];
    } else if (rt == reg_zero) {
        target = registers[rs];
    } else {
        target = {};
    }
}

} // namespace

bool analyze_instruction(const Instruction& instruction, std::vector<JumpTable>& jump_tables, RegisterTracks& registers,
                         std::vector<RegisterTrack>& stack_slots) {
    const std::uint8_t rs = instruction.rs();
    const std::uint8_t rt = instruction.rt();
    const std::uint8_t rd = instruction.rd();
    switch (instruction.id) {
    case InstructionId::Addiu: {
        RegisterTrack result = registers[rs];
        if (!result.has_lo_addend) {
            result.lo_addend = static_cast<std::int16_t>(instruction.immediate());
            result.has_lo_addend = true;
        } else {
            result = {}; // a second addend ends the tracking
        }
        registers[rt] = result;
        break;
    }
    case InstructionId::Lui:
        registers[rt] = {};
        registers[rt].hi_value = std::uint32_t{instruction.immediate()} << 16;
        registers[rt].has_hi = true;
        break;
    case InstructionId::Lw:
        if (rs == reg_sp) {
            RegisterTrack* slot = stack_slot(instruction, "lw from stack", stack_slots);
            if (slot == nullptr) {
                return false;
            }
            registers[rt] = *slot;
        } else {
            analyze_load(instruction, registers);
        }
        break;
    case InstructionId::Sw:
        if (rs == reg_sp) {
            RegisterTrack* slot = stack_slot(instruction, "sw to stack", stack_slots);
            if (slot == nullptr) {
                return false;
            }
            *slot = registers[rt];
        }
        break;
    case InstructionId::Jr:
        if (rs != reg_ra && registers[rs].holds_table_entry) {
            const RegisterTrack& entry = registers[rs];
            JumpTable table;
            table.table_vram = entry.loaded_from;
            table.index_reg = entry.load_index_reg;
            table.load_vram = entry.load_vram;
            table.add_vram = entry.load_add_vram;
            table.jump_vram = instruction.vram;
            jump_tables.push_back(std::move(table));
        }
        break;
    case InstructionId::Addu: analyze_addu(instruction, registers); break;
    case InstructionId::Or:
    case InstructionId::Daddu:
        if (rs == reg_zero) {
            registers[rd] = registers[rt];
        } else if (rt == reg_zero) {
            registers[rd] = registers[rs];
        } else {
            registers[rd] = {};
        }
        break;
    default:
        if (instruction.writes_rd()) {
            registers[rd] = {};
        }
        if (instruction.writes_rt()) {
            registers[rt] = {};
        }
        break;
    }
    return true;
}

bool analyze_function(const Context& context, const FunctionEntry& function, std::span<const Instruction> instructions,
                      std::vector<JumpTable>& jump_tables) {
    RegisterTracks registers{};
    std::vector<RegisterTrack> stack_slots;
    for (const Instruction& instruction : instructions) {
        if (!analyze_instruction(instruction, jump_tables, registers, stack_slots)) {
            return false;
        }
    }

    // Stable: tables at one address stay in the order of their jumps.
    std::stable_sort(jump_tables.begin(), jump_tables.end(),
                     [](const JumpTable& a, const JumpTable& b) { return a.table_vram < b.table_vram; });

    const std::uint64_t code_start = function.vram;
    const std::uint64_t code_end = code_start + 4 * std::uint64_t{function.words.size()};
    for (std::size_t t = 0; t < jump_tables.size(); t++) {
        JumpTable& table = jump_tables[t];
        const std::uint64_t bound = t + 1 < jump_tables.size() ? jump_tables[t + 1].table_vram : 0xFFFFFFFFu;
        table.table_rom = function.rom + table.table_vram - function.vram;
        table.section_index = function.section_index;
        // Entries run until the next table, a word that is no address in this
        // function, or the end of the code image.
        for (std::uint64_t address = table.table_vram; address < bound; address += 4) {
            std::uint32_t offset = function.rom + static_cast<std::uint32_t>(address) - function.vram;
            if (std::uint64_t{offset} + 4 > context.rom.size()) {
                break;
            }
            std::uint32_t target = read_big_endian(context.rom.data() + offset);
            if (target < code_start || target >= code_end) {
                break;
            }
            table.targets.push_back(target);
        }
        if (table.targets.empty()) {
            fmt::print("Failed to determine size of jump table at 0x{:08X} for instruction at 0x{:08X}\n",
                       table.table_vram, table.jump_vram);
            return false;
        }
    }
    return true;
}

} // namespace N64Zarn
