// The asset set the figure screens share, and the part overlays each figure
// slot draws from it with textures copied from its own parts.
#include "figure_lists.hpp"
#include "game/figures/figure_description.hpp"
#include "game/figures/figure_slots.hpp"

using namespace guest;
using namespace game::figures;
using namespace game::screen_assets;
using namespace game::figure_lists;
namespace fd = game::figure_description;
namespace slot = game::model_slot_set;

namespace {

constexpr u32 model_groups = 2;
constexpr u32 models_per_group = 11;
constexpr u32 group_rows = 3;
constexpr u32 models_per_row = 4;
constexpr u32 overlays = 4;
constexpr u32 model_record_size = 16;
constexpr u32 image_record_size = 20;
constexpr u32 display_record_size = 36;
constexpr u32 node_size = 220;
constexpr u32 figure_node_bytes = 5500;
constexpr s8 shared_choice = 19;
constexpr u16 choice_count = 20;
constexpr u32 shared_choice_character = 514;
constexpr u32 image_texture_size = 0x04;
constexpr u32 image_texture = 0x0C;
constexpr u32 image_palette = 0x10;
constexpr u32 image_palette_bytes = 512;

GUEST_INLINE u32 model_record(u32 g, u32 m) {
    return model_records + 176 * g + model_record_size * m;
}
GUEST_INLINE u32 group_record(u32 g, u32 r, u32 m) {
    return group_records + 192 * g + 64 * r + model_record_size * m;
}
GUEST_INLINE u32 image_record(u32 s, u32 n) {
    return image_records + 80 * s + image_record_size * n;
}
GUEST_INLINE u32 shared_image(u32 n) {
    return shared_image_records + image_record_size * n;
}
GUEST_INLINE u32 display_record(u32 s, u32 n) {
    return display_records + 144 * s + display_record_size * n;
}
GUEST_INLINE u32 id_at(const u8* rdram, u32 list, u32 i) {
    return sext16(read_s16(rdram, list + 2 * i));
}

} // namespace

// Loads the screen asset set once; a0 nonzero draws in colour.
void func_80016F3C(u8* rdram, guest_context* ctx) {
    const s16 colour = reg_s16(ctx, a0);
    if (read_u32(rdram, screen_set_loaded) != 0) {
        return;
    }
    write_u32(rdram, screen_set_loaded, 1);
    if (colour != 0) {
        call(rdram, ctx, func_8000DC3C, {128, 128, 128, 255});
    } else {
        call(rdram, ctx, func_8000DC78, {128});
    }
    call(rdram, ctx, func_8000FF48, {geometry_pool, pool_vertices, pool_commands});
    for (u32 g = 0; g < model_groups; g++) {
        const u32 list = read_u32(rdram, screen_model_lists + 4 * g);
        for (u32 m = 0; m < models_per_group; m++) {
            call(rdram, ctx, func_8000CB04, {model_record(g, m), geometry_pool, id_at(rdram, list, m)});
        }
    }
    for (u32 g = 0; g < model_groups; g++) {
        const u32 rows = read_u32(rdram, screen_group_lists + 4 * g);
        for (u32 r = 0; r < group_rows; r++) {
            const u32 list = read_u32(rdram, rows + 4 * r);
            for (u32 m = 0; m < models_per_row; m++) {
                call(rdram, ctx, func_8000CB04, {group_record(g, r, m), geometry_pool, id_at(rdram, list, m)});
            }
        }
    }
    for (u32 s = 0; s < slot_count; s++) {
        for (u32 n = 0; n < overlays; n++) {
            const u32 id = id_at(rdram, screen_image_ids, n);
            call(rdram, ctx, func_8000CC78, {image_record(s, n), id + 1, id});
        }
    }
    for (u32 n = 0; n < overlays; n++) {
        const u32 id = id_at(rdram, screen_shared_image_ids, n);
        call(rdram, ctx, func_8000CC78, {shared_image(n), id + 1, id});
    }
    for (u32 s = 0; s < slot_count; s++) {
        for (u32 n = 0; n < overlays; n++) {
            call(rdram, ctx, func_8000D394, {display_record(s, n)});
        }
    }
}

// Frees the screen asset set.
void func_800171F0(u8* rdram, guest_context* ctx) {
    if (read_u32(rdram, screen_set_loaded) == 0) {
        return;
    }
    write_u32(rdram, screen_set_loaded, 0);
    for (u32 g = 0; g < model_groups; g++) {
        for (u32 m = 0; m < models_per_group; m++) {
            call(rdram, ctx, func_8000CC00, {model_record(g, m)});
        }
    }
    for (u32 g = 0; g < model_groups; g++) {
        for (u32 r = 0; r < group_rows; r++) {
            for (u32 m = 0; m < models_per_row; m++) {
                call(rdram, ctx, func_8000CC00, {group_record(g, r, m)});
            }
        }
    }
    for (u32 s = 0; s < slot_count; s++) {
        for (u32 n = 0; n < overlays; n++) {
            call(rdram, ctx, func_8000D320, {image_record(s, n)});
        }
    }
    for (u32 n = 0; n < overlays; n++) {
        call(rdram, ctx, func_8000D320, {shared_image(n)});
    }
    for (u32 s = 0; s < slot_count; s++) {
        for (u32 n = 0; n < overlays; n++) {
            call(rdram, ctx, func_8000D430, {display_record(s, n)});
        }
    }
    call(rdram, ctx, func_8000FFDC, {geometry_pool});
}

// Rebuilds the part overlays whose model changed with their slot's choice.
void func_800173AC(u8* rdram, guest_context* ctx) {
    if (read_u32(rdram, screen_set_loaded) == 0) {
        return;
    }
    for (u32 s = 0; s < slot_count; s++) {
        const u32 flags = read_u32(rdram, figure_descriptions + fd::size * s + fd::flags);
        if ((flags & fd::special_kind) != 0) {
            continue;
        }
        const s8 c = read_s8(rdram, overlay_choices + s);
        for (u32 n = 0; n < overlays; n++) {
            const u32 state = overlay_states + 4 * s + n;
            if (read_s8(rdram, state) == read_s8(rdram, overlay_fixed_values + n)) {
                continue;
            }
            const s8 want = read_s8(rdram, read_u32(rdram, overlay_choice_tables + 4 * n) + sext8(c));
            if (want == read_s8(rdram, state)) {
                continue;
            }
            write_u8(rdram, state, static_cast<u8>(want));
            const u32 group = sext8(read_s8(rdram, overlay_groups + n));
            u32 base;
            if ((n & 1) == 0) {
                const u32 body = sext16(read_s16(rdram, slot_body_codes + 2 * s));
                base = group_records + 192 * group + 64 * sext8(read_s8(rdram, body_group_rows + body));
            } else {
                base = model_records + 176 * group;
            }
            const u32 image = c == shared_choice ? shared_image(n) : image_record(s, n);
            const u32 node = game::figure_slots::figure_nodes + figure_node_bytes * s +
                             node_size * sext8(read_s8(rdram, overlay_parts + n));
            call(rdram, ctx, func_8000D4B4,
                 {display_record(s, n), node, base + model_record_size * sext8(want), image});
        }
        if (c == shared_choice) {
            call(rdram, ctx, func_8000BFE8, {part_slot(static_cast<s16>(s), 16), 4654, 4653, 224, 32, 0, 0});
        }
    }
}

// Stores the overlay choice a1 of slot a0; 19 only for its one character.
// The code is unsigned: a negative one is no choice, and its byte would make
// the rebuild read before the choice tables.
void func_800176AC(u8* rdram, guest_context* ctx) {
    const u32 s = sext16(reg_s16(ctx, a0));
    u16 v = reg_u16(ctx, a1);
    if (v == shared_choice && read_s16(rdram, slot_character_ids + 2 * s) != shared_choice_character) {
        v = 0;
    }
    if (v < choice_count) {
        write_u8(rdram, overlay_choices + s, static_cast<u8>(v));
    }
}

// Copies slot a0's part textures into its overlay images and has every overlay rebuilt.
void func_8001770C(u8* rdram, guest_context* ctx) {
    const s16 s = reg_s16(ctx, a0);
    if (read_u32(rdram, screen_set_loaded) == 0) {
        return;
    }
    const u32 index = sext16(s);
    for (u32 n = 0; n < overlays; n++) {
        const u32 e = part_slot(s, read_s8(rdram, overlay_parts + n));
        const u32 image = image_record(index, n);
        copy_bytes(rdram, ctx, read_u32(rdram, e + slot::header), read_u32(rdram, image + image_texture),
                   read_u32(rdram, image + image_texture_size));
        copy_bytes(rdram, ctx, read_u32(rdram, e + slot::data), read_u32(rdram, image + image_palette),
                   image_palette_bytes);
        write_u8(rdram, overlay_choices + index, 0);
        write_u8(rdram, overlay_states + 4 * index + n, 0xFF);
    }
}
