#pragma once

// What the movement body, its response decision and choices, and the short
// reaction, countdown and side-run bodies share: the current actor and its
// link from the block the body is given, the block's input, entering a
// state, the fall back into state 3, the control code and the chance tests.

#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "zarn/guest.hpp"

#include "handler_steps.hpp"
#include "overlay_terms.hpp"

namespace game::movement_steps {

using guest::s16;
using guest::s32;
using guest::u16;
using guest::u32;
using guest::u8;
using namespace game::handler_steps;
using overlay_terms::chance;
namespace actor = game::actor_record;
namespace fc = game::actor_frame_context;

// A body's block, its current actor A and linked actor L.
struct Body {
    u32 context, a, l;
};
GUEST_INLINE Body body_of(const u8* rdram, u32 context) {
    return {context, guest::read_u32(rdram, context + fc::current_actor),
            guest::read_u32(rdram, context + fc::linked_actor)};
}
GUEST_INLINE u16 held_of(const u8* rdram, const Body& b) {
    return guest::read_u16(rdram, b.context + fc::buttons_a);
}
GUEST_INLINE u16 pressed_of(const u8* rdram, const Body& b) {
    return guest::read_u16(rdram, b.context + fc::buttons_b);
}
GUEST_INLINE s16 stick_of(const u8* rdram, const Body& b) {
    return guest::read_s16(rdram, b.context + fc::stick_active);
}
GUEST_INLINE u16 flags(const u8* rdram, u32 a, u32 field) {
    return guest::read_u16(rdram, a + field);
}
GUEST_INLINE void put_flags(u8* rdram, u32 a, u32 field, u16 value) {
    guest::write_u16(rdram, a + field, value);
}
GUEST_INLINE s32 word(const u8* rdram, u32 a, u32 field) {
    return guest::read_s32(rdram, a + field);
}
GUEST_INLINE void put_word(u8* rdram, u32 a, u32 field, s32 value) {
    guest::write_u32(rdram, a + field, static_cast<u32>(value));
}
GUEST_INLINE s16 side_of(const u8* rdram, u32 a) {
    return guest::read_s16(rdram, a + actor::target_quarter);
}
GUEST_INLINE u32 side_entry(s16 side, u32 table, u32 size) {
    return table + size * static_cast<u32>(static_cast<s32>(side));
}
// The enter-state forms: runs again this frame, runs next frame, unpairs.
GUEST_INLINE void enter_next(u8* rdram, guest_context* ctx, u32 a, u32 s) {
    guest::call(rdram, ctx, func_800F4EC0, {a, s});
}
GUEST_INLINE void enter_unpaired(u8* rdram, guest_context* ctx, u32 a, u32 s) {
    guest::call(rdram, ctx, func_800F4FE0, {a, s});
}
// State 3 at its sub-step 3.
GUEST_INLINE void fall_back(u8* rdram, guest_context* ctx, u32 a) {
    enter(rdram, ctx, a, 3);
    set_sub_step(rdram, a, 3);
}
GUEST_INLINE void close_entry(u8* rdram, guest_context* ctx, u32 a) {
    guest::call(rdram, ctx, func_8014BC98, {a});
}
GUEST_INLINE bool code(u8* rdram, guest_context* ctx, const Body& b, u32 c) {
    return (guest::call(rdram, ctx, func_8013B5B0, {b.context, c}) & 0xFF) != 0;
}
GUEST_INLINE bool class_chance(u8* rdram, guest_context* ctx, u32 a, u32 cls) {
    return (guest::call(rdram, ctx, func_80120BA0, {a, 0, cls}) & 0xFF) != 0;
}
GUEST_INLINE void add_velocity(u8* rdram, guest_context* ctx, u32 a) {
    guest::call(rdram, ctx, func_8013D9B0, {a, a + actor::velocity});
}
GUEST_INLINE u32 situation(u8* rdram, guest_context* ctx, u32 a, float scale, u32 mask) {
    return guest::call(rdram, ctx, func_80139250, {a, guest::bit_cast<u32>(scale), 0, mask});
}
// The velocity set along angle w at the actor's speed for mode 2.
GUEST_INLINE void velocity_along(u8* rdram, guest_context* ctx, u32 a, s32 w) {
    guest::call(rdram, ctx, func_8013DB00, {a, 0, 2});
    const u32 speed = guest::fpr_bits(ctx, 0);
    guest::call(rdram, ctx, func_8013A0D8, {widened(w), speed, a + actor::velocity});
}
GUEST_INLINE s32 table_word(const u8* rdram, u32 table, s16 side) {
    return guest::read_s32(rdram, side_entry(side, table, 4));
}
// The countdown half from the timer of mode m.
GUEST_INLINE void set_countdown(u8* rdram, guest_context* ctx, u32 a, u32 m) {
    set_half(rdram, a + actor::recovery_count, static_cast<s16>(guest::call(rdram, ctx, func_8012062C, {a, 0, m})));
}

} // namespace game::movement_steps
