#pragma once

// The guest stack frame of a routine whose end other entries reach: opened by
// its prologue with the registers it keeps, closed by whichever entry ends it.

#include "game/saved_registers.hpp"
#include "zarn/guest.hpp"

#include <cstddef>

namespace game {

template <std::size_t N>
GUEST_INLINE guest::u32 open_frame(guest::u8* rdram, guest_context* ctx, guest::u32 size, guest::u32 saved_at,
                                   const unsigned (&regs)[N]) {
    const guest::u32 frame = guest::reg_u32(ctx, guest::sp) - size;
    guest::set_reg(ctx, guest::sp, frame);
    save_registers(rdram, ctx, frame + saved_at, regs);
    return frame;
}

template <std::size_t N>
GUEST_INLINE void close_frame(const guest::u8* rdram, guest_context* ctx, guest::u32 size, guest::u32 saved_at,
                              const unsigned (&regs)[N]) {
    const guest::u32 frame = guest::reg_u32(ctx, guest::sp);
    restore_registers(rdram, ctx, frame + saved_at, regs);
    guest::set_reg(ctx, guest::sp, frame + size);
}

} // namespace game
