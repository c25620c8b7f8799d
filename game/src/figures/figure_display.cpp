// The display bytes of a figure's nodes: one value for the whole figure, a
// per-frame choice by position, and the hidden bit of a change of character.
#include "figure_nodes.hpp"
#include "game/guest_calls.hpp"

using namespace guest;
using namespace game::figure_nodes;
using game::figure_lists::sext16;
using game::guest_calls::arg_f32;
using game::guest_calls::bits;
namespace fs = game::figure_slots;
namespace so = game::scene_object;

namespace {

constexpr u8 hidden = 0x80;
constexpr u8 near_value = 4;

GUEST_INLINE float magnitude(float v) {
    return __builtin_fabsf(v);
}

} // namespace

// Writes value a1 into byte +0x1A of slot a0's 25 figure nodes (values 0..3 only).
void func_80014DAC(u8* rdram, guest_context* ctx) {
    const s16 slot = reg_s16(ctx, a0);
    const u32 value = reg_u32(ctx, a1) & 0xFF;
    for (u32 i = 0; i < fs::part_count; i++) {
        call(rdram, ctx, func_8000DCD4, {figure_node(slot, i), value});
    }
}

// Gives slot a0's figure nodes 1..24 and its blobs the display byte a1.
void func_80014E38(u8* rdram, guest_context* ctx) {
    const s16 slot = reg_s16(ctx, a0);
    const u8 value = reg_u8(ctx, a1);
    for (u32 i = 1; i < fs::part_count; i++) {
        set_display_byte(rdram, figure_node(slot, i), value);
    }
    if (read_u32(rdram, figure_node(slot, 20) + so::parent) == 0) {
        set_display_byte(rdram, figure_node(slot, 20), hidden);
    }
    const u32 blobs = blob_node_array(slot);
    for (u32 i = 1; i < fs::blob_count; i++) {
        const u8 b = read_u8(rdram, fs::blob_kinds + i) != 0 ? display_byte(rdram, figure_node(slot, i)) : hidden;
        set_display_byte(rdram, blobs + so::size * i, b);
    }
}

// Per-frame display bytes of slot a0's parts by their positions.
void func_80014F60(u8* rdram, guest_context* ctx) {
    const s16 slot = reg_s16(ctx, a0);
    if ((display_byte(rdram, figure_node(slot, 1)) & hidden) != 0) {
        return;
    }
    for (u32 i = 1; i <= 19; i++) {
        const u32 p = pose_record(slot, i);
        call(rdram, ctx, func_8001507C,
             {figure_node(slot, i), bits(-read_f32(rdram, p + 0x54)), read_u32(rdram, p + 0x58),
              read_u32(rdram, p + 0x5C)});
    }
    const u8 head = display_byte(rdram, figure_node(slot, 5));
    set_display_byte(rdram, figure_node(slot, 20), head);
    set_display_byte(rdram, figure_node(slot, 21), head);
    for (u32 k = 0; k < 3; k++) {
        const u32 node = figure_node(slot, 22 + k);
        const u32 parent = read_u32(rdram, node + so::parent);
        if (parent != 0) {
            set_display_byte(rdram, node, display_byte(rdram, parent));
        }
    }
}

// Chooses node a0's display byte from its position (a1, a2, a3 as f32 bits).
void func_8001507C(u8* rdram, guest_context* ctx) {
    const u32 node = reg_u32(ctx, a0);
    const float x = arg_f32(ctx, a1);
    const float y = arg_f32(ctx, a2);
    const float z = arg_f32(ctx, a3);
    const double yd = static_cast<double>(y);
    u8 value;
    if (magnitude(x) < 224.0f && magnitude(z) < 224.0f) {
        value = near_value;
    } else if (yd >= read_f64(rdram, fs::shade_high_limit) && magnitude(x) < 230.0f && magnitude(z) < 230.0f) {
        value = near_value;
    } else {
        const double xd = static_cast<double>(x);
        const double zd = static_cast<double>(z);
        const u32 q = (xd + zd < 0.0 ? 2u : 0u) | (xd - zd < 0.0 ? 1u : 0u);
        const double k3 = read_f64(rdram, fs::shade_half_width);
        const u32 facing = call(rdram, ctx, func_8001F8AC, {q});
        if (yd >= read_f64(rdram, fs::shade_low_limit) && static_cast<double>(magnitude(x)) < k3 &&
            static_cast<double>(magnitude(z)) < k3) {
            value = facing != 0 ? 2 : 1;
        } else {
            value = static_cast<u8>(facing);
        }
    }
    set_display_byte(rdram, node, value);
}

// Mode a1 = 1 shows slot a0's figure again (refused with 0 during a rebuild);
// any other mode hides it and is returned.
void func_80015834(u8* rdram, guest_context* ctx) {
    const s16 slot = reg_s16(ctx, a0);
    const s16 mode = reg_s16(ctx, a1);
    const u8 b = display_byte(rdram, figure_node(slot, 1));
    if (mode == 1) {
        if (read_s8(rdram, fs::slot_rebuild_steps + index_of(slot)) >= 0) {
            set_reg(ctx, v0, 0);
            return;
        }
        call(rdram, ctx, func_80014E38, {sext16(slot), static_cast<u32>(b & 0x7F)});
        set_reg(ctx, v0, 1);
        return;
    }
    call(rdram, ctx, func_80014E38, {sext16(slot), static_cast<u32>(b | hidden)});
    set_reg(ctx, v0, sext16(mode));
}
