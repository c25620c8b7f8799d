#pragma once

// The menu's random pick: a value below m from one to eight generator values
// and the frame counter, the count and the sign chosen by a counter that
// grows by one per pick.

#include "game/functions.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "zarn/guest.hpp"

namespace game::menu_random {

using namespace guest;

// Generator values a pick sums: 1..8 by the counter.
GUEST_INLINE u32 terms(const u8* rdram) {
    return (read_u32(rdram, menu_match::pick_counter) & 7u) + 1u;
}

GUEST_INLINE u32 add_term(u8* rdram, guest_context* ctx, u32 sum) {
    return sum + call(rdram, ctx, func_80031280);
}

// The frame term, the remainder and the counter step; `at` names the routine
// for the break trap of a zero modulus.
GUEST_INLINE u32 finish(u8* rdram, u32 sum, u32 m, u32 at) {
    const u32 c = read_u32(rdram, menu_match::pick_counter);
    const u32 frame = read_u32(rdram, main_loop::frame_counter);
    sum = (c & 1u) != 0 ? sum + frame : sum - frame;
    if (m == 0) {
        do_break(at);
    }
    write_u32(rdram, menu_match::pick_counter, c + 1u);
    return rem_u32(sum, m);
}

// pick(m); the sum starts at 0.
GUEST_INLINE u32 pick(u8* rdram, guest_context* ctx, u32 m, u32 at) {
    const u32 n = terms(rdram);
    u32 sum = 0;
    for (u32 i = 0; i < n; i++) {
        sum = add_term(rdram, ctx, sum);
    }
    return finish(rdram, sum, m, at);
}

} // namespace game::menu_random
