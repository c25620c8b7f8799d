#pragma once

// What the standing actor's checks and the turn bodies after them share: the
// frame's two actors and input, entering a state or a pair, the pair gates
// on the two actors' layers, the distance test and the hold pair 73/74.

#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/guest_calls.hpp"

#include "overlay_terms.hpp"
#include "zarn/guest.hpp"

namespace game::standing_check_steps {

using namespace guest;
using game::overlay_terms::enter;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;

inline constexpr u16 shared_layers = 0x0028; // state_flags
inline constexpr u16 layer_a = 0x0008;
inline constexpr u16 layer_b = 0x0010;
inline constexpr u16 layer_c = 0x0020;
inline constexpr u16 side_plane = 0x0080;
inline constexpr u16 standing_up = 0x0200;
inline constexpr u16 held_down = 0x0001;

// One frame of a check: the frame context, its current actor C and linked actor L.
struct CheckFrame {
    u8* rdram;
    guest_context* ctx;
    u32 context, c, l;

    u16 held() const { return read_u16(rdram, context + frame::buttons_a); }
    u16 pressed() const { return read_u16(rdram, context + frame::buttons_b); }
    bool stick() const { return read_s16(rdram, context + frame::stick_active) != 0; }
    s32 linked_angle() const { return read_s32(rdram, context + frame::linked_angle); }
    double linked_distance() const { return static_cast<double>(read_f32(rdram, context + frame::linked_distance)); }
    u16 flags(u32 a) const { return read_u16(rdram, a + actor::state_flags); }
    bool has(u32 a, u32 field, u16 bits) const { return (read_u16(rdram, a + field) & bits) != 0; }
    bool has_byte(u32 a, u32 field, u8 bits) const { return (read_u8(rdram, a + field) & bits) != 0; }
    void set(u32 a, u32 field, u16 bits) const {
        write_u16(rdram, a + field, static_cast<u16>(read_u16(rdram, a + field) | bits));
    }
    void clear(u32 a, u32 field, u16 bits) const {
        write_u16(rdram, a + field, static_cast<u16>(read_u16(rdram, a + field) & ~bits));
    }
    s16 state(u32 a) const { return read_s16(rdram, a + actor::state_id); }
    s16 step() const { return read_s16(rdram, c + actor::sub_step); }
    void go(s16 s) const { write_u16(rdram, c + actor::sub_step, static_cast<u16>(s)); }

    void pair(s32 own, s32 partner) const {
        call(rdram, ctx, func_800F5138, {c, static_cast<u32>(own), l, static_cast<u32>(partner)});
    }
    // Lets go of a held world object before C moves on.
    void drop() const { call(rdram, ctx, func_8014BC98, {c}); }
    // Both actors on a shared layer.
    bool shared() const { return (flags(c) & flags(l) & shared_layers) != 0; }
    bool shared_a() const { return (flags(c) & flags(l) & layer_a) != 0; }
    // The shared layer with L standing and not held down.
    bool standing_partner() const { return shared() && (flags(l) & standing_up) != 0 && (flags(l) & held_down) == 0; }
    // The distance test of L from C within range plus L's size; the
    // direction through `direction` when it is not 0.
    bool within(float range, u32 direction = 0, u32 body = 0) const {
        return call(rdram, ctx, func_800F54F0, {c, l, game::guest_calls::bits(range), direction, body}) == 1;
    }
    s32 difference(s32 x, s32 y) const {
        return static_cast<s32>(call(rdram, ctx, func_80139F9C, {static_cast<u32>(x), static_cast<u32>(y)}));
    }
    s32 apart(s32 x, s32 y) const {
        return static_cast<s32>(call(rdram, ctx, func_80139E50, {static_cast<u32>(difference(x, y))}));
    }
    s32 facing(u32 a) const { return read_s32(rdram, a + actor::facing); }
    u32 profile_bits(u32 a, u32 field) const {
        return read_u32(rdram, read_u32(rdram, a + actor::profile_record) + field);
    }
};

GUEST_INLINE CheckFrame check_frame(u8* rdram, guest_context* ctx, u32 context) {
    return {rdram, ctx, context, read_u32(rdram, context + frame::current_actor),
            read_u32(rdram, context + frame::linked_actor)};
}

inline constexpr float pair_range = 100.0f;
inline constexpr u16 hold_bit = 0x8000;
inline constexpr u16 strong_bit = 0x4000;
inline constexpr u16 grab_bit = 0x0002;
inline constexpr u16 direction_bits = 0x0F00;

// The hold pair's test on input bits b; b loses bit 0x8000 for an actor
// with actor_flags 0x01.
GUEST_INLINE bool hold_pair_allowed(const CheckFrame& f, u16& b) {
    if ((b & hold_bit) == 0 && ((b & grab_bit) == 0 || (b & direction_bits) == 0)) {
        return false;
    }
    if (!f.standing_partner() || !f.within(pair_range)) {
        return false;
    }
    if ((read_u8(f.rdram, f.c + actor::actor_flags) & 0x01) != 0) {
        if ((b & grab_bit) == 0) {
            return false;
        }
        b = static_cast<u16>(b & 0x7FFF);
    }
    return true;
}

// Starts the hold pair 73/74 with the reply bits of input b.
GUEST_INLINE void start_hold_pair(const CheckFrame& f, u16 b) {
    f.clear(f.c, actor::motion_flags, 0x0008);
    f.pair(73, 74);
    u8 reply = (b & hold_bit) == 0 ? 0x20 : 0;
    if ((b & hold_bit) != 0 && (b & strong_bit) != 0 && f.has_byte(f.c, actor::meter_flags, 0x04)) {
        reply = static_cast<u8>(reply | 0x10);
    }
    write_u8(f.rdram, f.c + actor::hold_reply_bits, reply);
}

} // namespace game::standing_check_steps
