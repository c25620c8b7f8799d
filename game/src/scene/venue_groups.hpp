/*
 * Builds, binds and releases the venue's model groups in guest memory, for the code that first
 * builds a venue, switches it or takes it down. Data runs from per-venue and per-variant tables
 * through build_group, which stores a list pointer in the group, to bind, which hands that pointer
 * to a node. A group therefore has to be built before it is bound, bound again after a rebuild,
 * and released with the count it was built with. Venue and variant are shared state in guest
 * memory, and a release has to use the values that were in force at the build.
 */
#pragma once

// Helpers the venue's build, switch and release share: nodes, model groups and
// the per-venue tables.

#include "game/guest_calls.hpp"
#include "game/kernel/draw_node.hpp"
#include "game/functions.hpp"
#include "game/kernel/images/mesh_record.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/scene/scene.hpp"
#include "game/kernel/scene_object.hpp"

namespace game::venue_groups {

using namespace guest;
namespace vn = game::venue;
namespace so = game::scene_object;

inline constexpr u8 hidden = 0x80;

GUEST_INLINE u32 node(u32 i) {
    return vn::venue_nodes + so::size * i;
}
GUEST_INLINE u32 entry(u32 i) {
    return vn::venue_entries + game::mesh_record::size * i;
}
GUEST_INLINE u32 group2_node(u32 i) {
    return vn::group2_nodes + so::size * i;
}

GUEST_INLINE u32 by_index(const u8* rdram, u32 table, s32 i) {
    // i must lie within the table: 0 to 7 for a venue, 0 or 1 for a variant.
    return read_u32(rdram, table + 4 * static_cast<u32>(i));
}
GUEST_INLINE s32 count_by_index(const u8* rdram, u32 table, s32 i) {
    return read_s16(rdram, table + 2 * static_cast<u32>(i));
}
GUEST_INLINE s32 current_venue(const u8* rdram) {
    return read_s16(rdram, vn::venue_index);
}
GUEST_INLINE s32 current_variant(const u8* rdram) {
    return read_s16(rdram, vn::venue_variant);
}
GUEST_INLINE s32 option_variant(const u8* rdram) {
    // This reads the option as it stands now, whereas current_variant gives the variant stored for
    // the built venue. During a switch the two can differ, and releases need the stored one.
    return (read_u32(rdram, game::overlay_b_setup_words::match_option) & vn::variant_option) != 0 ? 1 : 0;
}
GUEST_INLINE bool has_top_parts(const u8* rdram, s32 v) {
    // A zero in the top_b texture table marks a venue without top parts; that one entry answers
    // for both top groups.
    return by_index(rdram, vn::top_b_textures, v) != 0;
}

GUEST_INLINE u32 build_group(u8* rdram, guest_context* ctx, const vn::Group& g, u32 models, u32 textures, s32 count) {
    const u32 list = call(rdram, ctx, func_8000F804, {g.entries, models, textures, static_cast<u32>(count)});
    // bind and release_group read the pointer stored here. A second build into the same group
    // replaces it, so the old list has to be released first.
    write_u32(rdram, g.list, list);
    return list;
}
GUEST_INLINE void release_group(u8* rdram, guest_context* ctx, const vn::Group& g, s32 count) {
    call(rdram, ctx, func_8000FA6C, {g.entries, read_u32(rdram, g.list), static_cast<u32>(count)});
    // Zeroing the pointer marks the group as released; the light rig's release tests for this.
    write_u32(rdram, g.list, 0);
}
GUEST_INLINE void bind(u8* rdram, guest_context* ctx, u32 n, const vn::Group& g) {
    call(rdram, ctx, func_8000FCDC, {n, g.entries, read_u32(rdram, g.list), 0});
}
GUEST_INLINE void register_node(u8* rdram, guest_context* ctx, u32 n) {
    call(rdram, ctx, func_800017AC, {n});
}
GUEST_INLINE void set_flag_bit(u8* rdram, u32 n, bool set) {
    // Just the top bit changes, so the rest of the draw class survives hiding and showing: 0x05
    // becomes 0x85 and back.
    const u8 b = read_u8(rdram, n + so::draw_class);
    write_u8(rdram, n + so::draw_class, set ? static_cast<u8>(b | hidden) : static_cast<u8>(b & ~hidden));
}
GUEST_INLINE void set_draw_value(u8* rdram, u32 n, float value) {
    write_f32(rdram, read_u32(rdram, n + so::first_node) + game::draw_node::depth_bias, value);
}

// The light rig's render mode and combiner, by the scene's cycle type.
GUEST_INLINE void light_rig_modes(u8* rdram, u32 list) {
    // The flag is read once per call, so a list keeps the words chosen when it was built. The
    // third, fourth and sixth words depend on it.
    const bool two_cycle = read_u16(rdram, game::ropes::scene_two_cycle_flag) != 0;
    const u32 words[6] = {0xE200001C,
                          0x00504240,
                          two_cycle ? 0xFCFFC2A3u : 0xFCFFC3FFu,
                          two_cycle ? 0xF00CFE3Fu : 0xFF84FE7Fu,
                          0xE3000A01,
                          two_cycle ? 0x00100000u : 0u};
    for (u32 i = 0; i < 6; i++) {
        write_u32(rdram, list + 4 * i, words[i]);
    }
}

GUEST_INLINE void build_light_rig(u8* rdram, guest_context* ctx) {
    const u32 list = build_group(rdram, ctx, vn::light_rig, vn::light_rig_models, vn::light_rig_textures,
                                 static_cast<s32>(vn::light_rig_count));
    // This overwrites the first 24 bytes of the list, so it has to follow the build that returns
    // it.
    light_rig_modes(rdram, list);
}

GUEST_INLINE void build_top_parts(u8* rdram, guest_context* ctx, s32 v, s32 w) {
    // Models and counts go by variant, textures by venue. That is why releasing the top parts
    // needs just the variant.
    build_group(rdram, ctx, vn::top_a, by_index(rdram, vn::top_a_models, w), by_index(rdram, vn::top_a_textures, v),
                count_by_index(rdram, vn::top_a_counts, w));
    build_group(rdram, ctx, vn::top_b, by_index(rdram, vn::top_b_models, w), by_index(rdram, vn::top_b_textures, v),
                count_by_index(rdram, vn::top_b_counts, w));
}

GUEST_INLINE void build_centre_and_sides(u8* rdram, guest_context* ctx, s32 v) {
    build_group(rdram, ctx, vn::centre, by_index(rdram, vn::centre_models, v), by_index(rdram, vn::centre_textures, v),
                count_by_index(rdram, vn::centre_counts, v));
    const u32 a_models = by_index(rdram, vn::side_a_models, v);
    const u32 b_models = by_index(rdram, vn::side_b_models, v);
    build_group(rdram, ctx, vn::side_a, a_models, by_index(rdram, vn::side_a_textures, v), 3);
    build_group(rdram, ctx, vn::side_b, b_models, by_index(rdram, vn::side_b_textures, v), 3);
    // The first side's two groups reuse the models above and share one texture list, so its
    // textures alone set it apart.
    build_group(rdram, ctx, vn::side_a0, a_models, by_index(rdram, vn::side_0_textures, v), 3);
    build_group(rdram, ctx, vn::side_b0, b_models, by_index(rdram, vn::side_0_textures, v), 3);
}

// One of a side's three side parts: its model of the variant's list, linked to the next node.
GUEST_INLINE void load_side_part(u8* rdram, guest_context* ctx, u32 n, u32 j, s32 w) {
    call(rdram, ctx, func_8000B94C,
         {node(n), entry(n), 0, static_cast<u32>(static_cast<s32>(read_s16(rdram, vn::side_part_models[w] + 2 * j))), 0,
          0, node(n + 1)});
    const s16 texture = read_s16(rdram, vn::side_part_textures[w] + 2 * j);
    // A texture of 0 skips the call, and the palette entry is then not read.
    if (texture != 0) {
        call(rdram, ctx, func_8000BBAC,
             {entry(n), static_cast<u32>(static_cast<s32>(texture)),
              static_cast<u32>(static_cast<s32>(read_s16(rdram, vn::side_part_palettes[w] + 2 * j)))});
    }
}

// Large part i's model and texture lists and count for venue v.
struct LargePart {
    u32 models;
    u32 textures;
    u32 alt_textures;
    // One count serves both the plain and the alternate group, since they share their models.
    s32 count;
};
GUEST_INLINE LargePart large_part_lists(const u8* rdram, s32 v, u32 i) {
    // Part 2 has its own tables indexed directly by venue. The other parts take two steps: for
    // venue 3, part 1, the pointer at large_models + 12 is read first, then the word at offset 4
    // behind it; the count is the byte at offset 1 of venue 3's count list.
    if (i == 2) {
        return {by_index(rdram, vn::large2_models, v), by_index(rdram, vn::large2_textures, v),
                by_index(rdram, vn::large2_alt_textures, v), read_s8(rdram, vn::large2_counts + static_cast<u32>(v))};
    }
    return {read_u32(rdram, by_index(rdram, vn::large_models, v) + 4 * i),
            read_u32(rdram, by_index(rdram, vn::large_textures, v) + 4 * i),
            read_u32(rdram, by_index(rdram, vn::large_alt_textures, v) + 4 * i),
            read_s8(rdram, by_index(rdram, vn::large_counts, v) + i)};
}
GUEST_INLINE void build_large_parts(u8* rdram, guest_context* ctx, s32 v) {
    for (u32 i = 0; i < 4; i++) {
        const LargePart p = large_part_lists(rdram, v, i);
        build_group(rdram, ctx, vn::large_part(i), p.models, p.textures, p.count);
        build_group(rdram, ctx, vn::large_alternate(i), p.models, p.alt_textures, p.count);
    }
}
GUEST_INLINE void release_large_parts(u8* rdram, guest_context* ctx, s32 v) {
    for (u32 i = 0; i < 4; i++) {
        // The count is looked up again rather than remembered, so v must be the venue these parts
        // were built for.
        const s32 count = large_part_lists(rdram, v, i).count;
        release_group(rdram, ctx, vn::large_part(i), count);
        release_group(rdram, ctx, vn::large_alternate(i), count);
    }
}
// Venue 7 shows one turned model, the others three.
GUEST_INLINE void build_turned_parts(u8* rdram, guest_context* ctx, bool single) {
    if (single) {
        build_group(rdram, ctx, vn::turned, vn::turned_models_7, vn::turned_textures_7, 1);
        build_group(rdram, ctx, vn::turned_alternate, vn::turned_models_7, vn::turned_alt_textures_7, 1);
    } else {
        build_group(rdram, ctx, vn::turned, vn::turned_models, vn::turned_textures, 3);
        build_group(rdram, ctx, vn::turned_alternate, vn::turned_models, vn::turned_alt_textures, 3);
    }
}
GUEST_INLINE void release_turned_parts(u8* rdram, guest_context* ctx) {
    release_group(rdram, ctx, vn::turned, 3);
    release_group(rdram, ctx, vn::turned_alternate, 3);
}

// Venue 4's palette blocks and six extra parts.
GUEST_INLINE void release_venue4(u8* rdram, guest_context* ctx) {
    for (u32 i = 0; i < 8; i++) {
        call(rdram, ctx, func_800009A0, {read_u32(rdram, vn::venue4_buffers + 4 * i)});
    }
    for (u32 i = 0; i < 6; i++) {
        // The count of 4 matches the build in func_8001AF10.
        call(rdram, ctx, func_8000FA6C, {vn::venue4_part(i).entries, read_u32(rdram, vn::venue4_part(i).list), 4});
    }
}

} // namespace game::venue_groups
