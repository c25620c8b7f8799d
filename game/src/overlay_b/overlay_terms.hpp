#pragma once

// The small terms the match overlay's routines are written in: bit tests
// and bits set and cleared in guest memory, halves read as signed values and
// stored from words, floats added to and compared with guest doubles, signed
// values widened to the words the guest passes, a routine's yes, the random
// pool's draws and chances, the angle routines and the floor distance, an
// actor's fields, and the option words the menus hand over.

#include "game/functions.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "zarn/guest.hpp"

namespace game::overlay_terms {

using guest::s16;
using guest::s32;
using guest::u16;
using guest::u32;
using guest::u8;

GUEST_INLINE bool any(u32 value, u32 bits) {
    return (value & bits) != 0;
}
GUEST_INLINE bool all(u32 value, u32 bits) {
    return (value & bits) == bits;
}

// Bits set in a half and in a byte of guest memory.
GUEST_INLINE void or_half(u8* rdram, u32 at, u16 bits) {
    guest::write_u16(rdram, at, static_cast<u16>(guest::read_u16(rdram, at) | bits));
}
GUEST_INLINE void or_byte(u8* rdram, u32 at, u8 bits) {
    guest::write_u8(rdram, at, static_cast<u8>(guest::read_u8(rdram, at) | bits));
}
GUEST_INLINE void clear_half(u8* rdram, u32 at, u16 bits) {
    guest::write_u16(rdram, at, static_cast<u16>(guest::read_u16(rdram, at) & ~bits));
}

// A float's size by a compare and a negate: -0.0 stays -0.0.
GUEST_INLINE float absolute(float v) {
    return v < 0.0f ? -v : v;
}
// A float added to one in guest memory, and a float against a guest double.
GUEST_INLINE void add_f32(u8* rdram, u32 at, float v) {
    guest::write_f32(rdram, at, guest::read_f32(rdram, at) + v);
}
GUEST_INLINE bool above(const u8* rdram, float value, u32 limit) {
    return static_cast<double>(value) > guest::read_f64(rdram, limit);
}
GUEST_INLINE bool below(const u8* rdram, float value, u32 limit) {
    return static_cast<double>(value) < guest::read_f64(rdram, limit);
}

// A routine's yes: callers read only the low byte of v0.
GUEST_INLINE bool triggered(u32 v0) {
    return (v0 & 0xFF) != 0;
}

// A signed value as a register or a guest word holds it: sign-extended.
GUEST_INLINE u32 widened(s32 v) {
    return static_cast<u32>(v);
}

// A half read as a signed value, and a half stored from the low 16 bits of a word.
GUEST_INLINE s16 half(const u8* rdram, u32 address) {
    return guest::read_s16(rdram, address);
}
GUEST_INLINE void set_half(u8* rdram, u32 address, s32 value) {
    guest::write_u16(rdram, address, static_cast<u16>(value));
}

// One draw of the shared random pool, 0..999.
GUEST_INLINE s16 draw(u8* rdram, guest_context* ctx) {
    return static_cast<s16>(guest::call(rdram, ctx, func_8013B484));
}
// A chance in thousandths, taken as s16: 0 fails without a draw.
GUEST_INLINE bool chance(u8* rdram, guest_context* ctx, s32 thousandths) {
    return (guest::call(rdram, ctx, func_8013B4D4, {widened(static_cast<s16>(thousandths))}) & 0xFF) != 0;
}
// A random index below n: the remainder of a draw 0..999.
GUEST_INLINE s32 random_below(u8* rdram, guest_context* ctx, s32 n) {
    return guest::rem_s32(static_cast<s32>(guest::call(rdram, ctx, func_8013B484)), n);
}

// The overlay's angle routines: the sum wrapped into -2048..2047, the
// difference wrapped into -2048..2048, and the magnitudes of an angle and of
// a float.
GUEST_INLINE s32 angle_sum(u8* rdram, guest_context* ctx, s32 a, s32 b) {
    return static_cast<s32>(guest::call(rdram, ctx, func_80139EB0, {static_cast<u32>(a), static_cast<u32>(b)}));
}
GUEST_INLINE s32 angle_difference(u8* rdram, guest_context* ctx, s32 a, s32 b) {
    return static_cast<s32>(guest::call(rdram, ctx, func_80139F9C, {static_cast<u32>(a), static_cast<u32>(b)}));
}
GUEST_INLINE s32 magnitude(u8* rdram, guest_context* ctx, s32 a) {
    return static_cast<s32>(guest::call(rdram, ctx, func_80139E50, {static_cast<u32>(a)}));
}
GUEST_INLINE float magnitude(u8* rdram, guest_context* ctx, float x) {
    return guest::call_f32(rdram, ctx, func_80139E64, x);
}

// The floor distance between two points.
GUEST_INLINE float floor_distance(u8* rdram, guest_context* ctx, u32 from, u32 to) {
    guest::call(rdram, ctx, func_8013A1A8, {from, to, 0});
    return guest::reg_f32(ctx, 0);
}

// Actor x's own slot 0..3 as its record holds it (signed), and as the guest
// passes it in a register (sign-extended).
GUEST_INLINE s32 index_of(const u8* rdram, u32 x) {
    return guest::read_s8(rdram, x + actor_record::index);
}
GUEST_INLINE u32 index_arg(const u8* rdram, u32 x) {
    return widened(index_of(rdram, x));
}

// Actor x's state, its sub-step (and the next one, and a state entered), the
// frames left of its animation and the animation's id, facing, pair step bits, second status word, a word of its
// profile and the flags of its action record.
GUEST_INLINE s16 state_of(const u8* rdram, u32 x) {
    return guest::read_s16(rdram, x + actor_record::state_id);
}
GUEST_INLINE s16 sub_step(const u8* rdram, u32 x) {
    return guest::read_s16(rdram, x + actor_record::sub_step);
}
GUEST_INLINE void set_sub_step(u8* rdram, u32 x, s16 step) {
    guest::write_u16(rdram, x + actor_record::sub_step, static_cast<u16>(step));
}
// Actor x goes on to its next sub-step.
GUEST_INLINE void advance(u8* rdram, u32 x) {
    set_sub_step(rdram, x, static_cast<s16>(sub_step(rdram, x) + 1));
}
// Actor x enters a state, which runs again in this frame.
GUEST_INLINE void enter(u8* rdram, guest_context* ctx, u32 x, s32 state) {
    guest::call(rdram, ctx, func_800F4F50, {x, static_cast<u32>(state)});
}
GUEST_INLINE s16 frames_left(const u8* rdram, u32 x) {
    return guest::read_s16(rdram, x + actor_record::animation_frames_left);
}
GUEST_INLINE s32 animation_of(const u8* rdram, u32 x) {
    return guest::read_s16(rdram, x + actor_record::animation_id);
}
GUEST_INLINE s32 facing_of(const u8* rdram, u32 x) {
    return guest::read_s32(rdram, x + actor_record::facing);
}
GUEST_INLINE u16 steps_of(const u8* rdram, u32 x) {
    return guest::read_u16(rdram, x + actor_record::pair_step_bits);
}
GUEST_INLINE void set_steps(u8* rdram, u32 x, u16 bits) {
    or_half(rdram, x + actor_record::pair_step_bits, bits);
}
GUEST_INLINE u32 status_b(const u8* rdram, u32 x) {
    return guest::read_u32(rdram, x + actor_record::status_bits_b);
}
GUEST_INLINE void set_status_b(u8* rdram, u32 x, u32 bits) {
    guest::write_u32(rdram, x + actor_record::status_bits_b, bits);
}
GUEST_INLINE u32 profile_word(const u8* rdram, u32 x, u32 offset) {
    return guest::read_u32(rdram, guest::read_u32(rdram, x + actor_record::profile_record) + offset);
}
GUEST_INLINE u32 action_bits(const u8* rdram, u32 x) {
    return guest::read_u32(rdram,
                           guest::read_u32(rdram, x + actor_record::action_record) + action_records::action_bits);
}
// Actor x's state flags.
GUEST_INLINE u16 flags_of(const u8* rdram, u32 x) {
    return guest::read_u16(rdram, x + actor_record::state_flags);
}

// The option words the menus hand over: the match's mode and its rules.
GUEST_INLINE u32 mode_options(const u8* rdram) {
    return guest::read_u32(rdram, overlay_b_setup_words::match_option);
}
GUEST_INLINE u32 play_options(const u8* rdram) {
    return guest::read_u32(rdram, overlay_b_setup_words::rule_flags);
}

} // namespace game::overlay_terms
