#pragma once

// What every section's routines share around a guest call: arguments read
// from the registers and the stack as the caller left them, floats handed
// on as raw bits, and the maths routines of the console library called as
// the game calls them.

#include "game/functions.hpp"
#include "zarn/guest.hpp"

namespace game::guest_calls {

using guest::u32;
using guest::u8;

// Floats after an integer argument travel as raw bits in a1..a3 and stack words.
GUEST_INLINE float arg_f32(const guest_context* ctx, unsigned reg) {
    return guest::bit_cast<float>(guest::reg_u32(ctx, reg));
}
// The argument word at offset from the stack pointer (the fifth at sp + 16).
GUEST_INLINE u32 stack_arg(const u8* rdram, const guest_context* ctx, u32 offset) {
    return guest::read_u32(rdram, guest::reg_u32(ctx, guest::sp) + offset);
}
GUEST_INLINE float stack_f32(const u8* rdram, const guest_context* ctx, u32 offset) {
    return guest::read_f32(rdram, guest::reg_u32(ctx, guest::sp) + offset);
}
// A float as the bits a register or a stack word hands on.
GUEST_INLINE u32 bits(float value) {
    return guest::bit_cast<u32>(value);
}

GUEST_INLINE float sine(u8* rdram, guest_context* ctx, float x) {
    return guest::call_f32(rdram, ctx, func_800312B0, x);
}
GUEST_INLINE float cosine(u8* rdram, guest_context* ctx, float x) {
    return guest::call_f32(rdram, ctx, func_80030060, x);
}
GUEST_INLINE float square_root(u8* rdram, guest_context* ctx, float x) {
    return guest::call_f32(rdram, ctx, func_8002FCB0, x);
}
// Two-argument angle of (a, b) in radians.
GUEST_INLINE float angle_of(u8* rdram, guest_context* ctx, float a, float b) {
    guest::set_f32(ctx, 14, b);
    return guest::call_f32(rdram, ctx, func_80004228, a);
}

// Point (x, y, z, 1) times the matrix into three guest floats.
GUEST_INLINE void transform_point(u8* rdram, guest_context* ctx, u32 m, float x, float y, float z, u32 out_x, u32 out_y,
                                  u32 out_z) {
    guest::call(rdram, ctx, func_80033800, {m, bits(x), bits(y), bits(z), out_x, out_y, out_z});
}
// The microcode's fixed-point form of a float matrix.
GUEST_INLINE void to_fixed(u8* rdram, guest_context* ctx, u32 source, u32 destination) {
    guest::call(rdram, ctx, func_80033560, {source, destination});
}
// result = a x b; the result must not overlap either input.
GUEST_INLINE void multiply(u8* rdram, guest_context* ctx, u32 a, u32 b, u32 result) {
    guest::call(rdram, ctx, func_80002048, {a, b, result});
}

} // namespace game::guest_calls
