// Float matrix routines of the pose and object code: rotations from angles in
// degrees, translation words, an inverse perspective and point transforms.
#include "game/kernel/graphics/graphics.hpp"
#include "game/guest_calls.hpp"

using namespace guest;
using namespace game::graphics;
using namespace game::guest_calls;

namespace {

GUEST_INLINE void set_element(u8* rdram, u32 m, u32 k, float value) {
    write_f32(rdram, m + 4 * k, value);
}
GUEST_INLINE float element(const u8* rdram, u32 m, u32 k) {
    return read_f32(rdram, m + 4 * k);
}
GUEST_INLINE float radians(const u8* rdram, float degrees) {
    return degrees * read_f32(rdram, degrees_to_radians);
}

// Four scratch matrices for the builder check.
constexpr u32 check_frame_size = 0x40 + 4 * 64;
constexpr u32 check_matrix = 0x40;

} // namespace

// Builds four matrices into its own frame and discards them.
void func_80010488(u8* rdram, guest_context* ctx) {
    Frame frame(ctx, check_frame_size);
    const u32 m = frame.address(check_matrix);
    call(rdram, ctx, func_8002FCC0, {m, bits(0.0f), bits(0.0f), bits(1.0f), bits(0.0f)});
    call(rdram, ctx, func_80030EC0,
         {m + 64, bits(0.0f), bits(0.0f), bits(0.0f), bits(1.0f), bits(0.0f), bits(0.0f), bits(0.0f)});
    call(rdram, ctx, func_800336E0, {m + 128, bits(1.0f), bits(1.0f), bits(1.0f)});
    call(rdram, ctx, func_800308C0,
         {m + 192, bits(-160.0f), bits(160.0f), bits(-120.0f), bits(120.0f), bits(100.0f), bits(4000.0f), bits(1.0f)});
}

// Rotation from three angles in degrees (x, y, z), no translation.
void func_80010540(u8* rdram, guest_context* ctx) {
    const u32 m = reg_u32(ctx, a0);
    const float a = radians(rdram, arg_f32(ctx, a1));
    const float b = radians(rdram, arg_f32(ctx, a2));
    const float c = radians(rdram, arg_f32(ctx, a3));
    const float sa = sine(rdram, ctx, a);
    const float ca = cosine(rdram, ctx, a);
    const float sb = sine(rdram, ctx, b);
    const float cb = cosine(rdram, ctx, b);
    const float sc = sine(rdram, ctx, c);
    const float cc = cosine(rdram, ctx, c);
    const float ccsb = cc * sb;
    const float sbsc = sb * sc;
    const float elements[16] = {
        cc * cb,
        sc * ca + sa * ccsb,
        sc * sa - ccsb * ca,
        0.0f,
        -sc * cb,
        cc * ca - sbsc * sa,
        cc * sa + sbsc * ca,
        0.0f,
        sb,
        -cb * sa,
        cb * ca,
        0.0f,
        0.0f,
        0.0f,
        0.0f,
        1.0f,
    };
    for (u32 k = 0; k < 16; k++) {
        set_element(rdram, m, k, elements[k]);
    }
}

// Writes a matrix's translation words.
void func_800106B4(u8* rdram, guest_context* ctx) {
    const u32 m = reg_u32(ctx, a0);
    write_u32(rdram, m + 0x30, reg_u32(ctx, a1));
    write_u32(rdram, m + 0x34, reg_u32(ctx, a2));
    write_u32(rdram, m + 0x38, reg_u32(ctx, a3));
}

// Rotation about the vertical axis by an angle in degrees.
void func_800106C4(u8* rdram, guest_context* ctx) {
    const u32 m = reg_u32(ctx, a0);
    const float angle = radians(rdram, arg_f32(ctx, a1));
    const float s = sine(rdram, ctx, angle);
    const float c = cosine(rdram, ctx, angle);
    const float elements[16] = {
        c, 0.0f, -s, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, s, 0.0f, c, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f,
    };
    for (u32 k = 0; k < 16; k++) {
        set_element(rdram, m, k, elements[k]);
    }
}

// Inverse perspective for a field of view in degrees, aspect, near and far.
void func_8001075C(u8* rdram, guest_context* ctx) {
    const u32 m = reg_u32(ctx, a0);
    const float fovy = arg_f32(ctx, a1);
    const float aspect = arg_f32(ctx, a2);
    const float near_z = arg_f32(ctx, a3);
    const float far_z = stack_f32(rdram, ctx, 0x10);
    const OriginalDepth stack_depth(ctx, 0x18);
    call(rdram, ctx, func_80033500, {m});
    const float t = radians(rdram, fovy) * 0.5f;
    const float tn = sine(rdram, ctx, t) / cosine(rdram, ctx, t);
    const float q = static_cast<float>(read_f64(rdram, inverse_perspective_numerator) /
                                       static_cast<double>((near_z + near_z) * far_z));
    set_element(rdram, m, 0, tn * aspect);
    set_element(rdram, m, 5, tn);
    set_element(rdram, m, 10, 0.0f);
    set_element(rdram, m, 11, (near_z - far_z) * q);
    set_element(rdram, m, 14, -1.0f);
    set_element(rdram, m, 15, (near_z + far_z) * q);
}

// Point times the matrix's rows into three floats (no translation row).
void func_80010838(u8* rdram, guest_context* ctx) {
    const u32 m = reg_u32(ctx, a0);
    const float x = arg_f32(ctx, a1);
    const float y = arg_f32(ctx, a2);
    const float z = arg_f32(ctx, a3);
    for (u32 i = 0; i < 3; i++) {
        const float value =
            ((element(rdram, m, 4 * i + 1) * y + element(rdram, m, 4 * i) * x) + element(rdram, m, 4 * i + 2) * z) +
            element(rdram, m, 4 * i + 3);
        write_f32(rdram, stack_arg(rdram, ctx, 0x10 + 4 * i), value);
    }
}

// Point (x, y, z, 1) times the matrix, x and z only.
void func_800108E4(u8* rdram, guest_context* ctx) {
    const u32 m = reg_u32(ctx, a0);
    const float x = arg_f32(ctx, a1);
    const float y = arg_f32(ctx, a2);
    const float z = arg_f32(ctx, a3);
    const u32 columns[2] = {0, 2};
    for (u32 i = 0; i < 2; i++) {
        const u32 j = columns[i];
        const float value = ((element(rdram, m, 4 + j) * y + element(rdram, m, j) * x) + element(rdram, m, 8 + j) * z) +
                            element(rdram, m, 12 + j);
        write_f32(rdram, stack_arg(rdram, ctx, 0x10 + 4 * i), value);
    }
}
