/*
 * Computes where the records of one figure slot live in guest memory: an address is a base plus
 * the slot number times a stride, with a part index added where the slot holds several records.
 * Render nodes are reached differently, through a pointer stored in the scene node. The
 * calculations check no range, so slot and part must be valid beforehand.
 */
#pragma once

// Addresses of a figure slot's nodes, draw entries and per-slot records.

#include "figure_lists.hpp"
#include "game/figures/figure_description.hpp"
#include "game/figures/figure_slots.hpp"
#include "game/kernel/draw_node.hpp"
#include "game/kernel/images/mesh_record.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/overlay_b/joint_record.hpp"

namespace game::figure_nodes {

using namespace guest;
namespace fs = game::figure_slots;

GUEST_INLINE u32 index_of(s16 slot) {
    return static_cast<u32>(static_cast<s32>(slot));
}
GUEST_INLINE u32 figure_node(s16 slot, u32 i) {
    return fs::figure_nodes + fs::figure_nodes_stride * index_of(slot) + game::scene_object::size * i;
}
// A figure slot and its model slot set share one number, so a part's draw entry is simply the
// set's part slot.
GUEST_INLINE u32 figure_entry(s16 slot, u32 i) {
    return game::figure_lists::part_slot(slot, static_cast<s32>(i));
}
GUEST_INLINE u32 blob_node_array(s16 slot) {
    return fs::blob_nodes + fs::blob_nodes_stride * index_of(slot);
}
GUEST_INLINE u32 blob_entry_array(s16 slot) {
    return fs::blob_entries + fs::blob_entries_stride * index_of(slot);
}
GUEST_INLINE u32 description(s16 slot) {
    return game::figures::figure_descriptions + game::figure_description::size * index_of(slot);
}
GUEST_INLINE u32 pool(s16 slot) {
    return fs::slot_geometry_pools + 16 * index_of(slot);
}
GUEST_INLINE u32 pose_record(s16 slot, u32 i) {
    return game::joint_record::first + fs::pose_records_stride * index_of(slot) + fs::pose_record_size * i;
}
GUEST_INLINE u8 display_byte(const u8* rdram, u32 node) {
    return read_u8(rdram, node + game::scene_object::draw_class);
}
GUEST_INLINE void set_display_byte(u8* rdram, u32 node, u8 value) {
    write_u8(rdram, node + game::scene_object::draw_class, value);
}
// The result can be 0, which switch_off and the skeleton build test for.
GUEST_INLINE u32 render_node(const u8* rdram, u32 node) {
    return read_u32(rdram, node + game::scene_object::first_node);
}

} // namespace game::figure_nodes
