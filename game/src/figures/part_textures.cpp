// The textures and palettes of a figure's parts, loaded into its model slot set
// in two passes, and the blended part's weight and texture swap.
#include "../kernel/kernel_calls.hpp"
#include "figure_lists.hpp"
#include "game/figures/figure_description.hpp"

using namespace guest;
using namespace game::figures;
using namespace game::figure_lists;
namespace fd = game::figure_description;
namespace slot = game::model_slot_set;

namespace {

constexpr u32 palette_step = 32;
constexpr u32 image_record_size = 8;
constexpr s32 blended_entry = 20;
constexpr s32 first_accessory = 22;
constexpr u32 swap_texture = 4726;
constexpr u32 swap_palette = 4725;
constexpr u16 plain_blend = 16;
constexpr u16 alternate_blend_mode = 33;

GUEST_INLINE u32 id_at(const u8* rdram, u32 address) {
    return sext16(read_s16(rdram, address));
}

GUEST_INLINE void load_part(u8* rdram, guest_context* ctx, s16 set, s32 part, u32 texture, u32 palette) {
    call(rdram, ctx, func_80013E20, {part_slot(set, part), texture, palette, sext16(set), static_cast<u32>(part)});
}

} // namespace

// Steers the blended part of slot a0: weight a2 (f32 bits), and with a1 nonzero
// its alternate texture set swapped back.
void func_800143DC(u8* rdram, guest_context* ctx) {
    const s16 s = reg_s16(ctx, a0);
    const s16 swap = reg_s16(ctx, a1);
    const u32 weight = reg_u32(ctx, a2);
    const u32 index = sext16(s);
    write_u16(rdram, slot_blend_modes + 2 * index, plain_blend);
    if (swap != 0) {
        const u32 flags = read_u32(rdram, figure_descriptions + fd::size * index + fd::flags);
        if ((flags & fd::alternate_blend) != 0) {
            if (read_u8(rdram, slot_blend_swaps + index) != 0) {
                call(rdram, ctx, func_8000BBAC, {part_slot(s, blended_entry), swap_texture, swap_palette});
                write_u8(rdram, slot_blend_swaps + index, 0);
            }
        } else {
            write_u16(rdram, slot_blend_modes + 2 * index, alternate_blend_mode);
        }
    }
    write_u32(rdram, slot_blend_weights + 4 * index, weight);
}

// Loads pass a1 of slot a0's part textures from its own description.
void func_80014D60(u8* rdram, guest_context* ctx) {
    const s16 s = reg_s16(ctx, a0);
    const s16 pass = reg_s16(ctx, a1);
    call(rdram, ctx, func_80016D0C, {figure_descriptions + fd::size * sext16(s), sext16(s), sext16(pass)});
}

// Loads one pass (a2) of the part textures of slot a1 from the description at a0.
void func_80016D0C(u8* rdram, guest_context* ctx) {
    const u32 d = reg_u32(ctx, a0);
    const s16 s = reg_s16(ctx, a1);
    const s16 pass = reg_s16(ctx, a2);
    const u32 index = sext16(s);
    if (pass == 0) {
        for (s32 i = 1; i <= 19; i++) {
            if (read_s8(rdram, body_part_filter + static_cast<u32>(i)) < 0) {
                continue;
            }
            const u32 record = d + fd::part_record_size * static_cast<u32>(i);
            load_part(rdram, ctx, s, i, id_at(rdram, record + fd::part_texture),
                      id_at(rdram, record + fd::part_palette));
            const s32 variant = read_s8(rdram, d + fd::palette_variant);
            if (variant > 0) {
                const u32 palette = read_u32(rdram, part_slot(s, i) + slot::data);
                copy_bytes(rdram, ctx, palette + palette_step * static_cast<u32>(variant), palette, palette_step);
            }
        }
        for (u32 k = 0; k < 3; k++) {
            const u32 texture = id_at(rdram, d + 0xB2 + 8 * k);
            if (texture != 0) {
                load_part(rdram, ctx, s, first_accessory + static_cast<s32>(k), texture,
                          id_at(rdram, d + 0xB4 + 8 * k));
            }
        }
        call(rdram, ctx, func_80019954, {index, d});
        call(rdram, ctx, func_8001770C, {index});
        return;
    }
    load_part(rdram, ctx, s, 4, id_at(rdram, d + 0x22), id_at(rdram, d + 0x24));
    call(rdram, ctx, func_8000BBAC, {part_slot(s, 5), id_at(rdram, d + 0x2A), id_at(rdram, d + 0x2C)});
    const u32 image_palette = id_at(rdram, d + 0xAC);
    if (image_palette == 0) {
        write_u8(rdram, slot_image_loaded + index, 0);
    } else {
        call(rdram, ctx, func_8000EE3C,
             {slot_images + image_record_size * index, id_at(rdram, d + 0xAA), image_palette});
        Frame frame(ctx, game::kernel_calls::loader_frame_size);
        const u32 bytes = game::kernel_calls::file_size(rdram, ctx, frame.address(game::kernel_calls::frame_info),
                                                        static_cast<u16>(image_palette));
        write_u16(rdram, slot_image_sizes + 2 * index, static_cast<u16>(bytes));
        write_u8(rdram, slot_image_loaded + index, 1);
    }
    if (read_s16(rdram, d + 0xA4) != 0) {
        call(rdram, ctx, func_8000BBAC, {part_slot(s, blended_entry), id_at(rdram, d + 0xA2), id_at(rdram, d + 0xA4)});
    }
    call(rdram, ctx, func_8001A124, {index, d});
}
