// The tint of the 3D scene toward white or black by the screen tint levels,
// and the backdrop plane behind the scene: a flip-book of cached pictures that
// cross-fade on ten fixed vertices, or a textured mesh.
#include "game/functions.hpp"
#include "game/overlay_a/scene/backdrop_plane.hpp"
#include "game/overlay_a/background/background_scene.hpp"
#include "game/overlay_a/images/indexed_image_header.hpp"
#include "game/overlay_a/scene/mesh_slot.hpp"
#include "game/overlay_a/scene/scene_models.hpp"
#include "game/overlay_a/images/sprites.hpp"

#include "../../kernel/textures/mesh_lists.hpp"
#include "../images/emitter_lists.hpp"
#include "mesh_textures.hpp"
#include "../images/texture_commands.hpp"

using namespace game::overlay_a_emitters;
using namespace game::backdrop_plane;
namespace picture = game::indexed_image_header;
namespace slot = game::mesh_slot;
namespace textures = game::overlay_a_textures;
namespace models = game::scene_models;

namespace {

constexpr u32 cmd_environment_colour = 0xFB000000;
constexpr u32 one_cycle = 0;
constexpr u32 two_cycle = 0x00100000;
// Cycle 1: colour texel 0 x shade alpha, alpha texel 0 x primitive; cycle 2
// moves the colour toward the environment by the primitive colour.
constexpr u32 tint_combine_w0 = 0xFC1596A3;
constexpr u32 tint_combine_w1 = 0xF0FFFE38;
// Both cycles as the first of the tint.
constexpr u32 plain_combine_w0 = 0xFC15962B;
constexpr u32 plain_combine_w1 = 0xFF2FFFFF;
constexpr u32 opaque = 0xFF;
// The ten backdrop vertices into slots 0 to 9.
constexpr u32 backdrop_vertex_load = 0x0100A014;
// The whole picture on vertices 0, 1, 9 and 0, 9, 8.
constexpr u32 whole_quad_w0 = 0x07000212;
constexpr u32 whole_quad_w1 = 0x00001210;
constexpr u32 full_level = 255;

struct ChannelTint {
    u32 environment;
    u32 amount;
};

// Mode 0 tints darker below 128 and lighter above it; other modes only lighter.
GUEST_INLINE ChannelTint channel_tint(s32 level, bool mode_zero) {
    if (level >= neutral_level) {
        return {255, sub_u32(static_cast<u32>(level), neutral_level)};
    }
    return {0, mode_zero ? sub_u32(neutral_level - 1, static_cast<u32>(level)) : 0u};
}

GUEST_INLINE void tint(u8* rdram, guest_context* ctx, u32 pointer, u32 mode) {
    call(rdram, ctx, func_800E721C, {pointer, mode});
}

} // namespace

// The cycle type and combiner of the tint, with its environment and primitive
// colours unless mode a1 is 0 and every level is neutral.
void func_800E721C(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 mode = reg_u32(ctx, a1);
    s32 levels[3];
    bool neutral = true;
    for (u32 i = 0; i < 3; i++) {
        levels[i] = read_s16(rdram, game::sprites::screen_tint + 2 * i);
        neutral = neutral && levels[i] == neutral_level;
    }
    const ListWord list{rdram, pointer};
    if (mode == 0 && neutral) {
        list.put(cmd_cycle_type, one_cycle);
        list.put(plain_combine_w0, plain_combine_w1);
        return;
    }
    list.put(cmd_cycle_type, two_cycle);
    list.put(tint_combine_w0, tint_combine_w1);
    u32 environment = opaque;
    u32 primitive = mode == 0 ? opaque : mode & 0xFFu;
    for (u32 i = 0; i < 3; i++) {
        const ChannelTint c = channel_tint(levels[i], mode == 0);
        environment |= sll(c.environment & 0xFFu, 24 - 8 * i);
        primitive |= sll(2 * c.amount & 0xFFu, 24 - 8 * i);
    }
    list.put(cmd_environment_colour, environment);
    list.put(cmd_primitive_colour, primitive);
}

// Cached picture a1 on the backdrop vertices: 8-bit pictures in four bands,
// 4-bit ones at once.
void func_800E74B8(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 h = reg_u32(ctx, a1);
    const Frame addresses(ctx, 16 + 8);
    const u32 texels_word = addresses.address(16);
    const u32 palette_word = addresses.address(20);
    call(rdram, ctx, func_800ED15C, {h, texels_word, palette_word});
    const u32 texels = read_u32(rdram, texels_word);
    const bool eight_bit = read_u8(rdram, h + picture::bits) == picture::eight_bit;

    const LocalList list(rdram, ctx, pointer);
    list.append(
        [&](DisplayListWriter& l) { game::mesh_lists::put_palette_load(l, read_u32(rdram, palette_word), eight_bit); });
    if (eight_bit) {
        for (s32 k = 0; k < 4; k++) {
            load_backdrop_band(rdram, ctx, list.word(), texels, k);
            // Vertices 2k, 2k+1, 2k+3 and 2k, 2k+3, 2k+2, as command indices.
            const u32 top = 4 * static_cast<u32>(k);
            list.put(cmd_quad | sll(top, 16) | sll(top + 2, 8) | (top + 6), sll(top, 16) | sll(top + 6, 8) | (top + 4));
        }
    } else {
        list.append([&](DisplayListWriter& l) { textures::put_whole_backdrop_picture(l, texels); });
        list.put(whole_quad_w0, whole_quad_w1);
    }
    list.store();
}

// The backdrop plane's list: the flip-book's next picture under its current
// one as the cross-fade goes, or mesh slot a2 without a flip-book; ends the list.
void func_800E77EC(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 mesh = reg_u32(ctx, a2);
    const LocalList list(rdram, ctx, pointer);
    list.put(cmd_call, models::layer_setup_list);
    tint(rdram, ctx, list.word(), full_level);

    const u32 table = read_u32(rdram, game::background_scene::sequence);
    if (table != 0) {
        list.put(backdrop_vertex_load, physical(vertices));
        const u32 entry = table + 2 * read_u32(rdram, game::background_scene::sequence_position);
        s32 next = read_s16(rdram, entry + entry_next);
        if (next < 0) {
            next = read_s16(rdram, table + jump_unit * read_s16(rdram, entry + entry_jump));
        }
        const u32 next_picture = call(rdram, ctx, func_800EBF2C, {static_cast<u32>(next), 0});
        const u32 m = read_u32(rdram, game::background_scene::sequence_counter);
        if (m != 0 && next_picture != 0) {
            call(rdram, ctx, func_800E74B8, {list.word(), next_picture});
            const s32 d = read_u16(rdram, entry + entry_duration) & duration_bits;
            const s32 faded = divide(static_cast<s32>(mul_u32(m, full_level)), d, 0x800E77EC);
            tint(rdram, ctx, list.word(), sub_u32(full_level, static_cast<u32>(faded)));
        }
        const u32 current =
            call(rdram, ctx, func_800EBF2C, {static_cast<u32>(read_s16(rdram, entry + entry_current)), 0});
        if (current != 0) {
            call(rdram, ctx, func_800E74B8, {list.word(), current});
        }
    } else {
        game::mesh_textures::put_mesh_texture(rdram, ctx, list.word(), read_u32(rdram, mesh + slot::header));
        list.put(cmd_call, read_u32(rdram, mesh + slot::display_list));
    }
    list.put(cmd_end, 0);
    list.store();
}
