// The matrix library: float matrices for the game's scene code and the
// fixed-point matrices the graphics microcode reads. Each fixed-point builder
// runs its float twin's steps into a matrix on its own stack and converts it.
// Single precision throughout unless a step says f64; sums left to right.
#include "game/guest_calls.hpp"
#include "game/sdk/matrix.hpp"

#include "game/functions.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using game::guest_calls::arg_f32;
using game::guest_calls::cosine;
using game::guest_calls::sine;
using game::guest_calls::square_root;
using namespace game::sdk;

namespace {

// A builder that calls other routines keeps their argument area in its own frame.
constexpr u32 builder_frame = 0x28;
// A fixed-point builder also holds its float matrix there.
constexpr u32 local_matrix = 0x18;
constexpr u32 fixed_builder_frame = local_matrix + float_matrix_size + 0x10;

GUEST_INLINE float element(const u8* rdram, u32 m, u32 k) {
    return read_f32(rdram, m + 4 * k);
}
GUEST_INLINE void set_element(u8* rdram, u32 m, u32 k, float value) {
    write_f32(rdram, m + 4 * k, value);
}
// The float at offset of the stack the caller left.
GUEST_INLINE float stack_f32(const u8* rdram, u32 stack, u32 offset) {
    return read_f32(rdram, stack + offset);
}

GUEST_INLINE void set_identity(u8* rdram, guest_context* ctx, u32 m) {
    call(rdram, ctx, func_80033500, {m});
}

void scale_all(u8* rdram, u32 m, float scale) {
    for (u32 k = 0; k < 16; k++) {
        set_element(rdram, m, k, element(rdram, m, k) * scale);
    }
}

// Identity with three elements replaced: the diagonal or the translation.
void identity_with(u8* rdram, u32 m, u32 first, u32 step, float x, float y, float z) {
    constexpr float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (u32 k = 0; k < 16; k++) {
        set_element(rdram, m, k, identity[k]);
    }
    set_element(rdram, m, first, x);
    set_element(rdram, m, first + step, y);
    set_element(rdram, m, first + 2 * step, z);
}

// ---- Alignment ----

struct AlignArgs {
    u32 matrix;
    float angle;
    u32 direction; // the caller's argument words holding x, y and z (at +8, +0xC, +0x10)
};

// Stores x and y in the caller's argument area beside z, where they are normalised in place.
AlignArgs read_align_args(u8* rdram, guest_context* ctx) {
    const u32 stack = reg_u32(ctx, sp);
    write_u32(rdram, stack + 0x8, reg_u32(ctx, a2));
    write_u32(rdram, stack + 0xC, reg_u32(ctx, a3));
    return {reg_u32(ctx, a0), arg_f32(ctx, a1), stack + 0x8};
}

void build_align(u8* rdram, guest_context* ctx, u32 m, const AlignArgs& args) {
    const u32 px = args.direction;
    const u32 py = args.direction + 4;
    const u32 pz = args.direction + 8;
    call(rdram, ctx, func_80033740, {px, py, pz});
    const float x = read_f32(rdram, px);
    const float y = read_f32(rdram, py);
    const float z = read_f32(rdram, pz);
    const float angle = args.angle * read_f32(rdram, align_angle_scale);
    const float s = sine(rdram, ctx, angle);
    const float c = cosine(rdram, ctx, angle);
    const float h = square_root(rdram, ctx, z * z + x * x);
    set_identity(rdram, ctx, m);
    // A direction along the y axis leaves the identity.
    if (h != 0.0f) {
        const float k = 1.0f / h;
        set_element(rdram, m, 0, ((-z) * c - x * (y * s)) * k);
        set_element(rdram, m, 1, s * h);
        set_element(rdram, m, 2, (c * x - (y * s) * z) * k);
        set_element(rdram, m, 4, (s * z - (c * y) * x) * k);
        set_element(rdram, m, 5, h * c);
        set_element(rdram, m, 6, ((-s) * x - (c * y) * z) * k);
        set_element(rdram, m, 8, -x);
        set_element(rdram, m, 9, -y);
        set_element(rdram, m, 10, -z);
    }
}

// ---- Look-at ----

struct LookAtArgs {
    u32 matrix;
    float eye[3];
    float at[3];
    float up[3];
};

LookAtArgs read_look_at_args(const u8* rdram, const guest_context* ctx) {
    const u32 stack = reg_u32(ctx, sp);
    return {reg_u32(ctx, a0),
            {arg_f32(ctx, a1), arg_f32(ctx, a2), arg_f32(ctx, a3)},
            {stack_f32(rdram, stack, 0x10), stack_f32(rdram, stack, 0x14), stack_f32(rdram, stack, 0x18)},
            {stack_f32(rdram, stack, 0x1C), stack_f32(rdram, stack, 0x20), stack_f32(rdram, stack, 0x24)}};
}

struct Vec3 {
    float x, y, z;
};

// Scales v by numerator / |v|, the quotient taken in f64 and rounded to f32.
Vec3 scale_to_length(u8* rdram, guest_context* ctx, const Vec3& v, double numerator) {
    const float length = square_root(rdram, ctx, (v.x * v.x + v.y * v.y) + v.z * v.z);
    const float k = static_cast<float>(numerator / static_cast<double>(length));
    return {v.x * k, v.y * k, v.z * k};
}

void build_look_at(u8* rdram, guest_context* ctx, u32 m, const LookAtArgs& args, const LookAtConstants& constants) {
    set_identity(rdram, ctx, m);
    const float* eye = args.eye;
    const float* up = args.up;
    const double side_scale = read_f64(rdram, constants.side_scale);
    const Vec3 l = scale_to_length(rdram, ctx, {args.at[0] - eye[0], args.at[1] - eye[1], args.at[2] - eye[2]},
                                   read_f64(rdram, constants.view_scale));
    const Vec3 r = scale_to_length(
        rdram, ctx, {l.z * up[1] - l.y * up[2], up[2] * l.x - l.z * up[0], l.y * up[0] - l.x * up[1]}, side_scale);
    const Vec3 u =
        scale_to_length(rdram, ctx, {l.y * r.z - l.z * r.y, r.x * l.z - r.z * l.x, l.x * r.y - r.x * l.y}, side_scale);
    const float rows[16] = {
        r.x,
        u.x,
        l.x,
        0.0f,
        r.y,
        u.y,
        l.y,
        0.0f,
        r.z,
        u.z,
        l.z,
        0.0f,
        -((eye[0] * r.x + eye[1] * r.y) + eye[2] * r.z),
        -((eye[0] * u.x + eye[1] * u.y) + eye[2] * u.z),
        -((eye[0] * l.x + eye[1] * l.y) + eye[2] * l.z),
        1.0f,
    };
    for (u32 k = 0; k < 16; k++) {
        set_element(rdram, m, k, rows[k]);
    }
}

// ---- Orthographic projection ----

struct OrthoArgs {
    u32 matrix;
    float left, right, bottom, top, near_z, far_z, scale;
};

OrthoArgs read_ortho_args(const u8* rdram, const guest_context* ctx) {
    const u32 stack = reg_u32(ctx, sp);
    return {reg_u32(ctx, a0),
            arg_f32(ctx, a1),
            arg_f32(ctx, a2),
            arg_f32(ctx, a3),
            stack_f32(rdram, stack, 0x10),
            stack_f32(rdram, stack, 0x14),
            stack_f32(rdram, stack, 0x18),
            stack_f32(rdram, stack, 0x1C)};
}

void build_ortho(u8* rdram, guest_context* ctx, u32 m, const OrthoArgs& o) {
    set_identity(rdram, ctx, m);
    set_element(rdram, m, 0, 2.0f / (o.right - o.left));
    set_element(rdram, m, 5, 2.0f / (o.top - o.bottom));
    set_element(rdram, m, 10, -2.0f / (o.far_z - o.near_z));
    set_element(rdram, m, 12, -(o.right + o.left) / (o.right - o.left));
    set_element(rdram, m, 13, -(o.top + o.bottom) / (o.top - o.bottom));
    set_element(rdram, m, 14, -(o.far_z + o.near_z) / (o.far_z - o.near_z));
    set_element(rdram, m, 15, 1.0f);
    scale_all(rdram, m, o.scale);
}

// ---- Perspective projection ----

struct PerspectiveArgs {
    u32 matrix;
    u32 norm; // guest address of the u16 normalisation value, or 0
    float fovy, aspect, near_z, far_z, scale;
};

PerspectiveArgs read_perspective_args(const u8* rdram, const guest_context* ctx) {
    const u32 stack = reg_u32(ctx, sp);
    return {reg_u32(ctx, a0),
            reg_u32(ctx, a1),
            arg_f32(ctx, a2),
            arg_f32(ctx, a3),
            stack_f32(rdram, stack, 0x10),
            stack_f32(rdram, stack, 0x14),
            stack_f32(rdram, stack, 0x18)};
}

void build_perspective(u8* rdram, guest_context* ctx, u32 m, const PerspectiveArgs& p,
                       const PerspectiveConstants& constants) {
    set_identity(rdram, ctx, m);
    const float fovy = static_cast<float>(read_f64(rdram, constants.fov_scale) * static_cast<double>(p.fovy));
    const float half = fovy * 0.5f;
    const float c = cosine(rdram, ctx, half);
    const float s = sine(rdram, ctx, half);
    const float cot = c / s;
    set_element(rdram, m, 0, cot / p.aspect);
    set_element(rdram, m, 5, cot);
    set_element(rdram, m, 10, (p.near_z + p.far_z) / (p.near_z - p.far_z));
    set_element(rdram, m, 11, -1.0f);
    set_element(rdram, m, 14, ((p.near_z + p.near_z) * p.far_z) / (p.near_z - p.far_z));
    set_element(rdram, m, 15, 0.0f);
    scale_all(rdram, m, p.scale);
    if (p.norm != 0) {
        const double depth = p.near_z + p.far_z;
        u16 norm = 0xFFFF;
        if (read_f64(rdram, constants.depth_threshold) < depth) {
            const double q = read_f64(rdram, constants.norm_numerator) / depth;
            norm = static_cast<u16>(trunc_uw(q, read_f64(rdram, constants.unsigned_step)));
            if (norm == 0) {
                norm = 1;
            }
        }
        write_u16(rdram, p.norm, norm);
    }
}

// ---- Rotation, scale and translation ----

struct RotateArgs {
    u32 matrix;
    float angles[3];
    float scale;
    float x, y, z;
};

RotateArgs read_rotate_args(const u8* rdram, const guest_context* ctx) {
    const u32 stack = reg_u32(ctx, sp);
    return {reg_u32(ctx, a0),
            {arg_f32(ctx, a1), arg_f32(ctx, a2), arg_f32(ctx, a3)},
            stack_f32(rdram, stack, 0x10),
            stack_f32(rdram, stack, 0x14),
            stack_f32(rdram, stack, 0x18),
            stack_f32(rdram, stack, 0x1C)};
}

void build_rotate(u8* rdram, guest_context* ctx, u32 m, const RotateArgs& r) {
    const float angle_scale = read_f32(rdram, rotate_angle_scale);
    float s[3];
    float c[3];
    for (int i = 0; i < 3; i++) {
        const float angle = r.angles[i] * angle_scale;
        s[i] = sine(rdram, ctx, angle);
        c[i] = cosine(rdram, ctx, angle);
    }
    const float s1 = s[0], c1 = c[0], s2 = s[1], c2 = c[1], s3 = s[2], c3 = c[2];
    const float k = r.scale;
    const float rows[16] = {
        (c2 * c3) * k,
        (c2 * s3) * k,
        (-s2) * k,
        0.0f,
        ((c3 * s2) * s1 - s3 * c1) * k,
        ((s2 * s1) * s3 + c3 * c1) * k,
        (c2 * s1) * k,
        0.0f,
        ((c3 * c1) * s2 + s3 * s1) * k,
        ((c1 * s2) * s3 - c3 * s1) * k,
        (c2 * c1) * k,
        0.0f,
        r.x,
        r.y,
        r.z,
        1.0f,
    };
    for (u32 e = 0; e < 16; e++) {
        set_element(rdram, m, e, rows[e]);
    }
}

// A fixed-point builder: the float steps into a matrix on its stack, then the conversion.
template <typename Build>
void build_fixed(u8* rdram, guest_context* ctx, u32 destination, Build build) {
    Frame frame(ctx, fixed_builder_frame);
    const u32 floats = frame.address(local_matrix);
    build(floats);
    call(rdram, ctx, func_80033560, {floats, destination});
}

} // namespace

// Alignment matrix: turns the view towards a direction and rolls it by an angle.
void func_8002FCC0(u8* rdram, guest_context* ctx) {
    const AlignArgs args = read_align_args(rdram, ctx);
    Frame frame(ctx, builder_frame);
    build_align(rdram, ctx, args.matrix, args);
}

// Alignment matrix in fixed point.
void func_8002FE8C(u8* rdram, guest_context* ctx) {
    const AlignArgs args = read_align_args(rdram, ctx);
    build_fixed(rdram, ctx, args.matrix, [&](u32 floats) { build_align(rdram, ctx, floats, args); });
}

// Look-at view matrix from an eye point, a target point and an up vector.
void func_800301B0(u8* rdram, guest_context* ctx) {
    const LookAtArgs args = read_look_at_args(rdram, ctx);
    Frame frame(ctx, builder_frame);
    build_look_at(rdram, ctx, args.matrix, args, look_at_float_constants);
}

// Look-at view matrix in fixed point.
void func_80030530(u8* rdram, guest_context* ctx) {
    const LookAtArgs args = read_look_at_args(rdram, ctx);
    build_fixed(rdram, ctx, args.matrix,
                [&](u32 floats) { build_look_at(rdram, ctx, floats, args, look_at_fixed_constants); });
}

// Orthographic projection, every element times a scale.
void func_800308C0(u8* rdram, guest_context* ctx) {
    const OrthoArgs args = read_ortho_args(rdram, ctx);
    Frame frame(ctx, builder_frame);
    build_ortho(rdram, ctx, args.matrix, args);
}

// Orthographic projection in fixed point.
void func_800309F0(u8* rdram, guest_context* ctx) {
    const OrthoArgs args = read_ortho_args(rdram, ctx);
    build_fixed(rdram, ctx, args.matrix, [&](u32 floats) { build_ortho(rdram, ctx, floats, args); });
}

// Perspective projection and the microcode's normalisation value for its depth range.
void func_80030B40(u8* rdram, guest_context* ctx) {
    const PerspectiveArgs args = read_perspective_args(rdram, ctx);
    Frame frame(ctx, builder_frame);
    build_perspective(rdram, ctx, args.matrix, args, perspective_float_constants);
}

// Perspective projection in fixed point.
void func_80030CF0(u8* rdram, guest_context* ctx) {
    const PerspectiveArgs args = read_perspective_args(rdram, ctx);
    build_fixed(rdram, ctx, args.matrix,
                [&](u32 floats) { build_perspective(rdram, ctx, floats, args, perspective_fixed_constants); });
}

// Rotation by three angles, a uniform scale and a translation.
void func_80030EC0(u8* rdram, guest_context* ctx) {
    const RotateArgs args = read_rotate_args(rdram, ctx);
    Frame frame(ctx, builder_frame);
    build_rotate(rdram, ctx, args.matrix, args);
}

// Rotation, scale and translation in fixed point.
void func_80031098(u8* rdram, guest_context* ctx) {
    const RotateArgs args = read_rotate_args(rdram, ctx);
    build_fixed(rdram, ctx, args.matrix, [&](u32 floats) { build_rotate(rdram, ctx, floats, args); });
}

// Identity matrix.
void func_80033500(u8* rdram, guest_context* ctx) {
    identity_with(rdram, reg_u32(ctx, a0), 0, 5, 1.0f, 1.0f, 1.0f);
}

// Float matrix to the microcode's 16.16 fixed point; source and destination must not overlap.
void func_80033560(u8* rdram, guest_context* ctx) {
    const u32 source = reg_u32(ctx, a0);
    const u32 destination = reg_u32(ctx, a1);
    for (u32 i = 0; i < 8; i++) {
        const u32 first = static_cast<u32>(trunc_w_min(element(rdram, source, 2 * i) * 65536.0f));
        const u32 second = static_cast<u32>(trunc_w_min(element(rdram, source, 2 * i + 1) * 65536.0f));
        write_u32(rdram, destination + 4 * i, (first & 0xFFFF0000u) | srl(second, 16));
        write_u32(rdram, destination + fixed_matrix_fraction + 4 * i, sll(first, 16) | (second & 0xFFFFu));
    }
}

// Matrix product a0 · a1 into a2 (a0 applies first); the output may be either input.
void func_800335E0(u8* rdram, guest_context* ctx) {
    const u32 left = reg_u32(ctx, a0);
    const u32 right = reg_u32(ctx, a1);
    const u32 out = reg_u32(ctx, a2);
    Frame frame(ctx, float_matrix_size);
    const u32 product = frame.address();
    for (u32 i = 0; i < 4; i++) {
        for (u32 j = 0; j < 4; j++) {
            float t = element(rdram, left, 4 * i) * element(rdram, right, j);
            t = t + element(rdram, left, 4 * i + 1) * element(rdram, right, 4 + j);
            t = t + element(rdram, left, 4 * i + 2) * element(rdram, right, 8 + j);
            t = t + element(rdram, left, 4 * i + 3) * element(rdram, right, 12 + j);
            set_element(rdram, product, 4 * i + j, t);
        }
    }
    for (u32 k = 0; k < 16; k++) {
        write_u32(rdram, out + 4 * k, read_u32(rdram, product + 4 * k));
    }
}

// Scale matrix.
void func_800336E0(u8* rdram, guest_context* ctx) {
    identity_with(rdram, reg_u32(ctx, a0), 0, 5, arg_f32(ctx, a1), arg_f32(ctx, a2), arg_f32(ctx, a3));
}

// Scales the vector behind three f32 pointers to unit length; a zero vector gives NaNs.
void func_80033740(u8* rdram, guest_context* ctx) {
    const u32 px = reg_u32(ctx, a0);
    const u32 py = reg_u32(ctx, a1);
    const u32 pz = reg_u32(ctx, a2);
    const float x = read_f32(rdram, px);
    const float y = read_f32(rdram, py);
    const float z = read_f32(rdram, pz);
    const float k = 1.0f / sqrt_s((x * x + y * y) + z * z);
    write_f32(rdram, px, x * k);
    write_f32(rdram, py, y * k);
    write_f32(rdram, pz, z * k);
}

// Translation matrix.
void func_800337A0(u8* rdram, guest_context* ctx) {
    identity_with(rdram, reg_u32(ctx, a0), 12, 1, arg_f32(ctx, a1), arg_f32(ctx, a2), arg_f32(ctx, a3));
}

// Transforms the point (x, y, z, 1) by the matrix into three f32 pointers.
void func_80033800(u8* rdram, guest_context* ctx) {
    const u32 m = reg_u32(ctx, a0);
    const float x = arg_f32(ctx, a1);
    const float y = arg_f32(ctx, a2);
    const float z = arg_f32(ctx, a3);
    const u32 stack = reg_u32(ctx, sp);
    for (u32 j = 0; j < 3; j++) {
        const float value = ((x * element(rdram, m, j) + y * element(rdram, m, 4 + j)) + z * element(rdram, m, 8 + j)) +
                            element(rdram, m, 12 + j);
        write_f32(rdram, read_u32(rdram, stack + 0x10 + 4 * j), value);
    }
}
