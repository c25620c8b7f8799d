// Stand-ins for the overlay's fourth part that the first part's helpers
// call: the input transitions of a state, whose state-entry form only clears
// a count.
#include "standin_helpers.hpp"

#include "game/overlay_b/match_state.hpp"

using namespace overlay_b_test::standin;

// With the state argument 0 (every state entry's form) it clears the actor's
// quarter-hold count; otherwise it answers as set.
OVERLAY_B_STAND_IN(func_8014904C) {
    const u32 a = reg_u32(ctx, a0);
    if (static_cast<s16>(stack_word(rdram, ctx, 16)) == 0) {
        const s32 i = read_s8(rdram, a + actor::index);
        write_u16(rdram, game::match_state::quarter_hold_frames + static_cast<u32>(2 * i), 0);
        set_reg(ctx, v0, 0);
        return;
    }
    set_v0(ctx, answer, 0);
}
