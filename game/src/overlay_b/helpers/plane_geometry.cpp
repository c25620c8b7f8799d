// Geometry on the floor plane and the two side planes: distance and direction
// between points (with the offset record), sectors, the mutual-facing class
// of two actors, turned and scaled vectors, and the radius of an actor's zone
// toward a point.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/angles.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"
#include "game/overlay_b/zone_record.hpp"
#include "game/guest_calls.hpp"
#include "../angle_rules.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::plane_geometry;
namespace actor = game::actor_record;
namespace zone = game::zone_record;
using game::angles::half_turn;
using game::angles::magnitude;
using game::angles::wrap_difference;
using game::angles::wrap_sum;
using game::guest_calls::angle_of;
using game::guest_calls::arg_f32;
using game::guest_calls::bits;
using game::guest_calls::cosine;
using game::guest_calls::sine;
using game::guest_calls::square_root;

namespace {

constexpr u32 point_x = 0x0;
constexpr u32 point_y = 0x4;
constexpr u32 point_z = 0x8;

// Radians to angle units with the scale at `scale`, truncated toward zero.
GUEST_INLINE s32 to_angle(const u8* rdram, u32 scale, float radians) {
    return trunc_w(read_f64(rdram, scale) * static_cast<double>(radians));
}
// Angle units to radians with the scale at `scale`.
GUEST_INLINE float to_radians(const u8* rdram, u32 scale, s32 angle) {
    return static_cast<float>(read_f64(rdram, scale) * static_cast<double>(angle));
}

// The four words of an offset record, written only where the caller asked.
struct Offset {
    u32 w0, w1, w2;
    s32 angle;
};
GUEST_INLINE void store(u8* rdram, u32 out, const Offset& o) {
    if (out != 0) {
        write_u32(rdram, out + 0x0, o.w0);
        write_u32(rdram, out + 0x4, o.w1);
        write_u32(rdram, out + 0x8, o.w2);
        write_u32(rdram, out + 0xC, static_cast<u32>(o.angle));
    }
}

// Distance and direction from a to b in the plane of the coordinates at
// offsets first and second: the direction is that of (d_first, d_second).
struct Measure {
    float d_first, d_second, distance;
    s32 angle;
};
GUEST_INLINE Measure measure(u8* rdram, guest_context* ctx, u32 a, u32 b, u32 first, u32 second, u32 scale) {
    Measure m{};
    m.d_first = read_f32(rdram, b + first) - read_f32(rdram, a + first);
    m.d_second = read_f32(rdram, b + second) - read_f32(rdram, a + second);
    m.distance = square_root(rdram, ctx, m.d_second * m.d_second + m.d_first * m.d_first);
    m.angle = to_angle(rdram, scale, angle_of(rdram, ctx, m.d_first, m.d_second));
    return m;
}

// Floor measure with its record {dx, distance, dz, angle}; f0 = distance.
GUEST_INLINE float floor_offset(u8* rdram, guest_context* ctx, u32 a, u32 b, u32 out, u32 scale) {
    const Measure m = measure(rdram, ctx, a, b, point_x, point_z, scale);
    store(rdram, out, {bits(m.d_first), bits(m.distance), bits(m.d_second), m.angle});
    set_f32(ctx, 0, m.distance);
    return m.distance;
}

// Front-plane measure with its record {dx, dy, distance, angle}; f0 = distance.
GUEST_INLINE float front_offset(u8* rdram, guest_context* ctx, u32 a, u32 b, u32 out, u32 scale) {
    const Measure m = measure(rdram, ctx, a, b, point_x, point_y, scale);
    store(rdram, out, {bits(m.d_first), bits(m.d_second), bits(m.distance), m.angle});
    set_f32(ctx, 0, m.distance);
    return m.distance;
}

// v0 = 1 when the distance is at most the range (unordered: 0).
GUEST_INLINE void within(guest_context* ctx, float range, float distance) {
    set_reg(ctx, v0, range >= distance ? 1u : 0u);
}

} // namespace

// v0 = the eighth 0..7 of the direction from point a0 to point a1; f0 = their distance.
void func_80139F68(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    const Frame frame(ctx, offset_record_size);
    call(rdram, ctx, func_8013A1A8, {a, b, frame.address()});
    set_reg(ctx, v0, game::angles::eighth_of(read_u32(rdram, frame.address(offset_angle))));
}

// a2 = point a1 - point a0 (x, then z, then y); f0 = the y difference.
void func_80139FCC(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    const u32 out = reg_u32(ctx, a2);
    write_f32(rdram, out + point_x, read_f32(rdram, b + point_x) - read_f32(rdram, a + point_x));
    write_f32(rdram, out + point_z, read_f32(rdram, b + point_z) - read_f32(rdram, a + point_z));
    const float dy = read_f32(rdram, b + point_y) - read_f32(rdram, a + point_y);
    write_f32(rdram, out + point_y, dy);
    set_f32(ctx, 0, dy);
}

// v0 = the direction of the point (f12, f14) seen from the origin.
void func_8013A000(u8* rdram, guest_context* ctx) {
    const float x = reg_f32(ctx, 12);
    const float z = reg_f32(ctx, 14);
    set_reg(ctx, v0, static_cast<u32>(to_angle(rdram, point_angle_scale, angle_of(rdram, ctx, x, z))));
}

// f0 = the length of (f12, f14).
void func_8013A034(u8* rdram, guest_context* ctx) {
    const float x = reg_f32(ctx, 12);
    const float y = reg_f32(ctx, 14);
    set_f32(ctx, 0, square_root(rdram, ctx, x * x + y * y));
}

// The length of (f12, f14) through a2 and its direction through a3.
void func_8013A05C(u8* rdram, guest_context* ctx) {
    const float x = reg_f32(ctx, 12);
    const float y = reg_f32(ctx, 14);
    const u32 length_out = reg_u32(ctx, a2);
    const u32 angle_out = reg_u32(ctx, a3);
    write_f32(rdram, length_out, square_root(rdram, ctx, x * x + y * y));
    write_u32(rdram, angle_out, static_cast<u32>(to_angle(rdram, polar_angle_scale, angle_of(rdram, ctx, x, y))));
}

// a2 = the vector of length a1 (f32) along angle a0, x and z.
void func_8013A0D8(u8* rdram, guest_context* ctx) {
    const s32 angle = reg_s32(ctx, a0);
    const float length = arg_f32(ctx, a1);
    const u32 out = reg_u32(ctx, a2);
    const float theta = to_radians(rdram, along_angle_scale, angle);
    write_f32(rdram, out + point_x, length * sine(rdram, ctx, theta));
    write_f32(rdram, out + point_z, length * cosine(rdram, ctx, theta));
}

// a3 = (point a1 - point a0) / a2 in x and z, the plain difference for a divisor of 0.
void func_8013A150(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    const s16 divisor = reg_s16(ctx, a2);
    const u32 out = reg_u32(ctx, a3);
    const float dx = read_f32(rdram, b + point_x) - read_f32(rdram, a + point_x);
    const float dz = read_f32(rdram, b + point_z) - read_f32(rdram, a + point_z);
    write_f32(rdram, out + point_x, dx);
    write_f32(rdram, out + point_z, dz);
    if (divisor != 0) {
        const float n = static_cast<float>(divisor);
        write_f32(rdram, out + point_x, dx / n);
        write_f32(rdram, out + point_z, dz / n);
    }
}

// f0 = the floor distance from point a0 to point a1; the record {dx, distance,
// dz, angle} through a2 when it is not 0.
void func_8013A1A8(u8* rdram, guest_context* ctx) {
    floor_offset(rdram, ctx, reg_u32(ctx, a0), reg_u32(ctx, a1), reg_u32(ctx, a2), floor_offset_scale);
}

// v0 = the floor direction from point a0 to point a1.
void func_8013A258(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    const float dx = read_f32(rdram, b + point_x) - read_f32(rdram, a + point_x);
    const float dz = read_f32(rdram, b + point_z) - read_f32(rdram, a + point_z);
    set_reg(ctx, v0, static_cast<u32>(to_angle(rdram, floor_direction_scale, angle_of(rdram, ctx, dx, dz))));
}

// f0 = the x-y distance from point a0 to point a1; the record {dx, dy,
// distance, angle} through a2 when it is not 0.
void func_8013A2DC(u8* rdram, guest_context* ctx) {
    front_offset(rdram, ctx, reg_u32(ctx, a0), reg_u32(ctx, a1), reg_u32(ctx, a2), front_offset_scale);
}

// f0 = the z-y distance from point a0 to point a1; the record {distance, dy,
// dz, angle} through a2 when it is not 0.
void func_8013A38C(u8* rdram, guest_context* ctx) {
    const u32 out = reg_u32(ctx, a2);
    const Measure m = measure(rdram, ctx, reg_u32(ctx, a0), reg_u32(ctx, a1), point_y, point_z, side_offset_scale);
    store(rdram, out, {bits(m.distance), bits(m.d_first), bits(m.d_second), m.angle});
    set_f32(ctx, 0, m.distance);
}

// v0 = 1 when point a1 lies within range a2 (f32) of point a0 on the floor;
// f0 = the distance, the record through a3 when it is not 0.
void func_8013A43C(u8* rdram, guest_context* ctx) {
    const float range = arg_f32(ctx, a2);
    const float distance =
        floor_offset(rdram, ctx, reg_u32(ctx, a0), reg_u32(ctx, a1), reg_u32(ctx, a3), floor_range_scale);
    within(ctx, range, distance);
}

// v0 = 1 when point a1 lies within range a2 (f32) of point a0 in the x-y
// plane; f0 = the distance, the record through a3 when it is not 0.
void func_8013A510(u8* rdram, guest_context* ctx) {
    const float range = arg_f32(ctx, a2);
    const float distance =
        front_offset(rdram, ctx, reg_u32(ctx, a0), reg_u32(ctx, a1), reg_u32(ctx, a3), front_range_scale);
    within(ctx, range, distance);
}

// v0 = how actors a0 and a1 face each other: 5 both, 6 only a1, 9 only a0, 10 neither.
void func_8013A5E4(u8* rdram, guest_context* ctx) {
    const u32 p = reg_u32(ctx, a0);
    const u32 q = reg_u32(ctx, a1);
    const Measure m =
        measure(rdram, ctx, p + actor::base_position, q + actor::base_position, point_x, point_z, facing_class_scale);
    const s32 toward_q = wrap_difference(sub_u32(read_u32(rdram, p + actor::facing), static_cast<u32>(m.angle)));
    const s32 from_q = wrap_sum(add_u32(static_cast<u32>(m.angle), static_cast<u32>(half_turn)));
    const s32 toward_p = wrap_difference(sub_u32(read_u32(rdram, q + actor::facing), static_cast<u32>(from_q)));
    const u32 low = magnitude(toward_q) <= game::angles::quarter_turn ? first_faces : first_turned;
    const u32 high = magnitude(toward_p) <= game::angles::quarter_turn ? second_faces : second_turned;
    set_reg(ctx, v0, low + high);
}

// a3 = the point a1 turned by angle a2 and moved to base point a0 (the origin
// when 0), x and z.
void func_8013A758(u8* rdram, guest_context* ctx) {
    const u32 base = reg_u32(ctx, a0);
    const u32 vector = reg_u32(ctx, a1);
    const s32 angle = reg_s32(ctx, a2);
    const u32 out = reg_u32(ctx, a3);
    const float base_x = base != 0 ? read_f32(rdram, base + point_x) : 0.0f;
    const float base_z = base != 0 ? read_f32(rdram, base + point_z) : 0.0f;
    const float theta = to_radians(rdram, turn_point_scale, angle);
    const float c = cosine(rdram, ctx, theta);
    const float s = sine(rdram, ctx, theta);
    const float vx = read_f32(rdram, vector + point_x);
    const float vz = read_f32(rdram, vector + point_z);
    write_f32(rdram, out + point_x, base_x + (s * vz + c * vx));
    write_f32(rdram, out + point_z, base_z + (c * vz - s * vx));
}

// f0 = the distance from the centre of zone a0 to its edge toward point a1.
// A half-axis of 0 becomes 0.1 in the record.
void func_8013A818(u8* rdram, guest_context* ctx) {
    const u32 z = reg_u32(ctx, a0);
    const u32 point = reg_u32(ctx, a1);
    if (read_f32(rdram, z + zone::radius_x) == 0.0f) {
        write_u32(rdram, z + zone::radius_x, zone::least_radius_bits);
    }
    if (read_f32(rdram, z + zone::radius_z) == 0.0f) {
        write_u32(rdram, z + zone::radius_z, zone::least_radius_bits);
    }
    const float rx = read_f32(rdram, z + zone::radius_x);
    const float rz = read_f32(rdram, z + zone::radius_z);
    const float dx = read_f32(rdram, point + point_x) - read_f32(rdram, z + zone::centre_x);
    const float dz = read_f32(rdram, point + point_z) - read_f32(rdram, z + zone::centre_z);
    const s32 u = wrap_difference(sub_u32(0, read_u32(rdram, z + zone::zone_angle)));
    const float theta = to_radians(rdram, zone_turn_scale, u);
    const float c = cosine(rdram, ctx, theta);
    const float s = sine(rdram, ctx, theta);
    const float local_x = s * dz + c * dx;
    const float local_z = c * dz - s * dx;
    if (local_x == 0.0f) {
        set_f32(ctx, 0, rz);
        return;
    }
    if (local_z == 0.0f) {
        set_f32(ctx, 0, rx);
        return;
    }
    const float t = local_z / local_x;
    const float rx2 = rx * rx;
    const float rz2 = rz * rz;
    const float x2 = rz2 / (t * t + rz2 / rx2);
    const double term = read_f64(rdram, zone_boundary_term);
    const double rest = (term - static_cast<double>(x2 / rx2)) * static_cast<double>(rz2);
    set_f32(ctx, 0, square_root(rdram, ctx, static_cast<float>(rest) + x2));
}
