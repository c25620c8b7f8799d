// The actors' input: the first button half remapped through the actor's
// button configuration, the ten-frame histories shifted once a frame, and
// the pattern byte of the two main buttons held or released.
#include "game/functions.hpp"
#include "game/menu/match/option_panels.hpp"
#include "game/overlay_b/computer/handlers/actor_input_record.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::actor_input_record;

namespace {

constexpr u16 direction_bits = 0x0F00;
// A configuration byte of 9 or more names no button (the game only writes 0..8).
constexpr u8 physical_codes = 9;

GUEST_INLINE u32 record_of(s32 i) {
    return table + static_cast<u32>(static_cast<s32>(size) * i);
}
GUEST_INLINE u32 slot_a(u32 rec, u32 n) {
    return rec + history_a + 2 * n;
}
GUEST_INLINE u32 slot_b(u32 rec, u32 n) {
    return rec + history_b + 2 * n;
}

GUEST_INLINE u8 pair_flags(u16 h) {
    u8 flags = 0;
    if ((h & 0x8000) != 0) {
        flags |= pattern_first;
    }
    if ((h & 0x4000) != 0) {
        flags |= pattern_second;
    }
    if ((h & direction_bits) != 0) {
        flags |= pattern_direction;
    }
    return flags;
}

} // namespace

// Remaps the button half at a1 through actor a0's button configuration.
void func_8013EAD0(u8* rdram, guest_context* ctx) {
    const s32 i = reg_s16(ctx, a0);
    const u32 half = reg_u32(ctx, a1);
    const u32 row = game::menu_options::layout_records + static_cast<u32>(static_cast<s32>(button_map_row_size) * i);
    u16 out = read_u16(rdram, half) & passed_through;
    u16 considered = 0;
    for (u32 k = 0; k < button_map_slots; k++) {
        const u8 code = read_u8(rdram, row + k);
        const u16 bit = code < physical_codes ? physical_bits[code] : 0;
        considered |= bit;
        const u16 now = read_u16(rdram, half);
        if ((now & bit) != 0) {
            out |= read_u16(rdram, button_map_bits + 2 * k);
            write_u16(rdram, half, static_cast<u16>(now & ~bit));
        }
    }
    if ((read_u16(rdram, half) & ~considered & mapped_buttons) != 0) {
        out |= read_u16(rdram, button_map_bits + 2 * other_buttons_slot);
    }
    write_u16(rdram, half, out);
}

// Shifts actor a0's two histories by a frame and takes in this frame's halves.
void func_8013EBFC(u8* rdram, guest_context* ctx) {
    const u32 rec = record_of(reg_s8(ctx, a0));
    for (s32 n = static_cast<s32>(history_slots) - 2; n >= 0; n--) {
        const auto k = static_cast<u32>(n);
        write_u16(rdram, slot_a(rec, k + 1), read_u16(rdram, slot_a(rec, k)));
        write_u16(rdram, slot_b(rec, k + 1), read_u16(rdram, slot_b(rec, k)));
    }
    write_u16(rdram, slot_a(rec, 0), read_u16(rdram, rec + buttons_a));
    write_u16(rdram, slot_b(rec, 0), read_u16(rdram, rec + buttons_b));
    write_u16(rdram, rec + buttons_recent, read_u16(rdram, slot_a(rec, 0)) | read_u16(rdram, slot_a(rec, 1)));
    write_u16(rdram, rec + buttons_recent_b, read_u16(rdram, slot_b(rec, 0)) | read_u16(rdram, slot_b(rec, 1)));
}

// Forgets actor a0's previous frame of both histories.
void func_8013EC88(u8* rdram, guest_context* ctx) {
    const u32 rec = record_of(reg_s8(ctx, a0));
    write_u16(rdram, slot_a(rec, 1), 0);
    write_u16(rdram, slot_b(rec, 1), 0);
}

// Writes to byte a1 how actor a0's two main buttons are held or were released.
void func_8013ECC0(u8* rdram, guest_context* ctx) {
    const u32 rec = record_of(reg_s8(ctx, a0));
    const u32 out = reg_u32(ctx, a1);
    const u16 now = read_u16(rdram, rec + buttons_a);
    write_u8(rdram, out, 0);
    if (now < 0x4000) {
        u8 pattern = pattern_released;
        for (u32 s = 1; s < history_slots; s++) {
            const u16 h = read_u16(rdram, slot_a(rec, s));
            if ((h & button_pair) != 0) {
                pattern |= pair_flags(h);
                break;
            }
        }
        write_u8(rdram, out, pattern);
        return;
    }
    for (u32 s = 0; s < held_frames_needed; s++) {
        if ((read_u16(rdram, slot_a(rec, s)) & button_pair) == 0) {
            return;
        }
    }
    u8 pattern = pattern_held | pair_flags(now);
    if ((now & button_pair) == button_pair) {
        pattern |= pattern_both;
    }
    write_u8(rdram, out, pattern);
}
