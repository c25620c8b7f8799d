#pragma once

// What the three cameras share: their tuning doubles, the easing of the six
// camera values toward their goals and the publishing of the result, the
// callee-saved registers of the chained routines, and the mirrored reading
// of the actors' view points.

#include "game/functions.hpp"
#include "game/guest_calls.hpp"
#include "game/overlay_b/cameras/camera_state.hpp"
#include "zarn/guest.hpp"

#include <cstddef>
#include <iterator>

namespace game::camera_steps {

using guest::s16;
using guest::s32;
using guest::u32;
using guest::u8;
using guest_calls::bits;
using guest_calls::cosine;
using guest_calls::sine;
namespace cam = game::camera_state;

// A tuning double of the overlay's data.
GUEST_INLINE double k(const u8* rdram, u32 address) {
    return guest::read_f64(rdram, address);
}
GUEST_INLINE float f32_of(const u8* rdram, u32 address) {
    return guest::read_f32(rdram, address);
}
GUEST_INLINE float current(const u8* rdram, u32 n) {
    return guest::read_f32(rdram, cam::component(cam::current, n));
}
GUEST_INLINE void set_goal(u8* rdram, u32 n, float value) {
    guest::write_f32(rdram, cam::component(cam::goal, n), value);
}

struct Point {
    float x, y, z;
};
GUEST_INLINE Point view(const u8* rdram, u32 i) {
    const u32 v = cam::view_point(i);
    return {f32_of(rdram, v), f32_of(rdram, v + 4), f32_of(rdram, v + 8)};
}

// The six current values copied and published as drawn (z mirrored back).
GUEST_INLINE void publish(u8* rdram) {
    for (u32 n = 0; n < 6; n++) {
        guest::write_u32(rdram, cam::component(cam::current_copy, n),
                         guest::read_u32(rdram, cam::component(cam::current, n)));
    }
    for (u32 n = 0; n < 6; n++) {
        const float c = current(rdram, n);
        guest::write_f32(rdram, cam::component(cam::render_camera, n), n == 2 || n == 5 ? -c : c);
    }
}

// Each value moves by rate x (current - goal) while that step is at least the
// rate, and otherwise lands on its goal; then the result is published.
GUEST_INLINE void ease_and_publish(u8* rdram, u32 rates) {
    for (u32 n = 0; n < 6; n++) {
        const double rate = k(rdram, rates + 8 * n);
        const u32 c = cam::component(cam::current, n);
        const float g = guest::read_f32(rdram, cam::component(cam::goal, n));
        const float now = guest::read_f32(rdram, c);
        const auto step = static_cast<float>(rate * static_cast<double>(now - g));
        const double size = static_cast<double>(step < 0.0f ? -step : step);
        guest::write_f32(rdram, c, size >= rate ? now - step : g);
    }
    publish(rdram);
}

// The camera jumps onto its goals.
GUEST_INLINE void snap_and_publish(u8* rdram) {
    for (u32 n = 0; n < 6; n++) {
        guest::write_u32(rdram, cam::component(cam::current, n), guest::read_u32(rdram, cam::component(cam::goal, n)));
    }
    publish(rdram);
}

// The camera's direction in radians, from its target to its eye.
GUEST_INLINE float camera_angle(u8* rdram, guest_context* ctx) {
    guest::set_f32(ctx, 12, current(rdram, 0) - current(rdram, 3));
    guest::set_f32(ctx, 14, current(rdram, 2) - current(rdram, 5));
    guest::call(rdram, ctx, func_80004228);
    return guest::reg_f32(ctx, 0);
}
GUEST_INLINE float direction(u8* rdram, guest_context* ctx, float x, float z) {
    guest::set_f32(ctx, 12, x);
    guest::set_f32(ctx, 14, z);
    guest::call(rdram, ctx, func_80004228);
    return guest::reg_f32(ctx, 0);
}
GUEST_INLINE bool inside(u8* rdram, guest_context* ctx, float x, float z) {
    guest::set_f32(ctx, 12, x);
    guest::set_f32(ctx, 14, z);
    return guest::call(rdram, ctx, func_80014A64) != 0;
}
GUEST_INLINE u32 random(u8* rdram, guest_context* ctx) {
    return guest::call(rdram, ctx, func_80031280);
}
// The console generator's next value modulo n.
GUEST_INLINE u32 random_mod(u8* rdram, guest_context* ctx, u32 n) {
    return guest::rem_u32(random(rdram, ctx), n);
}

// An angle with the turn p taken off while above it and q added while below zero.
GUEST_INLINE double wrap_angle(double a, double p, double q) {
    while (a > p) {
        a -= p;
    }
    while (a < cam::below_zero) {
        a += q;
    }
    return a;
}

// The callee-saved registers a chained camera routine keeps in its frame:
// s0..s3, s7, fp and the even f20..f30.
inline constexpr unsigned saved_gprs[] = {guest::s0, guest::s1, guest::s2, guest::s3, guest::s7, guest::fp};
inline constexpr unsigned saved_fprs[] = {20, 22, 24, 26, 28, 30};
inline constexpr u32 saved_size = 4 * std::size(saved_gprs) + 8 * std::size(saved_fprs);

GUEST_INLINE u32 open_chain_frame(u8* rdram, guest_context* ctx, u32 size, u32 saved_at) {
    const u32 frame = guest::reg_u32(ctx, guest::sp) - size;
    guest::set_reg(ctx, guest::sp, frame);
    u32 at = frame + saved_at;
    for (const unsigned r : saved_fprs) {
        guest::write_f64(rdram, at, guest::reg_f64(ctx, r));
        at += 8;
    }
    for (const unsigned r : saved_gprs) {
        guest::write_u32(rdram, at, guest::reg_u32(ctx, r));
        at += 4;
    }
    return frame;
}
GUEST_INLINE void close_chain_frame(const u8* rdram, guest_context* ctx, u32 size, u32 saved_at) {
    const u32 frame = guest::reg_u32(ctx, guest::sp);
    u32 at = frame + saved_at;
    for (const unsigned r : saved_fprs) {
        guest::set_f64(ctx, r, guest::read_f64(rdram, at));
        at += 8;
    }
    for (const unsigned r : saved_gprs) {
        guest::set_reg(ctx, r, guest::read_u32(rdram, at));
        at += 4;
    }
    guest::set_reg(ctx, guest::sp, frame + size);
}

GUEST_INLINE float as_float(u32 b) {
    return guest::bit_cast<float>(b);
}

} // namespace game::camera_steps
