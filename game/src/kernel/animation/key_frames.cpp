// Key frames of a character's pose: decoding a streamed key frame into the
// joints, interpolating toward the next one on odd frames, and easing out of
// the previous animation's pose.
#include "animation_calls.hpp"

using namespace guest;
using namespace game::animation;
namespace slots = game::anim_stream_slot;
namespace joint = game::joint_record;

namespace {

// A decoded key frame of joints 1 to 19: rotation then position, by joint.
constexpr u32 pose_entry_size = 24;
constexpr u32 pose_frame_size = 16 + pose_entry_size * joint_count;

constexpr u32 position_follows = 1u << 23;
constexpr u32 position_is_delta = 1u << 22;

struct Wrap {
    double limit;
    double period;
    double floor;
    double flip_limit;
};

GUEST_INLINE Wrap wrap_constants(const u8* rdram, const WrapConstants& c) {
    return {read_f64(rdram, c.limit), read_f64(rdram, c.period), read_f64(rdram, c.floor),
            read_f64(rdram, c.flip_limit)};
}

// Brings an angle difference into the range the limits allow, a period at a time.
GUEST_INLINE float wrap_angle(float d, const Wrap& w) {
    if (d >= 0.0f) {
        while (static_cast<double>(d) > w.limit) {
            d = static_cast<float>(static_cast<double>(d) - w.period);
        }
    } else {
        while (static_cast<double>(d) <= w.floor) {
            d = static_cast<float>(static_cast<double>(d) + w.period);
        }
    }
    return d;
}

GUEST_INLINE bool beyond(float d, double limit) {
    return static_cast<double>(__builtin_fabsf(d)) > limit;
}

GUEST_INLINE Vec3 wrapped_difference(const Vec3& to, const Vec3& from, const Wrap& w) {
    return {wrap_angle(to.x - from.x, w), wrap_angle(to.y - from.y, w), wrap_angle(to.z - from.z, w)};
}

GUEST_INLINE Vec3 flipped(const Vec3& d, const Wrap& w) {
    return {wrap_angle(d.x + flip_angle, w), d.y, wrap_angle(d.z + flip_angle, w)};
}

GUEST_INLINE Vec3 step_toward(const Vec3& from, const Vec3& d, float t) {
    return {from.x + d.x * t, from.y + d.y * t, from.z + d.z * t};
}

GUEST_INLINE Vec3 blend(const Vec3& from, const Vec3& to, float t) {
    return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t};
}

GUEST_INLINE u32 current_buffer(const u8* rdram, s32 slot) {
    const u32 b = read_u8(rdram, slot_at(slot) + slots::buffer_index);
    return read_u32(rdram, slots::buffer_word(static_cast<u32>(slot), b));
}

// A signed magnitude: the low bits hold the size, one bit the sign.
GUEST_INLINE float signed_magnitude(s32 magnitude, bool negative) {
    return static_cast<float>(negative ? -magnitude : magnitude);
}

GUEST_INLINE s32 delta_component(u8 value) {
    const s32 magnitude = value & 0x7F;
    return (value & 0x80) != 0 ? -magnitude : magnitude;
}

} // namespace

// Eases the pose toward the last shown pose during the first frames of a new animation.
void func_80012624(u8* rdram, guest_context* ctx) {
    const s32 slot = reg_s16(ctx, a0);
    const s32 step = reg_s16(ctx, a1);
    const u32 flags = reg_u32(ctx, a2);
    const float t = read_f32(rdram, ease_factors + 4 * static_cast<u32>(step));
    const Wrap w = wrap_constants(rdram, ease_wrap);

    if (step == 0 && (flags & pose_keep_positions) == 0) {
        // The old pose is taken where the new one starts: re-based on joint 1.
        const Vec3 base = read_vec3(rdram, joint_at(slot, 1) + joint::shown_position);
        for (s32 j = 1; j < static_cast<s32>(joint_count); j++) {
            const u32 shown = joint_at(slot, j) + joint::shown_position;
            Vec3 p = read_vec3(rdram, shown);
            p.x -= base.x;
            p.z -= base.z;
            if ((flags & pose_with_y) != 0) {
                p.y -= base.y;
            }
            write_vec3(rdram, shown, p);
        }
    }
    for (s32 j = 1; j < static_cast<s32>(joint_count); j++) {
        const u32 at = joint_at(slot, j);
        if (parent_of(rdram, j) == 0) {
            write_vec3(rdram, at + joint::position,
                       blend(read_vec3(rdram, at + joint::position), read_vec3(rdram, at + joint::shown_position), t));
        }
        const Vec3 rotation = read_vec3(rdram, at + joint::rotation);
        Vec3 d = wrapped_difference(read_vec3(rdram, at + joint::shown_rotation), rotation, w);
        if (beyond(d.x, w.flip_limit) && beyond(d.z, w.flip_limit)) {
            d = flipped(d, w);
        }
        write_vec3(rdram, at + joint::shown_rotation, d);
        write_vec3(rdram, at + joint::rotation, step_toward(rotation, d, t));
    }
}

// Decodes the key frame in the slot's current buffer into joints 1 to 19.
void func_80012BF0(u8* rdram, guest_context* ctx) {
    const s32 slot = reg_s16(ctx, a0);
    u32 source = current_buffer(rdram, slot);
    for (s32 j = 1; j < static_cast<s32>(joint_count); j++) {
        const u32 at = joint_at(slot, j);
        source = call(rdram, ctx, func_800132CC, {source, at + joint::rotation, at + joint::position});
    }
}

// Advances the stream and moves the pose toward its next key frame by the phase's factor.
void func_80012C94(u8* rdram, guest_context* ctx) {
    const s32 slot = reg_s16(ctx, a0);
    const s32 phase = reg_s16(ctx, a1);
    call(rdram, ctx, func_80012064, {static_cast<u32>(slot)});
    const Frame frame(ctx, pose_frame_size);
    const auto entry = [&](s32 j) { return frame.address(16 + pose_entry_size * static_cast<u32>(j)); };
    u32 source = current_buffer(rdram, slot);
    for (s32 j = 1; j < static_cast<s32>(joint_count); j++) {
        source = call(rdram, ctx, func_800132CC, {source, entry(j), entry(j) + 12});
    }
    const float t = read_f32(rdram, interpolation_factors + 4 * static_cast<u32>(rem_s32(phase, interpolation_phases)));
    const Wrap w = wrap_constants(rdram, interpolation_wrap);
    for (u32 step = 1; step < joint_count; step++) {
        const s32 j = joint_in_order(rdram, step);
        const u32 at = joint_at(slot, j);
        if (parent_of(rdram, j) == 0) {
            write_vec3(rdram, at + joint::position,
                       blend(read_vec3(rdram, at + joint::position), read_vec3(rdram, entry(j) + 12), t));
        }
        const Vec3 rotation = read_vec3(rdram, at + joint::rotation);
        Vec3 d = wrapped_difference(read_vec3(rdram, entry(j)), rotation, w);
        if (beyond(d.x, w.flip_limit) || beyond(d.z, w.flip_limit)) {
            d = flipped(d, w);
        }
        write_vec3(rdram, at + joint::rotation, step_toward(rotation, d, t));
    }
}

// Decodes one joint of a key frame: its rotation, and its position when one
// follows, absolute or as a delta from the last absolute one. v0 = the address
// after the joint's bytes.
void func_800132CC(u8* rdram, guest_context* ctx) {
    u32 source = reg_u32(ctx, a0);
    const u32 rotation_out = reg_u32(ctx, a1);
    const u32 position_out = reg_u32(ctx, a2);
    const auto byte = [&](u32 k) -> u32 { return read_u8(rdram, source + k); };

    const u32 w = byte(0) << 16 | byte(1) << 8 | byte(2);
    const double unit = read_f64(rdram, rotation_unit);
    const auto angle = [&](u32 steps) { return static_cast<float>(static_cast<double>(steps) * unit); };
    write_vec3(rdram, rotation_out,
               {angle((byte(2) & 3) << 8 | byte(3)), angle((w >> 2) & 0x3FF), angle((w >> 12) & 0x3FF)});
    source += 4;
    if ((w & position_follows) != 0) {
        if ((w & position_is_delta) == 0) {
            const u32 u = byte(0) << 16 | byte(1) << 8 | byte(2);
            const Vec3 p{signed_magnitude(static_cast<s32>((byte(2) & 3) << 8 | byte(3)), (u & (1u << 2)) != 0),
                         signed_magnitude(static_cast<s32>((u >> 3) & 0x3FF), (u & (1u << 13)) != 0),
                         signed_magnitude(static_cast<s32>((u >> 14) & 0x1FF), (u & (1u << 23)) != 0)};
            write_vec3(rdram, position_out, p);
            write_vec3(rdram, last_absolute_position, p);
            source += 4;
        } else {
            const double step = read_f64(rdram, delta_unit);
            const Vec3 last = read_vec3(rdram, last_absolute_position);
            const auto component = [&](u32 k, float base) {
                return static_cast<float>(static_cast<double>(delta_component(static_cast<u8>(byte(k)))) * step +
                                          static_cast<double>(base));
            };
            write_vec3(rdram, position_out, {component(0, last.x), component(1, last.y), component(2, last.z)});
            source += 3;
        }
    }
    set_reg(ctx, v0, source);
}
