// The option mode's state bodies: a turn with its answer, a hand-over from
// the partner at the side of the square, and a timed move; the hand-over
// helper that makes the actor the partner's successor.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"

#include "../overlay_terms.hpp"
#include "../pair_steps.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::pair_steps;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace codes = game::direction_codes;
using game::overlay_terms::or_byte;

namespace {

constexpr s16 standing_state = 1;
constexpr s16 option_state = 10;
constexpr s16 option_sub_step = 3;
constexpr s16 closing_animation = 5925;

// The second link of A (the record before the table for -1, as the game addresses it).
GUEST_INLINE u32 partner_of(const u8* rdram, u32 a) {
    return actor::linked(read_s8(rdram, a + actor::second_link_index));
}
// True for the large turn: the way to A's target quarter is 1024 or more.
bool large_turn(const PairFrame& p) {
    const s32 q = read_s16(p.rdram, p.a + actor::target_quarter);
    const u32 d = call(
        p.rdram, p.ctx, func_80139F9C,
        {read_u32(p.rdram, codes::quarter_angles_d + static_cast<u32>(4 * q)), read_u32(p.rdram, p.a + actor::facing)});
    return static_cast<s32>(call(p.rdram, p.ctx, func_80139E50, {d})) >= 1024;
}
// The end of the two turning bodies: state 10 at its sub-step 3.
void to_option_state(const PairFrame& p, u32 mode) {
    p.plays(p.a, closing_animation, mode);
    enter(p.rdram, p.ctx, p.a, option_state);
    p.go(option_sub_step);
}

} // namespace

// The option turn: the start animation, then the turn toward the target
// quarter with the answer button counted.
void func_80143BD4(u8* rdram, guest_context* ctx) {
    const PairFrame p = pair_frame(rdram, ctx);
    const u32 a = p.a;
    call(rdram, ctx, func_80143488, {a});
    const u16 pressed = read_u16(rdram, p.context + frame::buttons_b);
    switch (p.step()) {
    case 0:
        p.plays(a, (read_u16(rdram, partner_of(rdram, a) + actor::state_flags) & 0x0200) != 0 ? 6594 : 6593, 2);
        advance(p.rdram, p.a);
        return;
    case 1: {
        const u8 hold = read_u8(rdram, a + actor::hold_flags);
        if ((pressed & 0x08) != 0 && (hold & 0x03) != 0 && (hold & 0x20) == 0) {
            enter(p.rdram, p.ctx, p.a, standing_state);
        } else {
            call(rdram, ctx, func_8013B5B0, {p.context, 0});
        }
        return;
    }
    case 2:
        p.plays(a, large_turn(p) ? 6596 : 6595, 1);
        advance(p.rdram, p.a);
        return;
    case 3:
        write_u16(rdram, a + actor::state_flags, static_cast<u16>(read_u16(rdram, a + actor::state_flags) | 0x0040));
        write_u16(rdram, a + actor::move_frames, static_cast<u16>(read_s16(rdram, a + actor::move_frames) + 1));
        if ((pressed & 0x10) != 0) {
            or_byte(rdram, a + actor::response_bits, 0x02);
        }
        if (p.playing()) {
            return;
        }
        to_option_state(p, 1);
        return;
    default: return;
    }
}

// The hand-over at the side of the square: the actor steps in for its partner.
void func_80143D9C(u8* rdram, guest_context* ctx) {
    const PairFrame p = pair_frame(rdram, ctx);
    const u32 a = p.a;
    switch (p.step()) {
    case 0: {
        call(rdram, ctx, func_800F571C, {a, a + actor::position});
        const s32 q = read_s16(rdram, a + actor::direction_quarter);
        write_u32(rdram, a + actor::facing, read_u32(rdram, codes::quarter_angles_b + static_cast<u32>(4 * q)));
        p.plays(a, 6597, 2);
        call(rdram, ctx, func_8014BC98, {a});
        advance(p.rdram, p.a);
        return;
    }
    case 1:
        if ((call(rdram, ctx, func_8013B5B0, {p.context, 0}) & 0xFF) != 0) {
            call(rdram, ctx, func_80143FE4, {a});
        }
        return;
    case 2:
        p.plays(a, large_turn(p) ? 6601 : 6600, 2);
        call(rdram, ctx, func_8014BC98, {a});
        advance(p.rdram, p.a);
        return;
    case 3:
        if (read_s16(rdram, a + actor::animation_frames_left) > 0) {
            return;
        }
        call(rdram, ctx, func_80143FE4, {a});
        to_option_state(p, 2);
        write_u16(rdram, a + actor::move_frames, 0);
        return;
    default: return;
    }
}

// The option mode's timed move toward the partner, twice.
void func_80143F00(u8* rdram, guest_context* ctx) {
    const PairFrame p = pair_frame(rdram, ctx);
    const u32 a = p.a;
    switch (p.step()) {
    case 0:
    case 2:
        p.plays(a, 6598, 2);
        call(rdram, ctx, func_80140570, {a, partner_of(rdram, a), 0});
        call(rdram, ctx, func_8014BC98, {a});
        advance(p.rdram, p.a);
        return;
    case 1:
    case 3:
        call(rdram, ctx, func_8014156C, {a, 0});
        call(rdram, ctx, func_8013B5B0, {p.context, 0});
        return;
    default: return;
    }
}

// Actor a0 takes over from its partner: the flags move to it, its gauge is
// the new reference, and it links to the other side's actors.
void func_80143FE4(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 p = partner_of(rdram, a);
    or_byte(rdram, a + actor::actor_flags, 0x08);
    write_u8(rdram, p + actor::actor_flags, static_cast<u8>(read_u8(rdram, p + actor::actor_flags) & 0xF7));
    or_byte(rdram, p + actor::mark_bits, 0x04);
    write_u16(rdram, a + actor::option_frames, 0);
    write_u16(rdram, a + actor::gauge_snapshot, read_u16(rdram, a + actor::gauge));
    if (((read_u8(rdram, a + actor::actor_flags) ^ read_u8(rdram, p + actor::actor_flags)) & 0x04) != 0) {
        write_u8(rdram, a + actor::actor_flags, static_cast<u8>(read_u8(rdram, a + actor::actor_flags) & ~0x04));
        or_byte(rdram, p + actor::actor_flags, 0x04);
    }
    const u8 i = read_u8(rdram, a + actor::index);
    const auto in_play = [&](u32 r) { return read_s16(rdram, r + actor::pad_index) != actor::no_pad; };
    const u32 across = actor::linked(static_cast<s8>(i ^ 2));
    u8 k = static_cast<u8>(i ^ 2);
    if (!in_play(across) || (read_u8(rdram, across + actor::actor_flags) & 0x08) == 0) {
        k = static_cast<u8>(i ^ 3);
    }
    write_u8(rdram, a + actor::linked_index, k);
    for (const u8 j : {k, static_cast<u8>(k ^ 1)}) {
        const u32 r = actor::linked(static_cast<s8>(j));
        if (in_play(r)) {
            write_u8(rdram, r + actor::linked_index, i);
        }
    }
}
