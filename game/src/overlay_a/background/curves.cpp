// Cubic curves through (position, value) points for timed movement, and the
// bearing of a 2D direction in 4096ths of a turn.
#include "game/functions.hpp"
#include "game/overlay_a/background/curves.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::curves;

namespace {

GUEST_INLINE s32 position_of(const u8* rdram, u32 points, s32 i) {
    return read_s16(rdram, points + point_size * static_cast<u32>(i) + point_position);
}
GUEST_INLINE s32 value_of(const u8* rdram, u32 points, s32 i) {
    return read_s16(rdram, points + point_size * static_cast<u32>(i) + point_value);
}
GUEST_INLINE double coefficient(const u8* rdram, u32 table, s32 i) {
    return read_f64(rdram, table + 8 * static_cast<u32>(i));
}

} // namespace

// Solves the curve through a1 points at a0 into the coefficient table a2.
// The last interval stays straight; a curve of 3 points or fewer has no bend.
void func_800EB9E0(u8* rdram, guest_context* ctx) {
    const u32 points = reg_u32(ctx, a0);
    const s32 n = reg_s32(ctx, a1);
    const u32 table = reg_u32(ctx, a2);
    const OriginalDepth stack_depth(ctx, 0x1A0);
    for (u32 i = 0; i < coefficient_count; i++) {
        write_f64(rdram, table + 8 * i, 0.0);
    }
    if (n <= 3 || n > static_cast<s32>(coefficient_count)) {
        return;
    }
    s32 h[coefficient_count];
    double s[coefficient_count];
    double r[coefficient_count];
    float c[coefficient_count];
    for (s32 i = 0; i <= n - 3; i++) {
        h[i] = position_of(rdram, points, i + 1) - position_of(rdram, points, i);
        s[i] = static_cast<double>(static_cast<float>(value_of(rdram, points, i + 1) - value_of(rdram, points, i)) /
                                   static_cast<float>(h[i]));
    }
    r[1] = s[1] - s[0];
    c[1] = static_cast<float>(2 * (position_of(rdram, points, 2) - position_of(rdram, points, 0)));
    for (s32 i = 1; i <= n - 4; i++) {
        const float m = static_cast<float>(h[i]) / c[i];
        r[i + 1] = (s[i + 1] - s[i]) - static_cast<double>(m) * r[i];
        c[i + 1] = static_cast<float>(2 * (position_of(rdram, points, i + 2) - position_of(rdram, points, i))) -
                   static_cast<float>(h[i]) * m;
    }
    double next = 0.0;
    for (s32 i = n - 3; i >= 1; i--) {
        next = (r[i] - static_cast<double>(h[i]) * next) / static_cast<double>(c[i]);
        write_f64(rdram, table + 8 * static_cast<u32>(i), next);
    }
}

// f0 = the value at position a0 of the curve through a2 points at a1 with
// coefficients a3; beyond the ends the end intervals go on.
void func_800EBC30(u8* rdram, guest_context* ctx) {
    const s32 x = reg_s32(ctx, a0);
    const u32 points = reg_u32(ctx, a1);
    const s32 n = reg_s32(ctx, a2);
    const u32 table = reg_u32(ctx, a3);
    s32 low = 0;
    s32 high = n - 1;
    while (low < high) {
        const s32 mid = quot_s32(low + high, 2);
        if (position_of(rdram, points, mid) >= x) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    const s32 i = low > 0 ? low - 1 : 0;
    const double t = static_cast<double>(x - position_of(rdram, points, i));
    const double h = static_cast<double>(position_of(rdram, points, i + 1) - position_of(rdram, points, i));
    const double y0 = static_cast<double>(value_of(rdram, points, i));
    const double slope = (static_cast<double>(value_of(rdram, points, i + 1)) - y0) / h;
    const double m0 = coefficient(rdram, table, i);
    const double m1 = coefficient(rdram, table, i + 1);
    const double factor = read_f64(rdram, curve_factor);
    const double value = y0 + t * (slope - h * (2.0 * m0 + m1) + t * (factor * m0 + t * (m1 - m0) / h));
    set_f32(ctx, 0, static_cast<float>(value));
}

// v0 = the bearing of (a0, a1) from +y towards +x in 4096ths of a turn; -1 for (0, 0).
void func_800EBD3C(u8* rdram, guest_context* ctx) {
    const s32 x = reg_s32(ctx, a0);
    const s32 y = reg_s32(ctx, a1);
    if (x == 0) {
        set_reg(ctx, v0, y == 0 ? 0xFFFFFFFFu : (y > 0 ? 0u : static_cast<u32>(half_turn)));
        return;
    }
    if (y == 0) {
        set_reg(ctx, v0, x > 0 ? static_cast<u32>(quarter_turn) : static_cast<u32>(half_turn + quarter_turn));
        return;
    }
    float f = static_cast<float>(static_cast<double>(y) / static_cast<double>(x));
    bool above = false;
    bool below = false;
    if (f > 1.0f) {
        f = 1.0f / f;
        above = true;
    } else if (f < -1.0f) {
        f = 1.0f / f;
        below = true;
    }
    // The arctangent's continued fraction, innermost term first.
    const float f2 = f * f;
    float tail = 0.0f;
    for (s32 k = 20; k >= 1; k--) {
        tail = static_cast<float>(k * k) * f2 / (static_cast<float>(2 * k + 1) + tail);
    }
    const float a = f / (1.0f + tail);
    double angle = static_cast<double>(a);
    if (above) {
        angle = read_f64(rdram, above_offset) - angle;
    } else if (below) {
        angle = read_f64(rdram, below_offset) - angle;
    }
    const float scaled = static_cast<float>(angle) * -4096.0f;
    const s32 u = trunc_w(read_f64(rdram, turn_factor) * static_cast<double>(scaled));
    const s32 turned = x >= 0 ? u - quarter_turn + half_turn : u - quarter_turn;
    set_reg(ctx, v0, static_cast<u32>(turned) & turn_mask);
}
