// Angle arithmetic of the match: sums, differences, magnitudes, sectors and
// the conversions to and from the trigonometric routines' unit.
#include "game/functions.hpp"
#include "game/overlay_b/helpers/angles.hpp"
#include "../angle_rules.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::angles;

// v0 = |a0| as a word (the most negative one stays as it is).
void func_80139E50(u8*, guest_context* ctx) {
    set_reg(ctx, v0, static_cast<u32>(magnitude(reg_s32(ctx, a0))));
}

// f0 = |f12|; a value that does not compare below 0 (-0, NaN) comes back as it is.
void func_80139E64(u8*, guest_context* ctx) {
    const float x = reg_f32(ctx, 12);
    set_f32(ctx, 0, static_cast<double>(x) < 0.0 ? -x : x);
}

// v0 = the low 12 bits of a0 as a signed angle.
void func_80139E90(u8*, guest_context* ctx) {
    set_reg(ctx, v0, static_cast<u32>(sra(static_cast<s32>(sll(reg_u32(ctx, a0), 20)), 20)));
}

// v0 = a0 + a1 wrapped into -2048..2047.
void func_80139EB0(u8*, guest_context* ctx) {
    set_reg(ctx, v0, static_cast<u32>(wrap_sum(add_u32(reg_u32(ctx, a0), reg_u32(ctx, a1)))));
}

// f0 = angle a0 in the trigonometric routines' unit.
void func_80139ED4(u8* rdram, guest_context* ctx) {
    const s32 angle = reg_s32(ctx, a0);
    set_f32(ctx, 0, static_cast<float>(read_f64(rdram, angle_to_float_scale) * static_cast<double>(angle)));
}

// v0 = f12 in angle units, truncated toward zero.
void func_80139EF4(u8* rdram, guest_context* ctx) {
    const float x = reg_f32(ctx, 12);
    set_reg(ctx, v0, static_cast<u32>(trunc_w(read_f64(rdram, float_to_angle_scale) * static_cast<double>(x))));
}

// v0 = the eighth 0..7 of the direction opposite to a0.
void func_80139F14(u8* rdram, guest_context* ctx) {
    const u32 opposite = add_u32(reg_u32(ctx, a0), static_cast<u32>(half_turn));
    const u32 eighth = call(rdram, ctx, func_80139F50, {opposite});
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(static_cast<s16>(eighth))));
}

// v0 = the quarter 0..3 of angle a0 (quarter 0 is -512..511).
void func_80139F38(u8*, guest_context* ctx) {
    set_reg(ctx, v0, quarter_of(reg_u32(ctx, a0)));
}

// v0 = the eighth 0..7 of angle a0 (eighth 0 is -256..255).
void func_80139F50(u8*, guest_context* ctx) {
    set_reg(ctx, v0, eighth_of(reg_u32(ctx, a0)));
}

// v0 = a0 - a1 with one wrap correction: within -2048..2048 for angles of one turn.
void func_80139F9C(u8*, guest_context* ctx) {
    set_reg(ctx, v0, static_cast<u32>(wrap_difference(sub_u32(reg_u32(ctx, a0), reg_u32(ctx, a1)))));
}
