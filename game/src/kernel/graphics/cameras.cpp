// Camera set-up before a 3D frame: perspective and look-at matrices, the scene's
// camera matrix and the request's perspective normalisation, with an upright or
// rolled camera and an optional horizon row for the banded clear.
#include "game/kernel/graphics/graphics.hpp"
#include "game/guest_calls.hpp"

using namespace guest;
using namespace game::graphics;
using namespace game::guest_calls;

namespace {

// The set-up's frame: the normalisation value, a local matrix and three results.
constexpr u32 camera_frame_size = 0x68;
constexpr u32 local_norm = 0x10;
constexpr u32 local_matrix = 0x18;
constexpr u32 local_x = 0x58;
constexpr u32 local_y = 0x5C;
constexpr u32 local_z = 0x60;

struct Point {
    float x, y, z;
};

struct Lens {
    float fov, aspect, near_z, far_z, scale;
};

Lens fixed_lens() {
    return {camera_fov, guest::bit_cast<float>(camera_aspect_bits), camera_near, camera_far, camera_scale};
}

Point stack_point(const u8* rdram, const guest_context* ctx, u32 offset) {
    return {stack_f32(rdram, ctx, offset), stack_f32(rdram, ctx, offset + 4), stack_f32(rdram, ctx, offset + 8)};
}

void store_point(u8* rdram, u32 address, const Point& p) {
    write_f32(rdram, address, p.x);
    write_f32(rdram, address + 4, p.y);
    write_f32(rdram, address + 8, p.z);
}

// Perspective and look-at into their globals, the camera matrix, and the
// request's normalisation.
void set_up_camera(u8* rdram, guest_context* ctx, const Frame& frame, u32 request, const Point& eye,
                   const Point& target, const Lens& lens, const Point& up) {
    store_point(rdram, camera_eye, eye);
    store_point(rdram, camera_target, target);
    const u32 norm = frame.address(local_norm);
    call(rdram, ctx, func_80030B40,
         {perspective_matrix, norm, bits(lens.fov), bits(lens.aspect), bits(lens.near_z), bits(lens.far_z),
          bits(lens.scale)});
    call(rdram, ctx, func_800301B0,
         {look_at_matrix, bits(eye.x), bits(eye.y), bits(eye.z), bits(target.x), bits(target.y), bits(target.z),
          bits(up.x), bits(up.y), bits(up.z)});
    call(rdram, ctx, func_800016A8, {request, perspective_matrix, look_at_matrix});
    call(rdram, ctx, func_800016CC, {request, read_u16(rdram, norm)});
}

// Screen row of the horizon probe, 0 to 240.
s32 horizon_row(u8* rdram, guest_context* ctx, const Frame& frame, const Point& probe) {
    const u32 m = frame.address(local_matrix);
    multiply(rdram, ctx, look_at_matrix, perspective_matrix, m);
    transform_point(rdram, ctx, m, probe.x, probe.y, probe.z, frame.address(local_x), frame.address(local_y),
                    frame.address(local_z));
    const float y = read_f32(rdram, frame.address(local_y));
    float z = read_f32(rdram, frame.address(local_z));
    if (!(static_cast<double>(z) < read_f64(rdram, horizon_depth_limit))) {
        z = -1.0f;
    }
    s32 row = trunc_w((read_f64(rdram, horizon_row_scale) * static_cast<double>(y)) / static_cast<double>(z));
    if (row < 0) {
        row = 0;
    } else if (row > horizon_row_max) {
        row = horizon_row_max;
    }
    return row;
}

// Passes the caller's eight camera arguments on to the rolled set-up with a horizon mode.
void rolled_camera(u8* rdram, guest_context* ctx, u32 mode) {
    call(rdram, ctx, func_8000D744,
         {reg_u32(ctx, a0), reg_u32(ctx, a1), reg_u32(ctx, a2), reg_u32(ctx, a3), stack_arg(rdram, ctx, 0x10),
          stack_arg(rdram, ctx, 0x14), stack_arg(rdram, ctx, 0x18), stack_arg(rdram, ctx, 0x1C), mode});
}

} // namespace

// Fixed perspective with an upright camera from an eye to a target.
void func_8000D604(u8* rdram, guest_context* ctx) {
    const u32 request = reg_u32(ctx, a0);
    const Point eye{arg_f32(ctx, a1), arg_f32(ctx, a2), arg_f32(ctx, a3)};
    const Point target = stack_point(rdram, ctx, 0x10);
    Frame frame(ctx, camera_frame_size);
    set_up_camera(rdram, ctx, frame, request, eye, target, fixed_lens(), {0.0f, 1.0f, 0.0f});
}

// Fixed perspective with a camera rolled about its view; a nonzero horizon mode
// also sets the request's banded clear from the horizon's screen row.
void func_8000D744(u8* rdram, guest_context* ctx) {
    const u32 request = reg_u32(ctx, a0);
    const float roll = arg_f32(ctx, a1);
    const Point eye{arg_f32(ctx, a2), arg_f32(ctx, a3), stack_f32(rdram, ctx, 0x10)};
    const Point target = stack_point(rdram, ctx, 0x14);
    const u16 mode = static_cast<u16>(stack_arg(rdram, ctx, 0x20));
    Frame frame(ctx, camera_frame_size);

    const float yaw = angle_of(rdram, ctx, eye.x - target.x, target.z - eye.z);
    Point probe{0.0f, 0.0f, 0.0f};
    if (mode != 0) {
        const double distance = read_f64(rdram, horizon_distance);
        probe.x = static_cast<float>(static_cast<double>(sine(rdram, ctx, -yaw)) * distance);
        probe.z = static_cast<float>(static_cast<double>(cosine(rdram, ctx, -yaw)) * distance);
    }
    const float roll_sin = sine(rdram, ctx, roll);
    const Point up{roll_sin * cosine(rdram, ctx, yaw), cosine(rdram, ctx, roll), roll_sin * sine(rdram, ctx, yaw)};
    set_up_camera(rdram, ctx, frame, request, eye, target, fixed_lens(), up);
    if (mode != 0) {
        const s32 row = horizon_row(rdram, ctx, frame, probe);
        call(rdram, ctx, func_800016DC, {request, mode & 0xFFu, static_cast<u32>(row)});
    }
    write_u16(rdram, rolled_camera_count, static_cast<u16>(read_u16(rdram, rolled_camera_count) + 1));
}

// Rolled camera without a horizon row.
void func_8000DA28(u8* rdram, guest_context* ctx) {
    rolled_camera(rdram, ctx, 0);
}

// Rolled camera with the caller's horizon mode.
void func_8000DA64(u8* rdram, guest_context* ctx) {
    rolled_camera(rdram, ctx, static_cast<u16>(stack_arg(rdram, ctx, 0x20)));
}

// Free perspective with an upright camera.
void func_8000DAA4(u8* rdram, guest_context* ctx) {
    const u32 request = reg_u32(ctx, a0);
    const Lens lens{arg_f32(ctx, a1), arg_f32(ctx, a2), arg_f32(ctx, a3), stack_f32(rdram, ctx, 0x10),
                    stack_f32(rdram, ctx, 0x14)};
    const Point eye = stack_point(rdram, ctx, 0x18);
    const Point target = stack_point(rdram, ctx, 0x24);
    Frame frame(ctx, camera_frame_size);
    set_up_camera(rdram, ctx, frame, request, eye, target, lens, {0.0f, 1.0f, 0.0f});
}

// Copies the last camera's eye into three floats.
void func_8000DBDC(u8* rdram, guest_context* ctx) {
    write_u32(rdram, reg_u32(ctx, a0), read_u32(rdram, camera_eye));
    write_u32(rdram, reg_u32(ctx, a1), read_u32(rdram, camera_eye + 4));
    write_u32(rdram, reg_u32(ctx, a2), read_u32(rdram, camera_eye + 8));
}

// Copies the last camera's target into three floats.
void func_8000DC04(u8* rdram, guest_context* ctx) {
    write_u32(rdram, reg_u32(ctx, a0), read_u32(rdram, camera_target));
    write_u32(rdram, reg_u32(ctx, a1), read_u32(rdram, camera_target + 4));
    write_u32(rdram, reg_u32(ctx, a2), read_u32(rdram, camera_target + 8));
}

// Stores three words at an address.
void func_8000DC2C(u8* rdram, guest_context* ctx) {
    const u32 address = reg_u32(ctx, a0);
    write_u32(rdram, address, reg_u32(ctx, a1));
    write_u32(rdram, address + 4, reg_u32(ctx, a2));
    write_u32(rdram, address + 8, reg_u32(ctx, a3));
}
