// Colour slots that tint drawn nodes, and the scene tint kept in slot 0 with the
// flag that makes texture lists apply it.
#include "game/kernel/graphics/graphics.hpp"
#include "game/guest_calls.hpp"
#include "game/scene/scene.hpp"

using namespace guest;
using namespace game::graphics;
using namespace game::guest_calls;

namespace {

// The caller's frame holding the four tint bytes it passes by address.
constexpr u32 tint_frame_size = 0x20;
constexpr u32 tint_bytes = 0x18;

void put_tint(u8* rdram, u32 address, const u8 (&rgba)[4]) {
    for (u32 k = 0; k < 4; k++) {
        write_u8(rdram, address + k, rgba[k]);
    }
}

} // namespace

// Resets both colour sets: primitive 0, 0, 0, 0xFE and environment all 0xFF.
void func_80001A4C(u8* rdram, guest_context*) {
    for (u32 k = 0; k < 2 * colour_slot_count; k++) {
        write_u32(rdram, primitive_colours + 4 * k, initial_primitive);
        write_u32(rdram, environment_colours + 4 * k, initial_environment);
    }
}

// Sets one colour slot of the current set from four tint bytes: a byte from 0x80
// up brightens towards it, one below darkens.
void func_80001B40(u8* rdram, guest_context* ctx) {
    const u8 slot = reg_u8(ctx, a0);
    const u32 tint = reg_u32(ctx, a1);
    if (slot >= colour_slot_count) {
        return;
    }
    const u32 offset = colour_set_size * static_cast<u32>(read_s16(rdram, buffer_index)) + 4u * slot;
    for (u32 k = 0; k < 4; k++) {
        const u32 c = read_u8(rdram, tint + k);
        u32 primitive;
        u32 environment;
        if (c >= 0x80) {
            primitive = 2 * c;
            environment = 0xFF;
        } else {
            primitive = 255 - 2 * c;
            environment = 0;
        }
        write_u8(rdram, primitive_colours + offset + k, static_cast<u8>(primitive));
        write_u8(rdram, environment_colours + offset + k, static_cast<u8>(environment));
    }
}

// Tints the scene: slot 0 takes the colour, texture lists switch to the tint combiner.
void func_8000DC3C(u8* rdram, guest_context* ctx) {
    const u8 rgba[4] = {reg_u8(ctx, a0), reg_u8(ctx, a1), reg_u8(ctx, a2), reg_u8(ctx, a3)};
    Frame frame(ctx, tint_frame_size);
    put_tint(rdram, frame.address(tint_bytes), rgba);
    call(rdram, ctx, func_80001B40, {0, frame.address(tint_bytes)});
    write_u16(rdram, game::ropes::scene_two_cycle_flag, 1);
}

// Removes the tint: every slot neutral, texture lists back to their plain combiner.
void func_8000DC78(u8* rdram, guest_context* ctx) {
    Frame frame(ctx, tint_frame_size);
    put_tint(rdram, frame.address(tint_bytes), neutral_tint);
    for (u32 slot = 0; slot < colour_slot_count; slot++) {
        call(rdram, ctx, func_80001B40, {slot, frame.address(tint_bytes)});
    }
    write_u16(rdram, game::ropes::scene_two_cycle_flag, 0);
}
