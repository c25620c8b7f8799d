// Text images of the image cache put into texture memory as 4-bit colour-indexed
// textures, and the tile load of any rectangle of a texture image.
#include "game/functions.hpp"
#include "game/overlay_a/images/image_cache.hpp"
#include "game/overlay_a/images/text_sprite_slot.hpp"
#include "game/overlay_a/images/texture_loads.hpp"
#include "texture_commands.hpp"

using namespace game::overlay_a_textures;
using namespace game::texture_loads;
namespace slot = game::text_sprite_slot;

namespace {

// Assumed: the band load of a text image has no command words of its own given;
// it loads like the tile load's 4-bit case, in colour-indexed formats.
constexpr u32 band_image_w0 = cmd_texture_image_ci8;
constexpr u32 band_load_tile_w0 = cmd_tile_ci8;
constexpr u32 band_render_tile_w0 = cmd_tile_ci4;
// Assumed: the band load and the palette-only load look the image up with this style.
constexpr u32 band_style = 0;

GUEST_INLINE u32 character_code_key(u32 code) {
    return (code & character_code_mask) | game::image_cache::character_key;
}

GUEST_INLINE u32 text_key(u32 argument) {
    return static_cast<s32>(argument) < 0 ? argument : character_code_key(argument);
}

// After the palette prologue for a style of 0 or more: the image's texels as one
// block, then render tile 0 as 4-bit indices. v0 = the image, 0 when not cached yet.
GUEST_INLINE void load_text_image(u8* rdram, guest_context* ctx, u32 key) {
    const u32 pointer = reg_u32(ctx, a0);
    const s32 style = reg_s32(ctx, a2);
    const u32 h = call(rdram, ctx, func_800EBF2C, {key, static_cast<u32>(style)});
    if (h == 0) {
        set_reg(ctx, v0, 0);
        return;
    }
    if (style >= 0) {
        call(rdram, ctx, func_80009618, {pointer, static_cast<u32>(style)});
    }
    const s32 w = read_s16(rdram, h + slot::row_width);
    const s32 rows = read_s16(rdram, h + slot::height);
    ListWriter list(rdram, read_u32(rdram, pointer));
    list.put(cmd_texture_image_ci16, physical(read_u32(rdram, h + slot::image)));
    list.put(cmd_load_tile_ci16, load_tile);
    list.put(cmd_load_sync, 0);
    s32 words = quot_s32(static_cast<s32>(mul_u32(static_cast<u32>(w), static_cast<u32>(rows))) + 3, 4);
    if (words > static_cast<s32>(most_block_words)) {
        words = static_cast<s32>(most_block_words);
    }
    const u32 row_words = w < 32 ? 1 : static_cast<u32>(quot_s32(w, 16));
    const u32 dxt = quot_u32(2047 + row_words, row_words) & 0xFFFu;
    list.put(cmd_load_block, load_tile | static_cast<u32>(words - 1) << 12 | dxt);
    list.put(cmd_pipe_sync, 0);
    list.put(cmd_tile_ci4 | (static_cast<u32>(w + 14) * 32 & 0x3FE00u), 0);
    list.put(cmd_tile_size, (static_cast<u32>(w - 1) * 4 & 0xFFFu) << 12 | (static_cast<u32>(rows - 1) * 4 & 0xFFFu));
    write_u32(rdram, pointer, list.cursor());
    set_reg(ctx, v0, h);
}

struct Rectangle {
    s32 uls, ult, lrs, lrt;
};

// Two 4-bit texels load as one byte: half the width, s halved in the load.
GUEST_INLINE TileLoad byte_pair_tile_load(u32 image_w0, u32 load_tile_w0, u32 render_tile_w0, u32 width,
                                          const Rectangle& r) {
    const u32 line = (32 * static_cast<u32>(r.lrs - r.uls) + 480) & 0x3FE00u;
    const u32 half_width = static_cast<u32>(quot_s32(static_cast<s32>(width), 2));
    return {image_w0 | ((half_width - 1) & 0xFFFu),
            load_tile_w0 | line,
            render_tile_w0 | line,
            13,
            r.uls,
            r.ult,
            r.lrs,
            r.lrt};
}

// A tile load's texel format: 8-bit, 16-bit, or 4-bit loaded as bytes.
GUEST_INLINE TileLoad tile_load_of(u32 format, u32 width, const Rectangle& r) {
    const u32 span = static_cast<u32>(r.lrs - r.uls);
    if (format == format_8_bit) {
        const u32 tile = cmd_tile_ia8 | ((64 * span + 512) & 0x3FE00u);
        return {cmd_texture_image_ia8 | ((width - 1) & 0xFFFu), tile, tile, 14, r.uls, r.ult, r.lrs, r.lrt};
    }
    if (format == format_16_bit) {
        const u32 tile = cmd_tile_rgba16 | ((128 * span + 576) & 0x3FE00u);
        return {cmd_texture_image_rgba16 | ((width - 1) & 0xFFFu), tile, tile, 14, r.uls, r.ult, r.lrs, r.lrt};
    }
    return byte_pair_tile_load(cmd_texture_image_ia8, cmd_tile_ia8, cmd_tile_ia4, width, r);
}

// func_800EDEFC's list pointer, image and width, and its rectangle from the second stack word on.
GUEST_INLINE void put_tile_arguments(u8* rdram, const guest_context* ctx, u32 format) {
    const u32 stack = reg_u32(ctx, sp);
    const Rectangle r{read_s32(rdram, stack + 20), read_s32(rdram, stack + 24), read_s32(rdram, stack + 28),
                      read_s32(rdram, stack + 32)};
    ListWriter list(rdram, read_u32(rdram, reg_u32(ctx, a0)));
    put_tile_load(list, reg_u32(ctx, a1), tile_load_of(format, reg_u32(ctx, a3), r));
}

} // namespace

// Loads the text image of key a1 (a string's address, or a character code) with style a2.
void func_800ED8B0(u8* rdram, guest_context* ctx) {
    load_text_image(rdram, ctx, text_key(reg_u32(ctx, a1)));
}

// Loads the text image of character code a1 with style a2.
void func_800EDAD0(u8* rdram, guest_context* ctx) {
    load_text_image(rdram, ctx, character_code_key(reg_u32(ctx, a1)));
}

// The palette prologue of style a3 alone, once the text image of key a1 is cached.
void func_800EDCE4(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const s32 key = reg_s32(ctx, a1);
    const u32 style = reg_u32(ctx, a3);
    u32 h = 0;
    if (key < 0) {
        h = call(rdram, ctx, func_800EBF2C, {static_cast<u32>(key), style});
        if (h != 0) {
            call(rdram, ctx, func_80009618, {pointer, style});
        }
    }
    set_reg(ctx, v0, h);
}

// Loads a3 rows of the text image of key a1 from row a2 on into tile 0.
void func_800EDD50(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const s32 key = reg_s32(ctx, a1);
    const s32 first_row = reg_s32(ctx, a2);
    const s32 rows = reg_s32(ctx, a3);
    u32 h = 0;
    if (key < 0) {
        h = call(rdram, ctx, func_800EBF2C, {static_cast<u32>(key), band_style});
    }
    if (h != 0) {
        const u32 w = read_u16(rdram, h + slot::row_width);
        const TileLoad load = byte_pair_tile_load(band_image_w0, band_load_tile_w0, band_render_tile_w0, w,
                                                  {0, first_row, static_cast<s32>(w) - 1, first_row + rows - 1});
        ListWriter list(rdram, read_u32(rdram, pointer));
        put_tile_load(list, read_u32(rdram, h + slot::image), load);
        write_u32(rdram, pointer, list.cursor());
    }
    set_reg(ctx, v0, h);
}

// Loads the rectangle (uls, ult)..(lrs, lrt) of a texture image a3 texels wide
// in format a2 into tile 0.
void func_800EDEFC(u8* rdram, guest_context* ctx) {
    const u32 format = reg_u32(ctx, a2);
    if (format != format_8_bit && format != format_16_bit) {
        func_800EE0D8(rdram, ctx);
        return;
    }
    put_tile_arguments(rdram, ctx, format);
    func_800EE208(rdram, ctx);
}

// func_800EDEFC's 4-bit case, on its arguments.
void func_800EE0D8(u8* rdram, guest_context* ctx) {
    put_tile_arguments(rdram, ctx, 0);
    func_800EE208(rdram, ctx);
}

// func_800EDEFC's end: the list end a0 holds moves past the seven commands.
void func_800EE208(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    write_u32(rdram, pointer, read_u32(rdram, pointer) + 7 * 8);
}
