// The pose builder: one call a game frame keeps a character's stream in step
// with the frame asked for, poses its joints, builds its body-part matrices,
// places the body in the world and fires the frame's events. Also the vertex
// statistics that give each part its box, centroid and top point.
#include "animation_calls.hpp"
#include "game/kernel/animation/pose_request.hpp"

using namespace guest;
using namespace game::animation;
namespace slots = game::anim_stream_slot;
namespace joint = game::joint_record;
namespace object = game::scene_object;
namespace vertex = game::scene_vertex;
namespace request = game::pose_request;

namespace {

constexpr u32 matrix_size = 64;

// func_80011488's frame: the root matrix.
constexpr u32 pose_frame_size = 16 + matrix_size;
constexpr u32 pose_root = 16;

// func_800122A8's frame: the offset matrix and one local matrix per joint.
constexpr u32 parts_frame_size = 16 + matrix_size * (1 + joint_count);
constexpr u32 parts_offset = 16;
// Matrices are placed by joint number, not by place in the skeleton order: joint 3's starts at 80
// + 3 * 64 = 272.
constexpr u32 parts_locals = 16 + matrix_size;

// Pivots are pairs of signed bytes, x then y, by joint number: joint 3's pair is at bytes 6 and 7.
// No z is stored, so the pose code uses 0 for it.
GUEST_INLINE s32 pivot_x(const u8* rdram, s32 j) {
    return read_s8(rdram, pivots + 2 * static_cast<u32>(j));
}
GUEST_INLINE s32 pivot_y(const u8* rdram, s32 j) {
    return read_s8(rdram, pivots + 2 * static_cast<u32>(j) + 1);
}

// Rotation about the vertical axis by the facing, moved to joint 0's position.
void root_matrix(u8* rdram, guest_context* ctx, s32 slot, u32 m, float facing) {
    // Takes whatever position joint 0 holds at this moment. Re-anchoring relies on still finding
    // the old place here, while the final placement must write the new one first.
    const u32 position = joint_at(slot, 0) + joint::position;
    call(rdram, ctx, func_800106C4, {m, bits(facing)});
    call(rdram, ctx, func_800106B4,
         {m, read_u32(rdram, position), read_u32(rdram, position + 4), read_u32(rdram, position + 8)});
}

// A point of a part taken into the world, x negated as the joints keep it.
void world_point(u8* rdram, guest_context* ctx, u32 m, u32 point, u32 out) {
    // The matrices work with x negated, so turning the result's sign back gives world points the
    // same x direction as the request.
    const Vec3 p = read_vec3(rdram, point);
    transform_point(rdram, ctx, m, p.x, p.y, p.z, out, out + 4, out + 8);
    write_f32(rdram, out, -read_f32(rdram, out));
}

} // namespace

// Box, centroid and vertex count statistics of one body part's vertices.
void func_8001098C(u8* rdram, guest_context* ctx) {
    const u32 part = reg_u32(ctx, a0);
    const u32 centroid_out = reg_u32(ctx, a1);
    const u32 max_out = reg_u32(ctx, a2);
    const u32 min_out = reg_u32(ctx, a3);
    const s32 n = read_s8(rdram, part + object::vertex_count);
    // A part with no vertices leaves all three outputs as they were, and the division by the count
    // is never reached.
    if (n == 0) {
        return;
    }
    const u32 vertices = read_u32(rdram, part + object::vertices);
    s64 low[3];
    s64 high[3];
    s64 sum[3] = {0, 0, 0};
    for (u32 axis = 0; axis < 3; axis++) {
        // Seeding from the first vertex keeps the origin out of the box: x values 5 and 9 give 5
        // to 9, not 0 to 9.
        low[axis] = high[axis] = read_s16(rdram, vertices + 2 * axis);
    }
    for (s32 i = 0; i < n; i++) {
        const u32 v = vertices + vertex::size * static_cast<u32>(i);
        for (u32 axis = 0; axis < 3; axis++) {
            const s64 c = read_s16(rdram, v + 2 * axis);
            low[axis] = c < low[axis] ? c : low[axis];
            high[axis] = c > high[axis] ? c : high[axis];
            sum[axis] += c;
        }
    }
    // The scale is folded into the averaging: for x values -10, 4 and 30 the sum is 24 and the
    // centroid's x is 24 * scale / 3, or 8 * scale. The box corners stay unscaled.
    const float weight = static_cast<float>(read_f64(rdram, centroid_scale) / static_cast<double>(static_cast<u32>(n)));
    for (u32 axis = 0; axis < 3; axis++) {
        write_f32(rdram, centroid_out + 4 * axis, static_cast<float>(sum[axis]) * weight);
        write_f32(rdram, max_out + 4 * axis, static_cast<float>(high[axis]));
        write_f32(rdram, min_out + 4 * axis, static_cast<float>(low[axis]));
    }
}

// Box, centroid and top point of body parts 1 to 19.
void func_80011310(u8* rdram, guest_context* ctx) {
    const s32 slot = reg_s16(ctx, a0);
    for (s32 j = 1; j < static_cast<s32>(joint_count); j++) {
        const u32 at = joint_at(slot, j);
        call(rdram, ctx, func_8001098C,
             {part_at(slot, j), at + joint::centroid, at + joint::box_max, at + joint::box_min});
        // The top point sits above the centroid at the height of the box's upper face. Like the
        // box, it is in the part's own coordinates; func_80011488 takes it into the world on each
        // call.
        write_f32(rdram, at + joint::top + joint::x, read_f32(rdram, at + joint::centroid + joint::x));
        write_f32(rdram, at + joint::top + joint::y, read_f32(rdram, at + joint::box_max + joint::y));
        write_f32(rdram, at + joint::top + joint::z, read_f32(rdram, at + joint::centroid + joint::z));
    }
}

// Poses one character for a frame of an animation at the requested place and facing.
void func_80011488(u8* rdram, guest_context* ctx) {
    const s32 slot = reg_s16(ctx, a0);
    const s32 id = reg_s16(ctx, a1);
    s32 frame = reg_s16(ctx, a2);
    const u32 req = reg_u32(ctx, a3);
    const u32 override_angles = stack_arg(rdram, ctx, 0x10);
    const u32 flags = stack_arg(rdram, ctx, 0x14) & 0xFF;
    const u32 s = slot_at(slot);
    const u32 slot_arg = static_cast<u32>(slot);
    const Frame pose_frame(ctx, pose_frame_size);
    const u32 root = pose_frame.address(pose_root);

    const double facing_units = static_cast<double>(static_cast<float>(read_s32(rdram, req + request::facing)));
    // The half-turn-like offset is added before scaling and the sum is negated: 0 units give -2048
    // * scale, and -2048 units give zero.
    const float facing = static_cast<float>(-(read_f64(rdram, facing_scale) * (facing_units + 2048.0)));

    if (id != slot_animation(rdram, slot)) {
        // 0xFFFF reads back as -1, so together with frame 0 it forces the restart below, whatever
        // frame the caller asked for.
        write_u16(rdram, s + slots::last_frame, 0xFFFF);
        frame = 0;
        call(rdram, ctx, func_800176AC, {slot_arg, 0});
    }
    bool reanchor = false;
    Vec3 saved{};
    // This also catches an animation looping back to its own frame 0. Asking for frame 0 again
    // while it is already posed does not restart the stream.
    if (frame == 0 && read_s16(rdram, s + slots::last_frame) != 0) {
        // Must be noted before func_80011E20, which stores the new id in the slot; afterwards the
        // two ids would always match and easing would never run.
        write_u8(rdram, s + slots::same_animation, id == slot_animation(rdram, slot) ? 1 : 0);
        call(rdram, ctx, func_80011E20, {slot_arg, static_cast<u32>(id)});
        call(rdram, ctx, func_80013B44, {slot_arg});
        write_u16(rdram, s + slots::animation, static_cast<u16>(id));
        if (read_u8(rdram, s + slots::first_update) == 0) {
            // Copied now because re-anchoring and the placement loop both overwrite joint 1's
            // world centroid. On a first update there is no earlier placement to hold on to.
            saved = read_vec3(rdram, joint_at(slot, 1) + joint::world_centroid);
            reanchor = true;
        }
    }

    bool posed = false;
    // A frame asked for twice is decoded and fires its events only once, though the body is still
    // placed again. A frame past the end is recorded as well, but leaves the joints as they were.
    if (frame != read_s16(rdram, s + slots::last_frame)) {
        write_u16(rdram, s + slots::last_frame, static_cast<u16>(frame));
        const s32 n = static_cast<s32>(call(rdram, ctx, func_80010E8C, {static_cast<u32>(id)}));
        if (frame < n) {
            // Key frames stand for even frames, so key k is frame 2k, and an even frame finds its
            // key already in the current buffer. An odd frame advances the stream and interpolates
            // from the pose the joints hold, which relies on the preceding even frame having been
            // posed.
            if ((frame & 1) == 0) {
                call(rdram, ctx, func_80012BF0, {slot_arg});
                // An odd last frame has no later key to move toward, so it has one of its own.
                // With 10 frames, frame 8 decodes its key and advances, and frame 9 then decodes
                // the next buffer directly.
                if (frame == n - 2) {
                    call(rdram, ctx, func_80012064, {slot_arg});
                }
            } else if (frame == n - 1) {
                call(rdram, ctx, func_80012BF0, {slot_arg});
            } else {
                call(rdram, ctx, func_80012C94, {slot_arg, 0});
            }
            // Easing works on the freshly decoded joints, so it has to follow the decoding. It is
            // skipped when the same animation restarts and when no earlier pose was shown.
            if ((flags & pose_ease) != 0 && frame <= ease_last_frame && read_u8(rdram, s + slots::first_update) == 0 &&
                read_u8(rdram, s + slots::same_animation) == 0) {
                call(rdram, ctx, func_80012624, {slot_arg, static_cast<u32>(frame), flags});
            }
            // Replaces the decoded and eased rotation of one joint. It must precede func_800122A8,
            // which builds the matrices from it and keeps it as the shown pose.
            if (override_angles != 0) {
                const u32 j5 = joint_at(slot, static_cast<s32>(override_joint)) + joint::rotation;
                write_f32(rdram, j5 + joint::x,
                          static_cast<float>(static_cast<double>(read_f32(rdram, override_angles)) +
                                             read_f64(rdram, override_offset)));
                write_f32(rdram, j5 + joint::z, override_z_angle);
                write_f32(rdram, j5 + joint::y, read_f32(rdram, override_angles + 4));
            }
            call(rdram, ctx, func_800122A8, {slot_arg});
            posed = true;
        }
    }

    const u32 scale = s + slots::scale_matrix;
    const u32 part0 = part_at(slot, 0);
    if (reanchor && (flags & pose_reanchor) != 0) {
        // Where joint 1 would now be with the body where it was; the body moves
        // by the difference so that joint 1 stays put.
        root_matrix(rdram, ctx, slot, root, facing);
        const u32 part1 = part_at(slot, 1);
        const u32 parent_world = read_u32(rdram, part1 + object::parent) + object::world_matrix;
        multiply(rdram, ctx, scale, root, parent_world);
        multiply(rdram, ctx, part1 + object::local_matrix, parent_world, part1 + object::world_matrix);
        const u32 j1 = joint_at(slot, 1);
        world_point(rdram, ctx, part1 + object::world_matrix, j1 + joint::centroid, j1 + joint::world_centroid);
        const Vec3 now = read_vec3(rdram, j1 + joint::world_centroid);
        // The correction is written back into the caller's request. If joint 1 was at x 120 and
        // would now be at 100, the request's x grows by 20. Height is corrected only under its own
        // flag.
        write_f32(rdram, req + request::x, read_f32(rdram, req + request::x) + (saved.x - now.x));
        write_f32(rdram, req + request::z, read_f32(rdram, req + request::z) + (saved.z - now.z));
        if ((flags & pose_with_y) != 0) {
            write_f32(rdram, req + request::y, read_f32(rdram, req + request::y) + (saved.y - now.y));
        }
    }

    const u32 j0 = joint_at(slot, 0);
    write_vec3(
        rdram, j0 + joint::position,
        {-read_f32(rdram, req + request::x), read_f32(rdram, req + request::y), read_f32(rdram, req + request::z)});
    root_matrix(rdram, ctx, slot, root, facing);
    multiply(rdram, ctx, scale, root, part0 + object::local_matrix);
    // Only local matrices have been set for the new pose so far, while the loop below reads world
    // matrices, so this call has to stand between them.
    call(rdram, ctx, func_80002568, {part0});
    write_f32(rdram, j0 + joint::world_yaw, facing);

    for (s32 j = 1; j < static_cast<s32>(joint_count); j++) {
        const u32 at = joint_at(slot, j);
        const u32 world = part_at(slot, j) + object::world_matrix;
        write_f32(rdram, at + joint::world_yaw, read_f32(rdram, at + joint::rotation + joint::y) + facing);
        world_point(rdram, ctx, world, at + joint::centroid, at + joint::world_centroid);
        world_point(rdram, ctx, world, at + joint::top, at + joint::world_top);
    }
    // Events come last because they read the world centroids and yaw just written. Descriptors
    // count frames from 1, so an event marked 1 fires on frame 0.
    if (posed) {
        call(rdram, ctx, func_8001355C, {slot_arg, static_cast<u32>(frame + 1)});
    }
    write_u8(rdram, s + slots::first_update, 0);
}

// Builds the local matrix of every body part from its joint, in skeleton order,
// and keeps the pose as the one shown.
void func_800122A8(u8* rdram, guest_context* ctx) {
    const s32 slot = reg_s16(ctx, a0);
    const Frame frame(ctx, parts_frame_size);
    const u32 offset = frame.address(parts_offset);
    const auto local = [&](s32 j) { return frame.address(parts_locals + matrix_size * static_cast<u32>(j)); };
    const s32 variant = read_s8(rdram, body_variants + static_cast<u32>(slot));
    // Byte offset of the variant's float in each variant table: variant 3 gives 12.
    const u32 k = 4 * static_cast<u32>(variant);

    // A parent must come before its children in the order table, since a child reads local(p) from
    // this frame, where it is undefined until the parent's step has filled it.
    for (u32 step = 1; step < joint_count; step++) {
        const s32 j = joint_in_order(rdram, step);
        const u32 at = joint_at(slot, j);
        const s32 p = parent_of(rdram, j);
        const u32 position = at + joint::position;
        // The joint hangs from its parent's matrix by the difference of their pivots: x pivots 30
        // and 10 give an offset of 20. Joints whose parent is 0 keep the position decoded from the
        // key frame.
        if (p != 0) {
            transform_point(rdram, ctx, local(p), static_cast<float>(pivot_x(rdram, j) - pivot_x(rdram, p)),
                            static_cast<float>(pivot_y(rdram, j) - pivot_y(rdram, p)), 0.0f, position, position + 4,
                            position + 8);
        }
        // The matrix takes only this joint's own rotation, so rotations are relative to the body
        // and do not add up along the chain.
        const u32 rotation = at + joint::rotation;
        call(rdram, ctx, func_80010540,
             {local(j), read_u32(rdram, rotation), read_u32(rdram, rotation + 4), read_u32(rdram, rotation + 8)});
        call(rdram, ctx, func_800106B4,
             {local(j), read_u32(rdram, position), read_u32(rdram, position + 4), read_u32(rdram, position + 8)});

        const float px = static_cast<float>(pivot_x(rdram, j));
        const float py = static_cast<float>(pivot_y(rdram, j));
        const s32 group = read_s8(rdram, scale_groups + static_cast<u32>(j));
        if (group == -1) {
            call(rdram, ctx, func_800337A0, {offset, bits(-px), bits(-py), bits(0.0f)});
        } else {
            call(rdram, ctx, func_800336E0,
                 {offset, read_u32(rdram, variant_scale_x + k), read_u32(rdram, variant_scale_y + k),
                  read_u32(rdram, variant_scale_z + k)});
            // Only the x offset depends on the group, through a table of pointers: group 2 with
            // variant 3 reads the pointer at byte 8, then the float at byte 12 of its table.
            const u32 group_offsets = read_u32(rdram, group_x_offsets + 4 * static_cast<u32>(group));
            call(rdram, ctx, func_800106B4,
                 {offset, bits(read_f32(rdram, group_offsets + k) - px),
                  bits(read_f32(rdram, variant_y_offsets + k) - py), read_u32(rdram, variant_z_offsets + k)});
        }
        // Subtracting the pivot first makes the part turn about its joint. The offset and scale go
        // only into the part's matrix; children hang from local(j), so they do not inherit them.
        multiply(rdram, ctx, offset, local(j), part_at(slot, j) + object::local_matrix);
        // Copies six floats starting at the rotation. Easing leaves angle differences in the shown
        // rotation, so this must run after it to put a real pose back for the next ease.
        move_words(rdram, at + joint::shown_rotation, at + joint::rotation, 24);
    }
}
