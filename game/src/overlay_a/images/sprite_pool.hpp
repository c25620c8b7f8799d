#pragma once

// What the sprite pool and the items that throw its sprites share: halfword
// fields stored from 32-bit values, and local matrices built from angles.

#include "game/functions.hpp"
#include "game/guest_calls.hpp"
#include "zarn/guest.hpp"

namespace game::sprite_pool {

using namespace guest;

GUEST_INLINE void store_s16(u8* rdram, u32 address, s32 value) {
    write_u16(rdram, address, static_cast<u16>(value));
}

// Matrix m from three angles in degrees, a scale and a translation.
GUEST_INLINE void build_matrix(u8* rdram, guest_context* ctx, u32 m, float ax, float ay, float az, float scale,
                               float tx, float ty, float tz) {
    using guest_calls::bits;
    call(rdram, ctx, func_80030EC0, {m, bits(ax), bits(ay), bits(az), bits(scale), bits(tx), bits(ty), bits(tz)});
}

} // namespace game::sprite_pool
