#pragma once

// Addresses and small reads the animation files share: slots, joints, body
// parts and the two animation tables, all indexed the way the game indexes them.

#include "game/figures/figure_slots.hpp"
#include "game/guest_calls.hpp"
#include "game/kernel/animation/anim_descriptor.hpp"
#include "game/kernel/animation/anim_head_entry.hpp"
#include "game/kernel/animation/anim_stream_slot.hpp"
#include "game/functions.hpp"
#include "game/overlay_b/joint_record.hpp"
#include "game/kernel/animation/animation.hpp"
#include "game/kernel/scene_object.hpp"
#include "zarn/guest.hpp"

namespace game::animation {

using namespace guest;
using guest_calls::arg_f32;
using guest_calls::bits;
using guest_calls::multiply;
using guest_calls::stack_arg;
using guest_calls::transform_point;

// Slot, id and frame arguments are signed 16-bit; addresses wrap as the guest's do.
GUEST_INLINE u32 slot_at(s32 slot) {
    return anim_stream_slot::first + anim_stream_slot::size * static_cast<u32>(slot);
}
GUEST_INLINE u32 joint_at(s32 slot, s32 joint) {
    return joint_record::first + joint_record::character_size * static_cast<u32>(slot) +
           joint_record::size * static_cast<u32>(joint);
}
GUEST_INLINE u32 part_at(s32 slot, s32 joint) {
    return game::figure_slots::figure_nodes + body_character_size * static_cast<u32>(slot) +
           scene_object::size * static_cast<u32>(joint);
}
GUEST_INLINE u32 attachment_entry(s32 slot, s32 entry) {
    return attachment_entries * static_cast<u32>(slot) + static_cast<u32>(entry);
}

GUEST_INLINE u32 head_entry(const u8* rdram, s32 id) {
    return read_u32(rdram, head_table) + anim_head_entry::size * static_cast<u32>(id - first_animation);
}
GUEST_INLINE u32 descriptor_entry(const u8* rdram, s32 id) {
    return read_u32(rdram, descriptor_table) + anim_descriptor::size * static_cast<u32>(id - first_animation);
}

GUEST_INLINE s16 slot_animation(const u8* rdram, s32 slot) {
    return read_s16(rdram, slot_at(slot) + anim_stream_slot::animation);
}

// The slot's scale factor: its setting in steps of the game's scale step above the base.
GUEST_INLINE float scale_factor(const u8* rdram, s32 slot) {
    const s32 setting = read_s16(rdram, scale_settings + 2 * static_cast<u32>(slot));
    const float scaled = static_cast<float>(static_cast<double>(setting) * read_f64(rdram, scale_step));
    return static_cast<float>(static_cast<double>(scaled) + read_f64(rdram, scale_base));
}

struct Vec3 {
    float x, y, z;
};
GUEST_INLINE Vec3 read_vec3(const u8* rdram, u32 address) {
    return {read_f32(rdram, address), read_f32(rdram, address + 4), read_f32(rdram, address + 8)};
}
GUEST_INLINE void write_vec3(u8* rdram, u32 address, const Vec3& v) {
    write_f32(rdram, address, v.x);
    write_f32(rdram, address + 4, v.y);
    write_f32(rdram, address + 8, v.z);
}

// Skeleton tables.
GUEST_INLINE s32 parent_of(const u8* rdram, s32 joint) {
    return read_s8(rdram, parents + static_cast<u32>(joint));
}
GUEST_INLINE s32 joint_in_order(const u8* rdram, u32 step) {
    return read_s8(rdram, joint_order + step);
}

} // namespace game::animation
