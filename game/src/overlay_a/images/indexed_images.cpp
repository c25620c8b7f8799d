// Colour-indexed images of the image cache put into texture memory: palette,
// texels and render tile 0, whole or a band of rows, with or without wrap modes,
// so that the caller's next rectangle or triangles draw with them.
#include "game/functions.hpp"
#include "game/overlay_a/images/indexed_image_header.hpp"
#include "game/overlay_a/images/texture_loads.hpp"
#include "game/saved_registers.hpp"
#include "texture_commands.hpp"

#include "../../kernel/textures/mesh_lists.hpp"

using namespace game::overlay_a_textures;
namespace header = game::indexed_image_header;

namespace {

// The frame of func_800ED630, whose tail func_800ED6D4 also runs: the palette
// argument of the emitter it calls, then the registers it keeps.
constexpr u32 band_frame_size = 0x20;
constexpr u32 band_frame_palette = 0x10;
constexpr u32 band_frame_saved = 0x18;
constexpr unsigned band_frame_registers[] = {s0, ra};

// An image file as the cache holds it.
struct Image {
    u32 header;
    bool eight_bit;
    u32 width;
    u32 height;
    u32 palette;
    u32 texels;
};

GUEST_INLINE Image image_at(const u8* rdram, u32 h) {
    const u32 palette = h + header::palette;
    return {h,
            read_u8(rdram, h + header::bits) == header::eight_bit,
            read_u16(rdram, h + header::width),
            read_u16(rdram, h + header::height),
            palette,
            palette + 2 * read_u16(rdram, h + header::colours)};
}

// The image of file id, or 0 while it is not available.
GUEST_INLINE u32 cached(u8* rdram, guest_context* ctx, u32 id) {
    return call(rdram, ctx, func_800EBF2C, {id, 0});
}

// Looks file id up and, once it is available, hands its image to emit; v0 = its
// header, or 0 with nothing emitted.
template <typename Emit>
GUEST_INLINE void with_cached(u8* rdram, guest_context* ctx, u32 id, Emit emit) {
    const u32 h = cached(rdram, ctx, id);
    if (h != 0) {
        emit(image_at(rdram, h));
    }
    set_reg(ctx, v0, h);
}

// Bytes from the texels' start to row `row`, truncated toward zero.
GUEST_INLINE u32 row_offset(const Image& image, s32 row) {
    const u32 bits = image.eight_bit ? 8 : 4;
    return static_cast<u32>(quot_s32(static_cast<s32>(mul_u32(mul_u32(image.width, static_cast<u32>(row)), bits)), 8));
}

GUEST_INLINE u32 depth_flag(const Image& image) {
    return image.eight_bit ? 1 : 0;
}

GUEST_INLINE void finish(u8* rdram, u32 pointer, const ListWriter& list) {
    write_u32(rdram, pointer, list.cursor());
}

// func_800ECD2C's last three commands after its palette load, and the list end stored.
GUEST_INLINE void put_row_load_tail(u8* rdram, guest_context* ctx, bool eight_bit) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 width = reg_u32(ctx, a2);
    const u32 texels = reg_u32(ctx, a3);
    ListWriter list(rdram, read_u32(rdram, pointer) + palette_load_bytes);
    const u32 row_units = eight_bit ? quot_u32(width, 2) : quot_u32(width, 4);
    list.put(cmd_texture_image_ci16 | ((row_units - 1) & 0xFFFu), physical(texels));
    list.put(cmd_load_tile_ci16, load_tile);
    list.put(render_tile_word(eight_bit, width), 0);
    finish(rdram, pointer, list);
}

// The palette load at the list end, which is not advanced yet.
GUEST_INLINE void put_palette_at_end(u8* rdram, guest_context* ctx, bool eight_bit) {
    ListWriter list(rdram, read_u32(rdram, reg_u32(ctx, a0)));
    game::mesh_lists::put_palette_load(list, read_u32(rdram, reg_u32(ctx, sp) + 16), eight_bit);
}

// The epilogue of func_800ED630's frame.
GUEST_INLINE void leave_band_frame(u8* rdram, guest_context* ctx) {
    const u32 frame = reg_u32(ctx, sp);
    game::restore_registers(rdram, ctx, frame + band_frame_saved, band_frame_registers);
    set_reg(ctx, sp, frame + band_frame_size);
}

} // namespace

// Loads a W x H image's palette and texels as one block and sets up tile 0.
void func_800EC490(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 stack = reg_u32(ctx, sp);
    ListWriter list(rdram, read_u32(rdram, pointer));
    put_block_load(list, {(reg_u32(ctx, a1) & 1u) != 0, reg_u32(ctx, a2), reg_u32(ctx, a3), read_u32(rdram, stack + 16),
                          read_u32(rdram, stack + 20), 0});
    finish(rdram, pointer, list);
}

// The same block load with clamp or mirror and mask modes in s and t.
void func_800EC880(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 stack = reg_u32(ctx, sp);
    const u32 clamp_s = read_u32(rdram, stack + 24) & 3u;
    const u32 clamp_t = read_u32(rdram, stack + 28) & 3u;
    const u32 mask_s = read_u32(rdram, stack + 32) & 15u;
    const u32 mask_t = read_u32(rdram, stack + 36) & 15u;
    const u32 modes = clamp_t << 18 | mask_t << 14 | clamp_s << 8 | mask_s << 4;
    ListWriter list(rdram, read_u32(rdram, pointer));
    put_block_load(list, {(reg_u32(ctx, a1) & 1u) != 0, reg_u32(ctx, a2), reg_u32(ctx, a3), read_u32(rdram, stack + 16),
                          read_u32(rdram, stack + 20), modes});
    finish(rdram, pointer, list);
}

// Loads the palette and names the texels of a W-wide image for the caller's own load.
void func_800ECD2C(u8* rdram, guest_context* ctx) {
    if (reg_u32(ctx, a1) != 0) {
        func_800ECD8C(rdram, ctx);
        return;
    }
    put_palette_at_end(rdram, ctx, false);
    func_800ECE14(rdram, ctx);
}

// func_800ECD2C's 8-bit path from its palette load on (its registers and stack
// argument as it was given them).
void func_800ECD8C(u8* rdram, guest_context* ctx) {
    put_palette_at_end(rdram, ctx, true);
    put_row_load_tail(rdram, ctx, true);
}

// func_800ECD2C's last three commands, after a palette load at the list end.
void func_800ECE14(u8* rdram, guest_context* ctx) {
    put_row_load_tail(rdram, ctx, reg_u32(ctx, a1) != 0);
}

// Loads the palette and sets up tile 0 for texels the caller loads by tile,
// a0 its rows R texels wide.
void func_800ECF50(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const bool eight_bit = reg_u32(ctx, a1) != 0;
    const u32 width = reg_u32(ctx, a2);
    const u32 row_width = reg_u32(ctx, a3);
    const u32 stack = reg_u32(ctx, sp);
    ListWriter list(rdram, read_u32(rdram, pointer));
    game::mesh_lists::put_palette_load(list, read_u32(rdram, stack + 20), eight_bit);
    list.put((eight_bit ? cmd_texture_image_ci8 : cmd_texture_image_ci4) | ((width - 1) & 0xFFFu),
             physical(read_u32(rdram, stack + 16)));
    const u32 tile = eight_bit ? cmd_tile_ci8 | srl(row_width + 7, 3) << 9 : cmd_tile_ci4;
    list.put(tile, load_tile);
    list.put(tile, 0);
    finish(rdram, pointer, list);
}

// Stores the texel and palette addresses of image header a0.
void func_800ED15C(u8* rdram, guest_context* ctx) {
    const Image image = image_at(rdram, reg_u32(ctx, a0));
    write_u32(rdram, reg_u32(ctx, a2), image.palette);
    write_u32(rdram, reg_u32(ctx, a1), image.texels);
    set_reg(ctx, v0, image.header);
}

// The same for cached file a0 once it is available; v0 = its header or 0.
void func_800ED17C(u8* rdram, guest_context* ctx) {
    const u32 texels_word = reg_u32(ctx, a1);
    const u32 palette_word = reg_u32(ctx, a2);
    with_cached(rdram, ctx, reg_u32(ctx, a0), [&](const Image& image) {
        call(rdram, ctx, func_800ED15C, {image.header, texels_word, palette_word});
    });
}

// Loads the whole of cached image a1; v0 = its header or 0.
void func_800ED1D4(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    with_cached(rdram, ctx, reg_u32(ctx, a1), [&](const Image& image) {
        call(rdram, ctx, func_800EC490,
             {pointer, depth_flag(image), image.width, image.height, image.texels, image.palette});
    });
}

// Loads the whole of cached image a1 with wrap modes a2, a3 and masks from the stack.
void func_800ED27C(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 clamp_s = reg_u32(ctx, a2);
    const u32 clamp_t = reg_u32(ctx, a3);
    const u32 stack = reg_u32(ctx, sp);
    const u32 mask_s = read_u32(rdram, stack + 16);
    const u32 mask_t = read_u32(rdram, stack + 20);
    with_cached(rdram, ctx, reg_u32(ctx, a1), [&](const Image& image) {
        call(rdram, ctx, func_800EC880,
             {pointer, depth_flag(image), image.width, image.height, image.texels, image.palette, clamp_s, clamp_t,
              mask_s, mask_t});
    });
}

// The palette of cached image a1 and tile 0 for its rows.
void func_800ED364(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    with_cached(rdram, ctx, reg_u32(ctx, a1), [&](const Image& image) {
        call(rdram, ctx, func_800ECD2C, {pointer, depth_flag(image), image.width, image.texels, image.palette});
    });
}

// The same for the image whose header is a1, without the cache.
void func_800ED404(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const Image image = image_at(rdram, reg_u32(ctx, a1));
    call(rdram, ctx, func_800ECD2C, {pointer, depth_flag(image), image.width, image.texels, image.palette});
    set_reg(ctx, v0, image.header);
}

// The palette of cached image a2 and tile 0 for texels a3 bytes in, rows a1 texels wide.
void func_800ED478(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 row_width = reg_u32(ctx, a1);
    const u32 offset = reg_u32(ctx, a3);
    with_cached(rdram, ctx, reg_u32(ctx, a2), [&](const Image& image) {
        call(rdram, ctx, func_800ECF50,
             {pointer, depth_flag(image), image.width, row_width, image.texels + offset, image.palette});
    });
}

// Loads a2 rows of cached image a3 from row a1 on.
void func_800ED53C(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const s32 first_row = reg_s32(ctx, a1);
    const u32 rows = reg_u32(ctx, a2);
    with_cached(rdram, ctx, reg_u32(ctx, a3), [&](const Image& image) {
        call(rdram, ctx, func_800EC490,
             {pointer, depth_flag(image), image.width, rows, image.texels + row_offset(image, first_row),
              image.palette});
    });
}

// The palette of cached image a2 and tile 0 for its rows from row a1 on.
void func_800ED630(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const s32 first_row = reg_s32(ctx, a1);
    const u32 id = reg_u32(ctx, a2);
    const u32 frame = reg_u32(ctx, sp) - band_frame_size;
    set_reg(ctx, sp, frame);
    game::save_registers(rdram, ctx, frame + band_frame_saved, band_frame_registers);
    const u32 h = cached(rdram, ctx, id);
    set_reg(ctx, s0, h);
    if (h == 0) {
        set_reg(ctx, v0, 0);
        leave_band_frame(rdram, ctx);
        return;
    }
    const Image image = image_at(rdram, h);
    set_reg(ctx, a0, pointer);
    set_reg(ctx, a1, depth_flag(image));
    set_reg(ctx, a2, image.width);
    set_reg(ctx, a3, image.texels + row_offset(image, first_row));
    write_u32(rdram, frame + band_frame_palette, image.palette);
    func_800ED6D4(rdram, ctx);
}

// func_800ED630's tail: with a0..a3 and its frame's stack argument set and the
// header in s0, runs the emitter and returns the header through the epilogue.
void func_800ED6D4(u8* rdram, guest_context* ctx) {
    func_800ECD2C(rdram, ctx);
    set_reg(ctx, v0, reg_u32(ctx, s0));
    leave_band_frame(rdram, ctx);
}

// The palette of cached image a1 alone; v0 = its texels' address, or 0.
void func_800ED710(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    u32 texels = 0;
    with_cached(rdram, ctx, reg_u32(ctx, a1), [&](const Image& image) {
        ListWriter list(rdram, read_u32(rdram, pointer));
        game::mesh_lists::put_palette_load(list, image.palette, image.eight_bit);
        finish(rdram, pointer, list);
        texels = image.texels;
    });
    set_reg(ctx, v0, texels);
}

// Calls overlay A's fixed display list.
void func_800ED858(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    ListWriter list(rdram, read_u32(rdram, pointer));
    list.put(cmd_call, physical(game::texture_loads::fixed_list));
    finish(rdram, pointer, list);
}

// Empty members of the family.
void func_800ED880(u8*, guest_context* ctx) {
    set_reg(ctx, v0, 0);
}

void func_800ED898(u8*, guest_context* ctx) {
    set_reg(ctx, v0, 0);
}
