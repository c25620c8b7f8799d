// Character codes to glyph images: the resident glyphs of the overlay, or the
// glyph in a font file of the image cache once it is loaded.
#include "emitter_lists.hpp"
#include "game/functions.hpp"
#include "game/overlay_a/images/font_range.hpp"
#include "game/overlay_a/images/glyphs.hpp"

using namespace game::overlay_a_emitters;
using namespace game::glyphs;
namespace range = game::font_range;

// Draws the glyph of code a1 through the text-image load with a2 (a3 passed on).
void func_800E5058(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 code = reg_u32(ctx, a1);
    const u32 style = reg_u32(ctx, a2);
    const u32 passed = reg_u32(ctx, a3);
    const LocalList list(rdram, ctx, pointer);
    const u32 glyph = call(rdram, ctx, func_800E50DC, {code});
    call(rdram, ctx, func_800ED8B0, {list.word(), glyph, style, passed});
    list.store();
}

// The image cache's answer for the glyph of code a0 with a1.
void func_800E50AC(u8* rdram, guest_context* ctx) {
    const u32 style = reg_u32(ctx, a1);
    const u32 glyph = call(rdram, ctx, func_800E50DC, {reg_u32(ctx, a0)});
    call(rdram, ctx, func_800EBF2C, {glyph, style});
}

// The glyph image of character code a0.
void func_800E50DC(u8* rdram, guest_context* ctx) {
    const u32 code = reg_u32(ctx, a0);
    if (code - first_resident_code < resident_code_count) {
        set_reg(ctx, v0, read_u32(rdram, resident_table + 4 * code));
        return;
    }
    u32 glyph = fallback_glyph;
    for (u32 k = 0; k < font_range_count; k++) {
        const u32 r = font_ranges + range::size * k;
        const s32 first = read_u16(rdram, r + range::first_code);
        if (static_cast<s32>(code) < first || static_cast<s32>(code) > read_u16(rdram, r + range::last_code)) {
            continue;
        }
        const u32 file = call(rdram, ctx, func_800EBF2C, {read_u16(rdram, r + range::file_id), 0});
        if (file != 0) {
            glyph = file + read_u16(rdram, file + 2 * (code - static_cast<u32>(first)));
        }
        break;
    }
    set_reg(ctx, v0, glyph);
}
