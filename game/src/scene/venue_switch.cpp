// Switching the built venue to another one in place, and releasing it.
#include "venue_groups.hpp"

using namespace guest;
using namespace game::venue_groups;
namespace vn = game::venue;
namespace so = game::scene_object;

namespace {

constexpr u32 light_rig_node = 23;

GUEST_INLINE void release_top_parts(u8* rdram, guest_context* ctx, s32 w) {
    // w must be the variant the parts were built with, since it selects the counts.
    release_group(rdram, ctx, vn::top_b, count_by_index(rdram, vn::top_b_counts, w));
    release_group(rdram, ctx, vn::top_a, count_by_index(rdram, vn::top_a_counts, w));
}

GUEST_INLINE void release_centre_and_sides(u8* rdram, guest_context* ctx, s32 v) {
    // Just the centre's count varies with the venue, so v has to be the venue still built; the
    // side groups hold three models each.
    release_group(rdram, ctx, vn::centre, count_by_index(rdram, vn::centre_counts, v));
    release_group(rdram, ctx, vn::side_a, 3);
    release_group(rdram, ctx, vn::side_b, 3);
    release_group(rdram, ctx, vn::side_a0, 3);
    release_group(rdram, ctx, vn::side_b0, 3);
}

} // namespace

// Releases the venue: venue 4's extras, the main group's nodes and every model group.
void func_8001C078(u8* rdram, guest_context* ctx) {
    const s32 v = current_venue(rdram);
    const s32 w = current_variant(rdram);
    if (v == 4) {
        release_venue4(rdram, ctx);
    }
    // Nodes are released first, while the lists they were bound to still exist.
    for (u32 i = 0; i < vn::main_node_count; i++) {
        call(rdram, ctx, func_8000C9E8, {node(i), entry(i)});
    }
    if (has_top_parts(rdram, v)) {
        release_top_parts(rdram, ctx, w);
    }
    // build_group stores a list and release_group zeroes it, so a nonzero pointer means that a rig
    // exists, whether it came from the build or from a switch.
    if (read_u32(rdram, vn::light_rig.list) != 0) {
        release_group(rdram, ctx, vn::light_rig, static_cast<s32>(vn::light_rig_count));
    }
    release_centre_and_sides(rdram, ctx, v);
    call(rdram, ctx, func_8001D1A0);
    call(rdram, ctx, func_8001DCEC);
}

// Switches the built venue to venue a0, keeping its nodes and replacing its models.
void func_8001C2DC(u8* rdram, guest_context* ctx) {
    const s16 venue = reg_s16(ctx, a0);
    const s32 v = current_venue(rdram);
    const s32 w = current_variant(rdram);
    if (v == 4) {
        release_venue4(rdram, ctx);
    }
    const s32 next = rem_s32(venue, 8);
    // The second group is switched first, while venue_index still holds the old venue:
    // func_8001D348 releases by that and builds by its argument.
    call(rdram, ctx, func_8001D348, {static_cast<u32>(next)});
    const s32 next_w = option_variant(rdram);
    // The old top parts go by the old venue, so a switch to a venue without
    // them leaks nothing and leaves no node drawing a freed list.
    if (has_top_parts(rdram, v)) {
        release_top_parts(rdram, ctx, w);
    }
    if (has_top_parts(rdram, next)) {
        // The new parts go into the same groups as the old ones, so the release above has to come
        // first or the old list pointers would be lost.
        build_top_parts(rdram, ctx, next, next_w);
        bind(rdram, ctx, node(0), vn::top_a);
        bind(rdram, ctx, node(1), vn::top_b);
        write_u32(rdram, node(1) + so::next_sibling, node(2));
    } else {
        if (has_top_parts(rdram, v)) {
            write_u32(rdram, node(0) + so::display_list, 0);
            write_u32(rdram, node(1) + so::display_list, 0);
        }
        write_u32(rdram, node(0) + so::next_sibling, node(2));
    }
    // The centre is released with the old venue's count and rebuilt with the new one's. Its node
    // is then bound to the list that replaces the released one.
    release_group(rdram, ctx, vn::centre, count_by_index(rdram, vn::centre_counts, v));
    build_group(rdram, ctx, vn::centre, by_index(rdram, vn::centre_models, next),
                by_index(rdram, vn::centre_textures, next), count_by_index(rdram, vn::centre_counts, next));
    bind(rdram, ctx, node(2), vn::centre);
    const u32 a_models = by_index(rdram, vn::side_a_models, next);
    const u32 b_models = by_index(rdram, vn::side_b_models, next);
    release_group(rdram, ctx, vn::side_a, 3);
    build_group(rdram, ctx, vn::side_a, a_models, by_index(rdram, vn::side_a_textures, next), 3);
    release_group(rdram, ctx, vn::side_b, 3);
    build_group(rdram, ctx, vn::side_b, b_models, by_index(rdram, vn::side_b_textures, next), 3);
    release_group(rdram, ctx, vn::side_a0, 3);
    build_group(rdram, ctx, vn::side_a0, a_models, by_index(rdram, vn::side_0_textures, next), 3);
    release_group(rdram, ctx, vn::side_b0, 3);
    build_group(rdram, ctx, vn::side_b0, b_models, by_index(rdram, vn::side_0_textures, next), 3);
    // n walks nodes 3 to 22 in the order of func_8001B06C, five per side. Each side part is
    // released before its replacement loads into the same node and entry.
    u32 n = 3;
    for (u32 k = 0; k < 4; k++) {
        for (u32 j = 0; j < 3; j++, n++) {
            call(rdram, ctx, func_8000C9E8, {node(n), entry(n)});
            load_side_part(rdram, ctx, n, j, next_w);
        }
        bind(rdram, ctx, node(n), k == 0 ? vn::side_a0 : vn::side_a);
        n++;
        bind(rdram, ctx, node(n), k == 0 ? vn::side_b0 : vn::side_b);
        n++;
    }
    // An existing rig goes before the new variant is looked at, so a change from variant 1 to 0
    // drops it and a change from 1 to 1 rebuilds it.
    if (read_u32(rdram, vn::light_rig.list) != 0) {
        release_group(rdram, ctx, vn::light_rig, static_cast<s32>(vn::light_rig_count));
    }
    u16 count = light_rig_node;
    if (next_w == 1) {
        build_light_rig(rdram, ctx);
        bind(rdram, ctx, node(light_rig_node), vn::light_rig);
        register_node(rdram, ctx, node(light_rig_node));
        // A venue without a rig has its chain ended at node 22 and node 23 hidden, so both are
        // undone here.
        write_u32(rdram, node(light_rig_node - 1) + so::next_sibling, node(light_rig_node));
        set_flag_bit(rdram, node(light_rig_node), false);
        count = light_rig_node + 1;
    } else {
        set_flag_bit(rdram, node(light_rig_node), true);
        write_u32(rdram, node(light_rig_node - 1) + so::next_sibling, 0);
    }
    write_u16(rdram, vn::venue_node_count, count);
    if (next == 4) {
        call(rdram, ctx, func_8001AF10);
    }
    // The venue is stored last: until here venue_index describes the one being replaced, which
    // func_8001D348 relies on. Later releases go by the new venue and variant.
    write_u16(rdram, vn::venue_index, static_cast<u16>(next));
    write_u16(rdram, vn::venue_variant, static_cast<u16>(next_w));
}

// Releases the second group's models.
void func_8001D1A0(u8* rdram, guest_context* ctx) {
    release_large_parts(rdram, ctx, current_venue(rdram));
    release_turned_parts(rdram, ctx);
}

// Rebuilds the second group's models for venue a0 (the current venue still the old one).
void func_8001D348(u8* rdram, guest_context* ctx) {
    const s32 next = reg_s16(ctx, a0);
    release_large_parts(rdram, ctx, current_venue(rdram));
    build_large_parts(rdram, ctx, next);
    // Nodes 1 to 4 carry large parts 0 to 3, and are bound again because each part now has a new
    // list.
    for (u32 i = 1; i <= 4; i++) {
        bind(rdram, ctx, group2_node(i), vn::large_part(i - 1));
    }
    release_turned_parts(rdram, ctx);
    // The same form as a fresh build of the new venue.
    build_turned_parts(rdram, ctx, next == 7);
    for (u32 i = 5; i <= 7; i++) {
        // The three turned nodes share one group, so they all get the same new list pointer.
        call(rdram, ctx, func_8000C9E0, {group2_node(i), read_u32(rdram, vn::turned.list)});
    }
}

// Releases the twelve flat parts.
void func_8001DCEC(u8* rdram, guest_context* ctx) {
    for (u32 i = 0; i < vn::flat_count; i++) {
        // Nodes and entries are paired by the same index as in func_8001D8D0.
        call(rdram, ctx, func_8000C9E8,
             {vn::flat_nodes + so::size * i, vn::flat_entries + game::mesh_record::size * i});
    }
}
