#pragma once

// Argument reads and calls the graphics kernel's files share.

#include "game/functions.hpp"
#include "zarn/guest.hpp"

namespace game::graphics {

using namespace guest;

// Floats after an integer argument travel as raw bits in a1..a3 and stack words.
GUEST_INLINE float arg_f32(const guest_context* ctx, unsigned reg) {
    return guest::bit_cast<float>(reg_u32(ctx, reg));
}
GUEST_INLINE u32 stack_arg(const u8* rdram, const guest_context* ctx, u32 offset) {
    return read_u32(rdram, reg_u32(ctx, sp) + offset);
}
GUEST_INLINE float stack_f32(const u8* rdram, const guest_context* ctx, u32 offset) {
    return read_f32(rdram, reg_u32(ctx, sp) + offset);
}
GUEST_INLINE u32 bits(float value) {
    return guest::bit_cast<u32>(value);
}

GUEST_INLINE float sine(u8* rdram, guest_context* ctx, float x) {
    return call_f32(rdram, ctx, func_800312B0, x);
}
GUEST_INLINE float cosine(u8* rdram, guest_context* ctx, float x) {
    return call_f32(rdram, ctx, func_80030060, x);
}
GUEST_INLINE float square_root(u8* rdram, guest_context* ctx, float x) {
    return call_f32(rdram, ctx, func_8002FCB0, x);
}
// Two-argument angle of (a, b) in radians.
GUEST_INLINE float angle_of(u8* rdram, guest_context* ctx, float a, float b) {
    set_f32(ctx, 14, b);
    return call_f32(rdram, ctx, func_80004228, a);
}

// Point (x, y, z, 1) times the matrix into three guest floats.
GUEST_INLINE void transform_point(u8* rdram, guest_context* ctx, u32 m, float x, float y, float z, u32 out_x,
                                  u32 out_y, u32 out_z) {
    call(rdram, ctx, func_80033800, {m, bits(x), bits(y), bits(z), out_x, out_y, out_z});
}
// The microcode's fixed-point form of a float matrix.
GUEST_INLINE void to_fixed(u8* rdram, guest_context* ctx, u32 source, u32 destination) {
    call(rdram, ctx, func_80033560, {source, destination});
}
// result = a x b; the result must not overlap either input.
GUEST_INLINE void multiply(u8* rdram, guest_context* ctx, u32 a, u32 b, u32 result) {
    call(rdram, ctx, func_80002048, {a, b, result});
}

} // namespace game::graphics
