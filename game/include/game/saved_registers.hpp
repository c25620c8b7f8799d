#pragma once

// Registers a routine keeps in its guest stack frame, one word each in the
// order given: its prologue stores them and its epilogue reloads them.

#include "zarn/guest.hpp"

#include <cstddef>

namespace game {

template <std::size_t N>
GUEST_INLINE void save_registers(std::uint8_t* rdram, const guest_context* ctx, std::uint32_t address,
                                 const unsigned (&regs)[N]) {
    for (unsigned r : regs) {
        guest::write_u32(rdram, address, guest::reg_u32(ctx, r));
        address += 4;
    }
}

template <std::size_t N>
GUEST_INLINE void restore_registers(const std::uint8_t* rdram, guest_context* ctx, std::uint32_t address,
                                    const unsigned (&regs)[N]) {
    for (unsigned r : regs) {
        guest::set_reg(ctx, r, guest::read_u32(rdram, address));
        address += 4;
    }
}

} // namespace game
