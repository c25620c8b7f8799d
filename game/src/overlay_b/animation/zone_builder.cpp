// The zone of an actor's body: four candidate spans between joints, the
// longest pair taken, an ellipse along their mean direction placed ahead of a
// pivot between two joints.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/animation/zone_builder.hpp"
#include "game/overlay_b/zone_record.hpp"
#include "game/guest_calls.hpp"
#include "../angle_rules.hpp"

#include "../point_layout.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::point_layout;
using namespace game::zone_builder;
namespace actor = game::actor_record;
namespace zone = game::zone_record;
using game::angles::wrap_sum;
using game::guest_calls::angle_of;
using game::guest_calls::cosine;
using game::guest_calls::sine;
using game::guest_calls::square_root;

namespace {

// A span from the second point to the first, in the x-z plane.
struct Span {
    float distance;
    s32 angle;
};
GUEST_INLINE Span span(u8* rdram, guest_context* ctx, u32 first, u32 second, u32 scale) {
    const float dx = read_f32(rdram, first + point_x) - read_f32(rdram, second + point_x);
    const float dz = read_f32(rdram, first + point_z) - read_f32(rdram, second + point_z);
    const float distance = square_root(rdram, ctx, dz * dz + dx * dx);
    return {distance, trunc_w(read_f64(rdram, scale) * static_cast<double>(angle_of(rdram, ctx, dx, dz)))};
}

// The mean direction of two spans, the short way round.
GUEST_INLINE s32 mean_angle(s32 p, s32 q) {
    s32 d = static_cast<s32>(sub_u32(static_cast<u32>(p), static_cast<u32>(q)));
    if (d > game::angles::half_turn || d < -game::angles::half_turn) {
        d = d < 0 ? d + game::angles::full_turn : d - game::angles::full_turn;
    }
    return wrap_sum(add_u32(static_cast<u32>(q), static_cast<u32>(quot_s32(d, 2))));
}

GUEST_INLINE float pivot(const u8* rdram, u32 factor, u32 toward, u32 from, u32 axis) {
    const float f = read_f32(rdram, from + axis);
    return static_cast<float>(read_f64(rdram, factor) * static_cast<double>(read_f32(rdram, toward + axis) - f) +
                              static_cast<double>(f));
}

// The ellipse along the spans p and q, ahead of the pivot between joints j1 and j2.
GUEST_INLINE void write_zone(u8* rdram, guest_context* ctx, u32 out, const ModeConstants& k, const Span& p,
                             const Span& q, u32 j1, u32 j2) {
    const s32 m = mean_angle(p.angle, q.angle);
    write_u32(rdram, out + zone::zone_angle, static_cast<u32>(m));
    float rz = static_cast<float>(static_cast<double>(p.distance + q.distance) * read_f64(rdram, k.radius_factor));
    write_f32(rdram, out + zone::radius_x, body_radius_x);
    write_f32(rdram, out + zone::radius_y, 0.0f);
    if (read_f64(rdram, k.radius_threshold) > static_cast<double>(rz)) {
        rz = least_radius_z;
    }
    write_f32(rdram, out + zone::radius_z, rz);
    const float px = pivot(rdram, k.pivot_factor, j1, j2, point_x);
    const float pz = pivot(rdram, k.pivot_factor, j1, j2, point_z);
    const float theta = static_cast<float>(read_f64(rdram, k.turn_scale) * static_cast<double>(m));
    const float c = cosine(rdram, ctx, theta);
    const float s = sine(rdram, ctx, theta);
    write_f32(rdram, out + zone::centre_x, px + s * rz);
    write_f32(rdram, out + zone::centre_y, 0.0f);
    write_f32(rdram, out + zone::centre_z, pz + c * rz);
}

} // namespace

// Builds the zone of actor a0's body into zone record a1; quarter a2 turns the
// joints of an actor in the vertical mode.
void func_8013AA20(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 out = reg_u32(ctx, a1);
    const u32 quarter = reg_u32(ctx, a2);
    const auto j = [&](u32 k) { return a + actor::joint_point(k); };

    if ((read_u16(rdram, a + actor::state_flags) & vertical_state) != 0) {
        const Frame frame(ctx, 4 * point_size);
        const u32 t17 = frame.address(0);
        const u32 t9 = frame.address(point_size);
        const u32 t15 = frame.address(2 * point_size);
        const u32 t8 = frame.address(3 * point_size);
        const u32 row = quarter;
        call(rdram, ctx, func_800F9BA8, {a, row, 17, t17});
        call(rdram, ctx, func_800F9BA8, {a, row, 9, t9});
        call(rdram, ctx, func_800F9BA8, {a, row, 15, t15});
        call(rdram, ctx, func_800F9BA8, {a, row, 8, t8});
        const ModeConstants& k = vertical_mode;
        const Span p = span(rdram, ctx, t8, t17, k.angle_scale);
        const Span q = span(rdram, ctx, t15, t9, k.angle_scale);
        // The pivot lies from T17 toward T9.
        write_zone(rdram, ctx, out, k, p, q, t9, t17);
        return;
    }

    const ModeConstants& k = floor_mode;
    const u32 scale = k.angle_scale;
    const Span r[8] = {
        span(rdram, ctx, j(5), j(15), scale),  span(rdram, ctx, j(5), j(8), scale),
        span(rdram, ctx, j(1), j(15), scale),  span(rdram, ctx, j(1), j(8), scale),
        span(rdram, ctx, j(15), j(17), scale), span(rdram, ctx, j(8), j(9), scale),
        span(rdram, ctx, j(5), j(17), scale),  span(rdram, ctx, j(5), j(9), scale),
    };
    const Span* p = &r[2];
    const Span* q = &r[3];
    if (r[0].distance + r[1].distance > r[2].distance + r[3].distance) {
        p = &r[0];
        q = &r[1];
    }
    u32 j1 = 8;
    u32 j2 = 15;
    if (r[4].distance + r[5].distance > p->distance + q->distance) {
        p = &r[4];
        q = &r[5];
        j1 = 9;
        j2 = 17;
    }
    if (r[6].distance + r[7].distance > p->distance + q->distance) {
        p = &r[6];
        q = &r[7];
        j1 = 9;
        j2 = 17;
    }
    write_zone(rdram, ctx, out, k, *p, *q, j(j1), j(j2));
}
