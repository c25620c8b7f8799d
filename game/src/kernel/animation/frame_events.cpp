// Frame events of an animation: sounds at the character, expression codes, the
// placement of the shared objects around it and the cells it takes in the
// attachment table, each fired on the frame its descriptor names.
#include "animation_calls.hpp"

using namespace guest;
using namespace game::animation;
namespace desc = game::anim_descriptor;
namespace joint = game::joint_record;

namespace {

constexpr u32 first_expression = 170;
constexpr u32 first_ignored = 190;
constexpr u32 first_object = 200;
constexpr u32 first_attachment = 220;
constexpr u32 first_high_attachment = 230;
constexpr u32 first_release = 240;

// Which quarter around the origin a world point lies in, 0 to 3.
GUEST_INLINE s32 quadrant(float x, float z) {
    const s32 left = x < -z ? 1 : 0;
    return z > x ? 3 * left : left + 1;
}

GUEST_INLINE Vec3 world_centroid(const u8* rdram, s32 slot, s32 j) {
    return read_vec3(rdram, joint_at(slot, j) + joint::world_centroid);
}

void release(u8* rdram, guest_context* ctx, s32 slot, s32 entry) {
    call(rdram, ctx, func_80013AD4, {static_cast<u32>(slot), static_cast<u32>(entry)});
}

// Places a shared object on the side of the body that its facing and joint 1 choose.
void place_object(u8* rdram, guest_context* ctx, s32 slot, u32 code) {
    const s32 object = read_s8(rdram, event_objects + (code - first_object));
    if (object == anchored_object && read_f32(rdram, joint_at(slot, 0) + joint::position + joint::y) == 0.0f) {
        return;
    }
    if (object <= 0) {
        return;
    }
    const Vec3 p = world_centroid(rdram, slot, 1);
    s32 q = quadrant(p.x, p.z);
    const double facing = read_f32(rdram, joint_at(slot, 0) + joint::world_yaw);
    const s32 r = trunc_w(read_f64(rdram, event_facing_scale) * (read_f64(rdram, event_facing_offset) - facing));
    if (object == facing_object) {
        q = r + 3;
    } else if ((q & 1) != (r & 1)) {
        q = (q & 1) == 0 ? 2 * (p.x < 0.0f ? 1 : 0) + 1 : 2 * (p.z < 0.0f ? 1 : 0);
    }
    const float along = (q & 1) != 0 ? p.z : p.x;
    call(rdram, ctx, func_8001E7F0, {static_cast<u32>(object), static_cast<u32>(rem_s32(q, 4)), bits(along)});
}

// Takes the attachment cell an event code names, in the quarter of its joint.
void attach(u8* rdram, guest_context* ctx, s32 slot, u32 code) {
    const u32 e = code - first_attachment;
    if (e == 0 || e == 10) {
        const s32 first = code < first_high_attachment ? 1 : 5;
        for (s32 entry = first; entry < first + 3; entry++) {
            release(rdram, ctx, slot, entry);
        }
        return;
    }
    const s32 h = code >= first_high_attachment ? 1 : 0;
    const s32 step = static_cast<s32>(code) - 221 - 10 * h;
    const double scale = read_f64(rdram, h != 0 ? event_entry_scale_high : event_entry_scale);
    const s32 entry = trunc_w(static_cast<double>(step) * scale) + 4 * h + 1;
    const s32 column = 2 - rem_s32(step, 3);
    const s32 j = read_s8(rdram, attachment_joints + static_cast<u32>(entry));
    const Vec3 p = world_centroid(rdram, slot, j);
    const s32 row = quadrant(p.x, p.z);
    call(rdram, ctx, func_8001E640,
         {static_cast<u32>(slot), static_cast<u32>(entry), static_cast<u32>(row), static_cast<u32>(column)});
    release(rdram, ctx, slot, entry);
    const u32 k = attachment_entry(slot, entry);
    write_u8(rdram, attachment_columns + k, static_cast<u8>(column));
    write_u8(rdram, attachment_rows + k, static_cast<u8>(row));
}

} // namespace

// Fires the events of the slot's animation that fall on a frame.
void func_8001355C(u8* rdram, guest_context* ctx) {
    const s32 slot = reg_s16(ctx, a0);
    const s32 frame = reg_s16(ctx, a1);
    const u32 events = descriptor_entry(rdram, slot_animation(rdram, slot)) + desc::events;
    for (u32 i = 0; i < desc::event_count; i++) {
        const u32 pair = events + desc::event_size * i;
        const u32 code = read_u8(rdram, pair + desc::event_code);
        if (code == 0 || static_cast<s32>(read_u8(rdram, pair + desc::event_frame)) != frame) {
            continue;
        }
        if (code < first_expression) {
            if (read_u16(rdram, sounds_enabled) != 0) {
                call(rdram, ctx, func_80015E3C, {static_cast<u32>(slot), code | sound_family});
            }
        } else if (code < first_ignored) {
            call(rdram, ctx, func_800176AC, {static_cast<u32>(slot), code - first_expression});
        } else if (code < first_object) {
            // Codes of no effect.
        } else if (code < first_attachment) {
            place_object(rdram, ctx, slot, code);
        } else if (code < first_release) {
            attach(rdram, ctx, slot, code);
        } else {
            release(rdram, ctx, slot, read_s8(rdram, event_releases + (code - first_release)));
        }
    }
}
