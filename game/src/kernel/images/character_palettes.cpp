// Character palettes: restoring a character's texture and palette from the
// copies kept at load time, extra palettes per character, and painting one-bit
// mask shapes into character textures in a chosen colour.
#include "../kernel_calls.hpp"
#include "game/figures/figure_slots.hpp"
#include "game/figures/figures.hpp"
#include "game/functions.hpp"
#include "game/kernel/images/images.hpp"
#include "game/kernel/images/mesh_record.hpp"
#include "game/kernel/textures/textures.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::character_palettes;
using namespace game::kernel_calls;
namespace record = game::mesh_record;
namespace file = game::texture_file;

namespace {

// The 16-bit header word of a 256-colour texture; its value less one is the
// palette's last entry.
constexpr u16 colours_256 = 0x100;
constexpr u32 last_entry_256 = 255;
constexpr u32 last_entry_16 = 15;
constexpr u32 mask_bits = 32;
constexpr u32 painted_byte = 0xFF;
constexpr u32 paint_header_word = 2;
// Above this many texels a 16-colour texture is laid out in 32-texel units.
constexpr u32 small_area = 0x800;
constexpr u8 wide_width = 0x40;

GUEST_INLINE u32 appearance(u32 base, s32 k) {
    return base + appearance_size * static_cast<u32>(k);
}

GUEST_INLINE bool grey_mode_on(const u8* rdram) {
    return read_u16(rdram, game::textures::grey_mode) == 1;
}

// Bit b of a mask word counts from the left; a clear bit is painted.
GUEST_INLINE bool painted(u32 word, u32 b) {
    return ((word >> (31 - b)) & 1u) == 0;
}
// ORing into a byte turns one 4-bit texel into index 15: the even texel's
// nibble, or the odd one's; the mirrored unit uses the other.
GUEST_INLINE u8 nibble_of(u32 b) {
    return (b & 1u) == 0 ? 0xF0 : 0x0F;
}
GUEST_INLINE u8 mirrored_nibble_of(u32 b) {
    return (b & 1u) == 0 ? 0x0F : 0xF0;
}
GUEST_INLINE void paint_nibble(u8* rdram, u32 address, u8 bits) {
    write_u8(rdram, address, read_u8(rdram, address) | bits);
}

void paint_16(u8* rdram, u32 texture, u32 mask) {
    const u32 t = texture + file::texels;
    const u32 w1 = read_u8(rdram, texture + file::width_minus_one);
    const u32 area = w1 * read_u8(rdram, texture + file::height_minus_one);
    if (area <= small_area) {
        for (u32 r = 0; r < mask_rows; r++) {
            const u32 word = read_u32(rdram, mask + 4 * r);
            for (u32 b = 0; b < mask_bits; b++) {
                if (painted(word, b)) {
                    paint_nibble(rdram, t + 16 * r + quot_u32(b, 2), nibble_of(b));
                }
            }
        }
    } else if (w1 > wide_width) {
        // Two mask words a row of 32-texel units, the second unit a mirror image.
        for (u32 r = 0; r < quot_u32(mask_rows, 2); r++) {
            for (u32 h = 0; h < 2; h++) {
                const u32 word = read_u32(rdram, mask + 4 * (2 * r + h));
                for (u32 b = 0; b < mask_bits; b++) {
                    if (painted(word, b)) {
                        paint_nibble(rdram, t + 16 * (4 * r + h) + quot_u32(b, 2), nibble_of(b));
                        paint_nibble(rdram, t + 16 * (3 + 4 * r - h) + 15 - quot_u32(b, 2), mirrored_nibble_of(b));
                    }
                }
            }
        }
    } else {
        for (u32 r = 0; r < mask_rows; r++) {
            const u32 word = read_u32(rdram, mask + 4 * r);
            for (u32 b = 0; b < mask_bits; b++) {
                if (painted(word, b)) {
                    paint_nibble(rdram, t + ((16 * r) ^ 31u) - quot_u32(b, 2), nibble_of(b));
                    paint_nibble(rdram, t + 16 * (127 - r) + 15 - quot_u32(b, 2), nibble_of(b));
                }
            }
        }
    }
}

// The three textures of character k painted with their masks.
void paint_character(u8* rdram, guest_context* ctx, s32 k, u16 colour) {
    const u32 third = appearance(third_texture_record, k);
    const u32 third_texture = read_u32(rdram, third + record::texture);
    const bool wide =
        third_texture != 0 && read_u8(rdram, third_texture + file::width_minus_one) == wide_width_minus_one;
    call(rdram, ctx, func_80013F3C, {appearance(first_texture_record, k), first_mask, colour});
    call(rdram, ctx, func_80013F3C, {appearance(second_texture_record, k), second_mask, colour});
    call(rdram, ctx, func_80013F3C, {third, wide ? third_mask_wide : third_mask, colour});
}

} // namespace

// v0 = the signed word of slot a0.
void func_80013C8C(u8* rdram, guest_context* ctx) {
    set_reg(
        ctx, v0,
        static_cast<u32>(static_cast<s32>(read_s16(rdram, game::figures::slot_character_ids + 2 * reg_u32(ctx, a0)))));
}

// v0 = the signed word of index a0.
void func_80013CA4(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0,
            static_cast<u32>(static_cast<s32>(read_s16(rdram, game::figures::slot_body_codes + 2 * reg_u32(ctx, a0)))));
}

// Restores character a0's first texture and its palette from the copies kept
// when it was loaded.
void func_80013CBC(u8* rdram, guest_context* ctx) {
    const s32 k = reg_s32(ctx, a0);
    if (read_u8(rdram, game::figures::slot_image_loaded + static_cast<u32>(k)) == 0) {
        return;
    }
    const OriginalDepth stack_depth(ctx, 0x18);
    const u32 mesh = appearance(first_texture_record, k);
    const u32 backup = game::figures::slot_images + backup_size * static_cast<u32>(k);
    const u32 bytes = read_u16(rdram, game::figures::slot_image_sizes + 2 * static_cast<u32>(k));
    const u32 palette = read_u32(rdram, mesh + record::palette);
    const u32 saved_palette = read_u32(rdram, backup + 4);
    if (palette != 0 && saved_palette != 0) {
        for (u32 i = 0; i < bytes; i++) {
            write_u8(rdram, palette + i, read_u8(rdram, saved_palette + i));
        }
    }
    const u32 texture = read_u32(rdram, mesh + record::texture);
    const u32 saved_texture = read_u32(rdram, backup);
    if (texture != 0 && saved_texture != 0) {
        move_words(rdram, texture, saved_texture, backup_texture_bytes);
    }
    if (palette != 0 && grey_mode_on(rdram)) {
        call(rdram, ctx, func_8000BA34, {palette, bytes >> 1});
    }
}

// Nothing to do.
void func_80013E18(u8*, guest_context*) {}

// Loads a texture and palette into the record (a0, a1, a2 as the owned-buffer
// loader takes them), then palette a2 again as extra palette i (stack) of
// character a3.
void func_80013E20(u8* rdram, guest_context* ctx) {
    const u32 mesh = reg_u32(ctx, a0);
    const u32 texture_id = reg_u32(ctx, a1);
    const u16 palette_id = reg_u16(ctx, a2);
    const s32 k = reg_s32(ctx, a3);
    const s32 i = read_s32(rdram, reg_u32(ctx, sp) + 16);
    const Frame frame(ctx, loader_frame_size);
    call(rdram, ctx, func_8000BBAC, {mesh, texture_id, palette_id});
    if (palette_id == 0) {
        return;
    }
    const u32 description = frame.address(frame_info);
    const u32 size = file_size(rdram, ctx, description, palette_id);
    const u32 slot = static_cast<u32>(k) * extra_palette_slots + static_cast<u32>(i);
    const u32 word = game::figure_slots::part_buffers + 4 * slot;
    release_if_held(rdram, ctx, read_u32(rdram, word));
    const u32 block =
        allocate(rdram, ctx, size > game::textures::min_palette_buffer ? size : game::textures::min_palette_buffer);
    write_u32(rdram, word, block);
    // A palette the heap could not hold has no entries.
    u16 entries = 0;
    if (block != 0) {
        load_file(rdram, ctx, description, palette_id, block);
        entries = static_cast<u16>(size >> 1);
    }
    write_u16(rdram, game::figure_slots::part_buffer_halves + 2 * slot, entries);
}

// Paints mask a1 (a word a row, clear bits painted) into the record's (a0)
// texture in colour a2: the texels point at the palette's last entry, which
// takes the colour.
void func_80013F3C(u8* rdram, guest_context* ctx) {
    const u32 mesh = reg_u32(ctx, a0);
    const u32 mask = reg_u32(ctx, a1);
    const u16 colour = reg_u16(ctx, a2);
    const u32 texture = read_u32(rdram, mesh + record::texture);
    const u32 palette = read_u32(rdram, mesh + record::palette);
    if (texture == 0 || palette == 0) {
        return;
    }
    const OriginalDepth stack_depth(ctx, 0x18);
    const u16 shape = read_u16(rdram, texture + paint_header_word);
    if (shape == colours_256) {
        write_u16(rdram, palette + 2 * last_entry_256, colour);
        const u32 t = texture + file::texels;
        for (u32 r = 0; r < mask_rows; r++) {
            const u32 word = read_u32(rdram, mask + 4 * r);
            for (u32 b = 0; b < mask_bits; b++) {
                if (painted(word, b)) {
                    write_u8(rdram, t + mask_bits * r + b, painted_byte);
                }
            }
        }
    } else {
        write_u16(rdram, palette + 2 * last_entry_16, colour);
        paint_16(rdram, texture, mask);
    }
    if (grey_mode_on(rdram)) {
        call(rdram, ctx, func_8000BA34, {palette + 2 * (static_cast<u32>(shape) - 1), 1});
    }
}

// Paints character a0's three default masks in the default colour unless the
// default painting is switched off.
void func_8001424C(u8* rdram, guest_context* ctx) {
    const s32 k = reg_s32(ctx, a0);
    if (read_u8(rdram, paint_suppressed) != 0) {
        return;
    }
    const OriginalDepth stack_depth(ctx, 0x20);
    paint_character(rdram, ctx, k, default_paint);
}

// Paints character a0's three masks in colour a1 of the colour table.
void func_8001430C(u8* rdram, guest_context* ctx) {
    const s32 k = reg_s32(ctx, a0);
    const u32 c = reg_u32(ctx, a1);
    const OriginalDepth stack_depth(ctx, 0x20);
    paint_character(rdram, ctx, k, read_u16(rdram, paint_colours + 2 * c));
}
