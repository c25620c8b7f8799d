// The direction bits of an input half as small numbers: a single direction,
// an eight-way code, a diagonal; an input against the masks of the actor's
// quarter, and the direction toward a quarter's aim point.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::direction_codes;
namespace actor = game::actor_record;

namespace {

constexpr u32 diagonal_up_right = up | right;     // 0x0900
constexpr u32 diagonal_down_right = down | right; // 0x0500
constexpr u32 diagonal_down_left = down | left;   // 0x0600
constexpr u32 diagonal_up_left = up | left;       // 0x0A00

} // namespace

// v0 = 1 when input a1 meets the first mask of actor a0's quarter, 2 when it
// meets the second, else 0.
void func_8013DCCC(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 input = reg_u32(ctx, a1);
    const s16 q = read_s16(rdram, a + actor::direction_quarter);
    const u32 offset = static_cast<u32>(2 * static_cast<s32>(q));
    u32 result = 0;
    if ((input & read_u16(rdram, quarter_turn_masks + offset)) != 0) {
        result = 1;
    } else if ((input & read_u16(rdram, quarter_turn_masks_b + offset)) != 0) {
        result = 2;
    }
    set_reg(ctx, v0, result);
}

// v0 = the direction from actor a0's reference point toward the aim point of quarter a1.
void func_8013DD0C(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const s16 q = reg_s16(ctx, a1);
    const u32 entry = quarter_points + static_cast<u32>(static_cast<s32>(quarter_point_size) * q);
    const float dx = read_f32(rdram, entry + 0) - read_f32(rdram, a + actor::base_position + 0x0);
    const float dz = read_f32(rdram, entry + 4) - read_f32(rdram, a + actor::base_position + 0x8);
    set_f32(ctx, 12, dx);
    set_f32(ctx, 14, dz);
    call(rdram, ctx, func_8013A000);
}

// v0 = the one direction of input a0, tested up, right, down, left; -1 for none.
void func_8013F204(u8*, guest_context* ctx) {
    const u32 input = reg_u32(ctx, a0);
    s32 result = -1;
    if ((input & up) != 0) {
        result = 0;
    } else if ((input & right) != 0) {
        result = 1;
    } else if ((input & down) != 0) {
        result = 2;
    } else if ((input & left) != 0) {
        result = 3;
    }
    set_reg(ctx, v0, static_cast<u32>(result));
}

// v0 = the eight-way code 1..8 of input a0's directions, clockwise from up; 0 for none or three or more.
void func_8013F240(u8*, guest_context* ctx) {
    s32 result = 0;
    switch (reg_u32(ctx, a0) & direction_bits) {
    case up: result = 1; break;
    case diagonal_up_right: result = 2; break;
    case right: result = 3; break;
    case diagonal_down_right: result = 4; break;
    case down: result = 5; break;
    case diagonal_down_left: result = 6; break;
    case left: result = 7; break;
    case diagonal_up_left: result = 8; break;
    default: break;
    }
    set_reg(ctx, v0, static_cast<u32>(result));
}

// v0 = the diagonal 0..3 of input a0's directions; -1 for anything else.
void func_8013F2C8(u8*, guest_context* ctx) {
    s32 result = -1;
    switch (reg_u32(ctx, a0) & direction_bits) {
    case diagonal_up_right: result = 0; break;
    case diagonal_down_right: result = 1; break;
    case diagonal_down_left: result = 2; break;
    case diagonal_up_left: result = 3; break;
    default: break;
    }
    set_reg(ctx, v0, static_cast<u32>(result));
}
