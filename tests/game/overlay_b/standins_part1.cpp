// Stand-ins for the rest of the overlay's first part that the later parts
// call: the selection byte, timed events and the character halves.
#include "standin_helpers.hpp"

using namespace overlay_b_test::standin;

namespace {

constexpr u32 selection_byte = 0x801581E4;
constexpr u32 timed_event = 0x80155460;
constexpr u32 timed_event_shown = 0x80166E66;
constexpr u32 character_lookup = 0x801588D0;
constexpr u32 character_id = 0x801588D2;

// The timed-event record for event n: the parts its entries give plainly.
void fill_timed_event(u8* rdram, guest_context* ctx, u32 n, u32 first_table) {
    if (read_u16(rdram, timed_event_shown) == 0) {
        call(rdram, ctx, func_800EA984);
        return;
    }
    write_u8(rdram, timed_event + 0xA, static_cast<u8>(n));
    write_u8(rdram, timed_event + 0x5, 0);
    write_u8(rdram, timed_event + 0xB, read_u8(rdram, first_table + 4 * n + 1));
    write_u16(rdram, timed_event + 0x2, 0);
}

} // namespace

OVERLAY_B_STAND_IN(func_800E9B60) {
    write_u8(rdram, selection_byte, 0xFF);
    set_v0(ctx, answer, 0xFFFFFFFFu);
}

OVERLAY_B_STAND_IN(func_800E9B70) {
    const s8 value = reg_s8(ctx, a0);
    if (value < 12 && value != read_s8(rdram, selection_byte)) {
        write_u8(rdram, selection_byte, static_cast<u8>(value));
    }
}

OVERLAY_B_STAND_IN(func_800EA5A8) {
    fill_timed_event(rdram, ctx, reg_u32(ctx, a0), 0x8014CB94);
}

OVERLAY_B_STAND_IN(func_800EA658) {
    fill_timed_event(rdram, ctx, 8, 0x8014CB94);
    write_u16(rdram, 0x801567BC, 0);
    // Bit 1 of the match flags word is what func_8013D980 answers.
    if (read_u32(rdram, 0x801586EC) == 0 && (read_u32(rdram, 0x8016EA7C) & 0x2) == 0) {
        write_u32(rdram, 0x801586EC, read_u32(rdram, 0x8014C9E4));
    }
}

OVERLAY_B_STAND_IN(func_800EA984) {
    if (read_u8(rdram, timed_event + 0xA) != 0) {
        write_u8(rdram, timed_event + 0xA, 0);
        write_u8(rdram, timed_event + 0x4, 120);
    }
}

// The answer stands for the character lookup's result.
// Empty in the game.
OVERLAY_B_STAND_IN(func_800EA2C0) {}

OVERLAY_B_STAND_IN(func_800EB20C) {
    const s16 id = reg_s16(ctx, a0);
    write_u16(rdram, character_id, static_cast<u16>(id));
    s16 looked_up = -1;
    if (id >= 0) {
        const u32 r = answer.value_or(0);
        looked_up = r <= 68 ? static_cast<s16>(r + 22) : static_cast<s16>(-1);
    }
    write_u16(rdram, character_lookup, static_cast<u16>(looked_up));
    set_reg(ctx, v0, looked_up > 0 ? 1u : 0u);
}


