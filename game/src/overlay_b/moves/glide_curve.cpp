// The glide around the partner: a curve from the actor's position bending
// around the linked actor to a target point, set up once and stepped once a
// frame; and where a ray from a point meets the square the walls make.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/moves/glide_curve.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"
#include "game/saved_registers.hpp"
#include "game/guest_calls.hpp"
#include "../overlay_terms.hpp"
#include "../routine_frames.hpp"

#include "../point_layout.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using game::overlay_terms::magnitude;
using game::overlay_terms::widened;
using namespace game::point_layout;
using namespace game::glide_curve;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace geo = game::plane_geometry;
using game::guest_calls::cosine;
using game::guest_calls::sine;

namespace {

constexpr u32 spline_p0 = actor::spline_points;
constexpr u32 spline_p1 = actor::spline_points + point_size;
constexpr u32 spline_p2 = actor::spline_points + 2 * point_size;
constexpr u32 half_turn = 0x800;

// assumed: the edge point's frame holds the point at +0x18 and the saved s0
// (the point asked about), s1 (the angle) and s2 (the output point) at
// +0x24; its general case is entered at func_8013E968 with those registers.
constexpr u32 edge_frame_size = 0x30;
constexpr u32 edge_frame_point = 0x18;
constexpr u32 edge_frame_saved = 0x24;
constexpr unsigned edge_saved[] = {s0, s1, s2};

struct Measure {
    float distance;
    s32 angle;
};
GUEST_INLINE Measure floor_measure(u8* rdram, guest_context* ctx, u32 from, u32 to, u32 record) {
    call(rdram, ctx, func_8013A1A8, {from, to, record});
    return {reg_f32(ctx, 0), read_s32(rdram, record + geo::offset_angle)};
}

// The point at distance d from base along angle, into out.
GUEST_INLINE void ahead(u8* rdram, guest_context* ctx, u32 base, float d, s32 angle, u32 vector, u32 out) {
    write_f32(rdram, vector + point_x, 0.0f);
    write_f32(rdram, vector + point_z, d);
    call(rdram, ctx, func_8013A758, {base, vector, static_cast<u32>(angle), out});
}

// The common end of the edge point: the point stored where asked, its
// quarter in v0, the frame left.
void static_9_e(u8* rdram, guest_context* ctx) {
    const u32 point = reg_u32(ctx, sp) + edge_frame_point;
    const u32 out = reg_u32(ctx, s2);
    if (out != 0) {
        write_u32(rdram, out + point_x, read_u32(rdram, point + point_x));
        write_u32(rdram, out + point_z, read_u32(rdram, point + point_z));
    }
    const u32 quarter = call(rdram, ctx, func_800F60EC, {point});
    set_reg(ctx, v0, widened(static_cast<s16>(quarter)));
    game::close_frame(rdram, ctx, edge_frame_size, edge_frame_saved, edge_saved);
}

GUEST_INLINE void put_edge(u8* rdram, guest_context* ctx, float x, float z) {
    const u32 point = reg_u32(ctx, sp) + edge_frame_point;
    write_f32(rdram, point + point_x, x);
    write_f32(rdram, point + point_z, z);
}

} // namespace

// The glide of frame context a0's current actor around the linked actor to
// point a1: mode a2 0 sets the curve up (v0 = its length in frames), any
// other mode places the actor on it (v0 = 1 once it had reached its end).
void func_8013E570(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u32 target = reg_u32(ctx, a1);
    const u16 mode = reg_u16(ctx, a2);
    const u32 a = read_u32(rdram, context + frame::current_actor);
    if (mode != 0) {
        float t = read_f32(rdram, a + actor::spline_t);
        const double end = read_f64(rdram, curve_end);
        const double half = read_f64(rdram, curve_half);
        if (static_cast<double>(t) >= end) {
            write_f32(rdram, a + actor::spline_t, 1.0f);
            t = 1.0f;
        }
        const double rest = end - static_cast<double>(t);
        const auto w0 = static_cast<float>(half * (rest * rest));
        const auto w1 = static_cast<float>(rest * static_cast<double>(t) + half);
        const auto w2 = static_cast<float>(static_cast<double>(t * t) * half);
        for (const u32 axis : {point_x, point_z}) {
            const float p0 = read_f32(rdram, a + spline_p0 + axis);
            const float p1 = read_f32(rdram, a + spline_p1 + axis);
            const float p2 = read_f32(rdram, a + spline_p2 + axis);
            write_f32(rdram, a + actor::position + axis, (p1 * w1 + p0 * w0) + p2 * w2);
        }
        const float now = read_f32(rdram, a + actor::spline_t);
        if (static_cast<double>(now) >= end) {
            set_reg(ctx, v0, 1);
            return;
        }
        write_f32(rdram, a + actor::spline_t, now + read_f32(rdram, a + actor::spline_step));
        set_reg(ctx, v0, 0);
        return;
    }

    const u32 l = read_u32(rdram, context + frame::linked_actor);
    const Frame f(ctx, geo::offset_record_size + point_size);
    const u32 record = f.address();
    const u32 vector = f.address(geo::offset_record_size);
    const Measure to_actor = floor_measure(rdram, ctx, l + actor::position, a + actor::position, record);
    const Measure to_target = floor_measure(rdram, ctx, l + actor::position, target, record);
    const auto r =
        static_cast<float>(read_f64(rdram, curve_length) * static_cast<double>(to_actor.distance + to_target.distance));
    const s32 h = quot_s32(
        static_cast<s32>(call(rdram, ctx, func_80139F9C, {widened(to_actor.angle), widened(to_target.angle)})), 2);
    const s32 mid = static_cast<s32>(call(rdram, ctx, func_80139EB0, {widened(to_target.angle), widened(h)}));
    ahead(rdram, ctx, l + actor::position, r, mid, vector, a + spline_p1);

    const Measure from_p1 = floor_measure(rdram, ctx, a + spline_p1, a + actor::position, record);
    ahead(rdram, ctx, a + actor::position, from_p1.distance, from_p1.angle, vector, a + spline_p0);
    const u32 start = call(rdram, ctx, func_80139EB0, {widened(from_p1.angle), half_turn});
    const Measure to_end = floor_measure(rdram, ctx, a + spline_p1, target, record);
    const s32 turn = static_cast<s32>(
        call(rdram, ctx, func_80139E50, {call(rdram, ctx, func_80139F9C, {start, widened(to_end.angle)})}));
    ahead(rdram, ctx, target, to_end.distance, to_end.angle, vector, a + spline_p2);

    const s32 m = quot_s32(turn, turn_class_width);
    const float length =
        (from_p1.distance + to_end.distance) * read_f32(rdram, turn_length_factors + static_cast<u32>(4 * m));
    const auto g = static_cast<float>(read_f64(rdram, curve_frames) * static_cast<double>(length));
    const double one = read_f64(rdram, curve_one);
    write_f32(rdram, a + actor::spline_step, static_cast<float>(one / static_cast<double>(g)));
    write_f32(rdram, a + actor::spline_t, 0.0f);
    set_reg(ctx, v0, widened(static_cast<s16>(trunc_w(one + static_cast<double>(g)))));
}

// The point where the ray from point a0 along angle a1 meets the square's
// edge, through a2 when it is not 0; v0 = its quarter.
void func_8013E898(u8* rdram, guest_context* ctx) {
    const u32 p = reg_u32(ctx, a0);
    const s32 angle = reg_s32(ctx, a1);
    const u32 out = reg_u32(ctx, a2);
    game::open_frame(rdram, ctx, edge_frame_size, edge_frame_saved, edge_saved);
    set_reg(ctx, s0, p);
    set_reg(ctx, s1, static_cast<u32>(angle));
    set_reg(ctx, s2, out);
    const float px = read_f32(rdram, p + point_x);
    const float pz = read_f32(rdram, p + point_z);
    switch (angle) {
    case 0: put_edge(rdram, ctx, px, edge); break;
    case 2048:
    case -2048: put_edge(rdram, ctx, px, -edge); break;
    case 1024: put_edge(rdram, ctx, edge, pz); break;
    case -1024: put_edge(rdram, ctx, -edge, pz); break;
    default: func_8013E968(rdram, ctx); return;
    }
    static_9_e(rdram, ctx);
}

// func_8013E898's general case, with the point in s0 and the angle in s1, to its end.
void func_8013E968(u8* rdram, guest_context* ctx) {
    const u32 p = reg_u32(ctx, s0);
    const s32 angle = reg_s32(ctx, s1);
    const float px = read_f32(rdram, p + point_x);
    const float pz = read_f32(rdram, p + point_z);
    call(rdram, ctx, func_80139ED4, {widened(angle)});
    const float theta = reg_f32(ctx, 0);
    const float c = cosine(rdram, ctx, theta);
    const float s = sine(rdram, ctx, theta);
    const float ez = angle >= -1023 && angle <= 1023 ? edge : -edge;
    const float x = px + magnitude(rdram, ctx, magnitude(rdram, ctx, ez - pz) / c) * s;
    if (read_f64(rdram, edge_low) <= static_cast<double>(x) && static_cast<double>(x) <= read_f64(rdram, edge_high)) {
        put_edge(rdram, ctx, x, ez);
    } else {
        const float ex = angle >= 0 ? edge : -edge;
        const float z = pz + magnitude(rdram, ctx, magnitude(rdram, ctx, ex - px) / s) * c;
        put_edge(rdram, ctx, ex, z);
    }
    static_9_e(rdram, ctx);
}
