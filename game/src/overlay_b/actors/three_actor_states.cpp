// Actions with a third actor besides the pair: the two actors of the pair
// move over ten frames into their placement and act on the actor named by
// the fourth link; a held actor shifts onto its reference point while a
// third actor takes part.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/actors/state_handlers.hpp"

#include "../handler_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::handler_steps;
using namespace game::state_handlers;

namespace {

constexpr u16 trio_mark = 0x2000; // motion_flags, every frame
constexpr u32 held_release = 0x7A00;
// The byte of an action record the second actor's release applies.
constexpr u32 release_value = 0x07;

GUEST_INLINE u32 third(const u8* rdram) {
    return read_u32(rdram, context::address + context::aux_link_actor);
}

struct TrioAction {
    bool named;
    u32 action;
    u32 member;
};
// The action and animation member the flags word names: bit 14, 13 or 12.
TrioAction trio_action(u32 m) {
    if ((m & 0x4000) != 0) {
        return {true, 165, (m >> 7) & 1u};
    }
    if ((m & 0x3000) != 0) {
        return {true, (m & 0x2000) != 0 ? 164u : 163u, (m >> 15) & 1u};
    }
    return {false, 0, 0};
}

// Both actors of the pair: the placement, then the action kept with all three
// in the play area. A flags word naming no action starts none: the actor is
// released.
void trio_member(u8* rdram, guest_context* ctx, bool first) {
    const u32 a = current(rdram);
    set_flags(rdram, a, actor::motion_flags, trio_mark);
    if (sub_step(rdram, a) == 0) {
        const TrioAction t = trio_action(read_u32(rdram, a + actor::status_bits_b));
        if (!t.named) {
            release(rdram, ctx, release_standing);
            return;
        }
        call(rdram, ctx, func_8013867C, {context::address});
        s16 id = 0;
        if (first) {
            call(rdram, ctx, func_800F653C, {a, index_arg(rdram, a), t.action});
            id = static_cast<s16>(call(rdram, ctx, func_8013CA68, {a, t.member}));
        } else {
            id = static_cast<s16>(call(rdram, ctx, func_8013CA68, {third(rdram), t.member}));
        }
        play(rdram, ctx, a, id, 2);
        call(rdram, ctx, func_800F67DC, {a, 65});
        call(rdram, ctx, func_800F6964, {a});
        advance(rdram, a);
    }
    switch (sub_step(rdram, a)) {
    case 1:
        if (triggered(call(rdram, ctx, func_80138840, {context::address}))) {
            advance(rdram, a);
        }
        break;
    case 2:
        call(rdram, ctx, func_80139390, {a, partner(rdram), third(rdram), 0});
        if (release(rdram, ctx, release_standing) && !first) {
            const u32 record = read_u32(rdram, third(rdram) + actor::action_record);
            call(rdram, ctx, func_8012A9F4, {a, widened(read_s8(rdram, record + release_value))});
        }
        break;
    default: break;
    }
}

} // namespace

// State handler: the first actor of a three-actor action (163, 164 or 165).
void func_800F3BC8(u8* rdram, guest_context* ctx) {
    trio_member(rdram, ctx, true);
}

// State handler: the second actor of the same action, playing the third
// actor's animation.
void func_800F3D78(u8* rdram, guest_context* ctx) {
    trio_member(rdram, ctx, false);
}

// State handler: a held actor with a third one: the figure shifted onto its
// reference point and the placement stored; released with the follow-up.
void func_800F3F00(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    const u32 leader = read_u32(rdram, context::address + context::leader_actor);
    set_flags(rdram, a, actor::motion_flags, trio_mark);
    switch (sub_step(rdram, a)) {
    case 0: {
        play(rdram, ctx, a, static_cast<s16>(call(rdram, ctx, func_8013CA68, {leader, 2})), 0);
        const Frame frame(ctx, 0x10);
        call(rdram, ctx, func_80139FCC, {a + actor::position, a + actor::base_position, frame.address()});
        call(rdram, ctx, func_8013D9B0, {a, frame.address()});
        for (u32 w = 0; w < 4; w++) {
            write_u32(rdram, a + actor::pair_offset + 4 * w, read_u32(rdram, a + actor::position + 4 * w));
        }
        advance(rdram, a);
        break;
    }
    case 1:
        call(rdram, ctx, func_80139390, {a, leader, third(rdram), 0});
        release(rdram, ctx, held_release);
        break;
    default: break;
    }
}
