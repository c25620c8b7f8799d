// The section-2 fragment the menu's model-slot update jumps through: it turns
// the model mode into the dispatch case and continues at the dispatch, in the
// update's frame.
#include "model_helpers.hpp"

using namespace guest;
using namespace game::menu_model_helpers;

// The dispatch case of model mode v1: mode + 11, valid for cases 0..9; case 8
// for the single mode with variant bits 8-11 in s0.
void func_800395D8(u8* rdram, guest_context* ctx) {
    const s32 mode = reg_s32(ctx, v1);
    const u32 variant_bits = reg_u32(ctx, s0) & models::variant_part_bits;
    u32 k = static_cast<u32>(mode + models::case_bias);
    u32 valid = k < static_cast<u32>(models::cases) ? 1u : 0u;
    if (variant_bits != 0 && mode == models::mode_single) {
        k = models::single_part_case;
        valid = 1;
    }
    set_reg(ctx, t0, variant_bits != 0 ? static_cast<u32>(models::part_marker) : variant_bits);
    set_reg(ctx, v1, k);
    set_reg(ctx, v0, valid);
    zarn::get_function(models::dispatch_entry)(rdram, ctx);
}
