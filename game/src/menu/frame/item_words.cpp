// Lookups of item words the menu's drawers ask the menu data code for.
#include "game/functions.hpp"
#include "game/menu/drawers.hpp"
#include "zarn/guest.hpp"

using namespace guest;

// v0 = the fill level of item word a0 (below 20 is partly filled).
void func_80155E6C(u8* rdram, guest_context* ctx) {
    const u32 word = reg_u32(ctx, a0);
    set_reg(ctx, v0, read_u8(rdram, game::menu_data::fill_levels + (mul_u32(word, 2) & 0xFFu)));
}

// v0 = the entry flags of entry a0 (byte 1 of its parameter pair).
void func_80155E84(u8* rdram, guest_context* ctx) {
    const u32 word = reg_u32(ctx, a0);
    set_reg(ctx, v0, read_u8(rdram, game::menu_data::fill_levels + (mul_u32(word, 2) & 0xFFu) + 1));
}

// v0 = -1 for a word whose bits 8-11 are 0xA, 0 for 0xC, 1 otherwise.
void func_8016CC74(u8*, guest_context* ctx) {
    const u32 group = srl(reg_u32(ctx, a0), 8) & 0xFu;
    set_reg(ctx, v0, group == 0xA ? 0xFFFFFFFFu : group == 0xC ? 0u : 1u);
}
