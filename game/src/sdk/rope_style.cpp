// The piece of the rope mesh loop that lies in the main segment: the per-rope,
// per-point style of the rope style 26, handed on to the style continuation.
#include "game/sdk/devices/device_helpers.hpp"

#include "game/functions.hpp"
#include "zarn/guest.hpp"

using namespace guest;

// Entered from the style continuation; goes on into the next entry unchanged.
void func_8003635C(u8* rdram, guest_context* ctx) {
    func_80036360(rdram, ctx);
}

// a3 = the style of point s6 on rope s7 (t0 as the loop leaves it), then the
// continuation's second entry.
void func_80036360(u8* rdram, guest_context* ctx) {
    const s32 rope = reg_s32(ctx, s7);
    const s32 point = reg_s32(ctx, s6);
    switch (rope) {
    case 0: set_reg(ctx, a3, 1); break;
    case 1:
        set_reg(ctx, a3, point < 4 ? 1u : 0u);
        set_reg(ctx, t0, point < 4 ? 1u : 3u);
        break;
    case 2:
        set_reg(ctx, a3, 0);
        set_reg(ctx, t0, 2);
        break;
    case 3:
        set_reg(ctx, a3, point >= 3 ? 1u : 0u);
        set_reg(ctx, t0, point >= 3 ? 0u : 1u);
        break;
    default:
        set_reg(ctx, a3, 0);
        set_reg(ctx, t0, 3);
        break;
    }
    zarn::get_function(game::sdk::rope_style_entry)(rdram, ctx);
}
