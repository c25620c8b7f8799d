// Pairs that glide into place, start an action or its animation, and hand
// over to a control code: two pairings, each with a leading and a following
// side, the first with the pair's range test every frame.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/pairs/pair_hold.hpp"

#include "../pair_steps.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::pair_steps;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;

namespace {

constexpr u32 leading_code = 0x2400;
constexpr u32 following_code = 0x1A00;

PairFrame pair_of(u8* rdram, guest_context* ctx, bool range_test) {
    const PairFrame p = pair_frame(rdram, ctx);
    if (range_test) {
        call(rdram, ctx, func_80139390, {p.a, p.b, 0, 0});
    }
    return p;
}

// The leading side: slot, or slot + 1 for a close pair, as its action.
void leading(u8* rdram, guest_context* ctx, bool range_test, u32 slot) {
    const PairFrame p = pair_of(rdram, ctx, range_test);
    switch (p.step()) {
    case 0: {
        call(rdram, ctx, func_80135AEC, {p.a, p.b});
        const u32 s = (status_b(rdram, p.a) & game::pair_hold::close) != 0 ? slot + 1 : slot;
        call(rdram, ctx, func_800F653C,
             {p.a, static_cast<u32>(static_cast<s32>(read_s8(rdram, p.context + frame::actor_index))), s});
        p.plays(p.a, p.kind_animation(p.a, 0), 2);
        call(rdram, ctx, func_800F67DC, {p.a, 0});
        p.go(1);
        [[fallthrough]];
    }
    case 1:
        if (leading_glide_step(rdram, ctx, p.a, p.b)) {
            p.go(2);
        }
        return;
    case 2: call(rdram, ctx, func_8013B5B0, {p.context, leading_code}); return;
    default: return;
    }
}

// The following side: the leading actor's kind animation with offset 1.
void following(u8* rdram, guest_context* ctx, bool range_test) {
    const PairFrame p = pair_of(rdram, ctx, range_test);
    switch (p.step()) {
    case 0: {
        call(rdram, ctx, func_80135D48, {p.a, p.b});
        write_u16(rdram, p.a + actor::move_frames, 0);
        p.plays(p.a, p.kind_animation(p.b, 1), 2);
        p.go(1);
        [[fallthrough]];
    }
    case 1:
        write_u16(rdram, p.a + actor::move_frames, static_cast<u16>(read_s16(rdram, p.a + actor::move_frames) + 1));
        if (following_glide_step(rdram, ctx, p.a, p.b)) {
            p.go(2);
        }
        return;
    case 2: call(rdram, ctx, func_8013B5B0, {p.context, following_code}); return;
    default: return;
    }
}

} // namespace

// The leading side of the first glide pairing, kept inside every frame.
void func_801380E4(u8* rdram, guest_context* ctx) {
    leading(rdram, ctx, true, 0x68);
}

// The following side of the first glide pairing, kept inside every frame.
void func_80138280(u8* rdram, guest_context* ctx) {
    following(rdram, ctx, true);
}

// The leading side of the second glide pairing.
void func_801383C4(u8* rdram, guest_context* ctx) {
    leading(rdram, ctx, false, 0x6A);
}

// The following side of the second glide pairing.
void func_8013854C(u8* rdram, guest_context* ctx) {
    following(rdram, ctx, false);
}
