#pragma once

// The wrap rules of the overlay's angles, shared by the angle routines and
// the geometry that applies them inline.

#include "game/overlay_b/helpers/angles.hpp"
#include "zarn/guest.hpp"

namespace game::angles {

// The low 12 bits of a 32-bit sum read as signed: -2048..2047.
GUEST_INLINE guest::s32 wrap_sum(guest::u32 s) {
    return static_cast<guest::s32>((s & 0x800u) != 0 ? (s | ~0xFFFu) : (s & 0x7FFu));
}

// A 32-bit difference with one correction by a turn: -2048..2048 for angles of one turn.
GUEST_INLINE guest::s32 wrap_difference(guest::u32 d) {
    const auto s = static_cast<guest::s32>(d);
    if (s > half_turn) {
        return static_cast<guest::s32>(guest::sub_u32(d, static_cast<guest::u32>(full_turn)));
    }
    if (s < -half_turn) {
        return static_cast<guest::s32>(guest::add_u32(d, static_cast<guest::u32>(full_turn)));
    }
    return s;
}

// The magnitude of a word; the most negative one stays as it is.
GUEST_INLINE guest::s32 magnitude(guest::s32 v) {
    return v < 0 ? static_cast<guest::s32>(guest::sub_u32(0, static_cast<guest::u32>(v))) : v;
}

// The sector of an angle: eighth 0 is -256..255, quarter 0 is -512..511. The
// offset sum wraps and the quotient rounds toward zero, so below one turn
// under zero the boundaries move by a unit.
GUEST_INLINE guest::u32 eighth_of(guest::u32 angle) {
    const auto shifted = static_cast<guest::s32>(guest::add_u32(angle, static_cast<guest::u32>(eighth_offset)));
    return static_cast<guest::u32>(guest::quot_s32(shifted, eighth_width)) & 7u;
}
GUEST_INLINE guest::u32 quarter_of(guest::u32 angle) {
    const auto shifted = static_cast<guest::s32>(guest::add_u32(angle, static_cast<guest::u32>(quarter_offset)));
    return static_cast<guest::u32>(guest::quot_s32(shifted, quarter_width)) & 3u;
}

} // namespace game::angles
