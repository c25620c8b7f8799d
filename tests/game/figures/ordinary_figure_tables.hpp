#pragma once

// The game tables the ordinary figure builder reads, laid out so that every
// entry an edit record may select leads to lists of zeros: the builder runs
// over them without finding a model, texture or reference to copy.

#include "guest_machine.hpp"

#include "game/figures/figures.hpp"

#include <cstdint>

namespace figure_tables {

using u32 = std::uint32_t;

struct Table {
    u32 address;
    u32 entries;
    u32 target; // 0, the zero block, or one of the two pointer blocks
};

// Where the blocks go, given by the caller: zeros, words pointing at the zero
// block, words pointing at the first pointer block.
struct Blocks {
    u32 zero;
    u32 pointer;
    u32 pointer_2;
};

inline void put(zarn::test::GuestMachine& m, const Blocks& at) {
    const Table tables[] = {
        {0x80044020, 8, at.zero},
        {0x80044040, 8, at.zero},
        {0x80044060, 8, at.zero},
        {0x80044D04, 87, at.pointer},
        {game::figures::edit_style_table, 87, at.zero},
        {0x80045004, 58, at.pointer},
        {0x80045914, 58, at.zero},
        {0x80045B64, 21, 0},
        {0x80045BB8, 21, 0},
        {0x80045CAC, 7, at.pointer},
        {0x80045CC8, 7, at.zero},
        {0x80045CF8, 6, at.zero},
        {0x80047060, 27, 0},
        {0x80045D28, 7, at.zero},
        {0x80045D8C, 19, at.zero},
        {0x80045EE8, 32, at.zero},
        {0x80045F68, 32, at.zero},
        {0x80046750, 16, at.zero},
        {0x80046644, 5, at.zero},
        {0x80046688, 5, at.zero},
        {0x80046600, 5, at.zero},
        {0x800466BC, 5, at.zero},
        {0x80046510, 1, at.pointer_2},
        {0x80046AA8, 12, at.zero},
        {0x80046C88, 12, at.zero},
        {0x800468C8, 12, at.zero},
        {0x80044068, 1, at.zero},
    };
    for (u32 i = 0; i < 0x400; i += 4) {
        m.put_u32(at.pointer + i, at.zero);
        m.put_u32(at.pointer_2 + i, at.pointer);
    }
    for (const Table& t : tables) {
        for (u32 i = 0; i < t.entries; i++) {
            m.put_u32(t.address + 4 * i, t.target);
        }
    }
}

} // namespace figure_tables
