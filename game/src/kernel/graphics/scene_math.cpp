// The kernel's small math routines: the scene's 4x4 product, arc tangents and
// absolute values. Single precision unless a step says otherwise.
#include "game/kernel/graphics/graphics.hpp"
#include "game/guest_calls.hpp"

using namespace guest;
using namespace game::graphics;
using namespace game::guest_calls;

namespace {

// Arc tangent by a continued fraction; beyond the thresholds it works on 1/t and
// takes the result from the matching constant.
float arc_tangent(const u8* rdram, float t, const AtanConstants& constants) {
    const double upper = read_f64(rdram, constants.upper_limit);
    bool reflected = false;
    double offset = 0.0;
    if (static_cast<double>(t) > upper) {
        t = 1.0f / t;
        reflected = true;
        offset = read_f64(rdram, constants.upper_offset);
    } else if (static_cast<double>(t) < read_f64(rdram, constants.lower_limit)) {
        t = 1.0f / t;
        reflected = true;
        offset = read_f64(rdram, constants.lower_offset);
    }
    // Term values k1..k7 step down from 8 by the upper threshold (1 for an arc tangent).
    const float step = static_cast<float>(upper);
    float k[8];
    k[7] = 8.0f - step;
    for (int n = 6; n >= 1; n--) {
        k[n] = k[n + 1] - step;
    }
    const float t2 = t * t;
    float d = (2.0f * k[7] + 1.0f) + (64.0f * t2) / 17.0f;
    for (int n = 6; n >= 1; n--) {
        d = (2.0f * k[n] + 1.0f) + ((k[n + 1] * k[n + 1]) * t2) / d;
    }
    const float r = t / (((k[1] * k[1]) * t2) / d + 1.0f);
    return reflected ? static_cast<float>(offset) - r : r;
}

GUEST_INLINE float element(const u8* rdram, u32 m, u32 row, u32 column) {
    return read_f32(rdram, m + 16 * row + 4 * column);
}

} // namespace

// 4x4 product a2 = a0 x a1, each element written as soon as it is summed.
void func_80002048(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    const u32 result = reg_u32(ctx, a2);
    for (u32 i = 0; i < 4; i++) {
        for (u32 j = 0; j < 4; j++) {
            const float value = ((element(rdram, a, i, 1) * element(rdram, b, 1, j) +
                                  element(rdram, a, i, 0) * element(rdram, b, 0, j)) +
                                 element(rdram, a, i, 2) * element(rdram, b, 2, j)) +
                                element(rdram, a, i, 3) * element(rdram, b, 3, j);
            write_f32(rdram, result + 16 * i + 4 * j, value);
        }
    }
}

// Arc tangent of f12 in f0.
void func_80004130(u8* rdram, guest_context* ctx) {
    set_f32(ctx, 0, arc_tangent(rdram, reg_f32(ctx, 12), atan_constants));
}

// Angle of the point (b, a) from f12 = a, f14 = b, in radians, in f0.
void func_80004228(u8* rdram, guest_context* ctx) {
    const float a = reg_f32(ctx, 12);
    const float b = reg_f32(ctx, 14);
    if (a == 0.0f) {
        set_f32(ctx, 0, b < 0.0f ? guest::bit_cast<float>(half_turn_bits) : 0.0f);
        return;
    }
    const float t = arc_tangent(rdram, b / a, unchecked::angle_atan_constants);
    if (a >= 0.0f) {
        set_f32(ctx, 0, static_cast<float>(read_f64(rdram, unchecked::angle_quarter_turn)) - t);
    } else {
        set_f32(ctx, 0, -(static_cast<float>(read_f64(rdram, unchecked::angle_quarter_turn_neg)) + t));
    }
}

// |f12| in f0.
void func_80004494(u8*, guest_context* ctx) {
    const float x = reg_f32(ctx, 12);
    set_f32(ctx, 0, x < 0.0f ? -x : x);
}

// |a0| in v0 (the most negative word stays as it is).
void func_800044BC(u8*, guest_context* ctx) {
    const s32 n = reg_s32(ctx, a0);
    set_reg(ctx, v0, n < 0 ? sub_u32(0, static_cast<u32>(n)) : static_cast<u32>(n));
}
