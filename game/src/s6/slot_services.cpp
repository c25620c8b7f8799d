// S6's answers to overlay A's model slots: the colours and size of a slot's
// character in menu mode -5, and the per-frame driver of driver kind 1 with
// its animation-update loop entries.

#include "../overlay_a/characters/slot_access.hpp"

#include "game/functions.hpp"
#include "game/overlay_a/characters/model_slot.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/s6/cast_slots.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::s6_cast;
namespace slot = game::model_slot;
namespace slots = game::model_slots;
using game::slot_access::sext16;
using game::slot_access::slot_at;

namespace {

// The frame of func_80122558_s6, released when its animation-update loop ends:
// the argument area and the saved registers. s0 holds the slot index, s1 the slot.
constexpr u32 driver_saved_s0 = 16;
constexpr u32 driver_saved_s1 = 20;
constexpr u32 driver_saved_ra = 24;
constexpr u32 driver_frame_size = 32;

// The light goes to the first shown slot from the refresh index on.
GUEST_INLINE void request_light(u8* rdram) {
    for (u32 tries = 0; tries < slot::count; tries++) {
        const u32 e = read_u32(rdram, light_slot);
        const u32 m = slot_at(rdram, e & 3);
        if (read_s8(rdram, m + slot::display_state + 3) >= 0) {
            write_u16(rdram, m + slot::light_refresh, 1);
            return;
        }
        write_u32(rdram, light_slot, (e + 1) & 3);
    }
}

// After the last slot: the light request, then the driver's epilogue.
GUEST_INLINE void finish_driver(u8* rdram, guest_context* ctx) {
    request_light(rdram);
    const u32 frame = reg_u32(ctx, sp);
    set_reg(ctx, s0, read_u32(rdram, frame + driver_saved_s0));
    set_reg(ctx, s1, read_u32(rdram, frame + driver_saved_s1));
    set_reg(ctx, ra, read_u32(rdram, frame + driver_saved_ra));
    set_reg(ctx, sp, frame + driver_frame_size);
}

} // namespace

// Fills the slot at a0's target colours and size from its character and costume,
// with the two colour bytes its variant bits 3 and 2 choose.
void func_801223A0_s6(u8* rdram, guest_context* ctx) {
    const u32 s = reg_u32(ctx, a0);
    const u32 saved_s0 = reg_u32(ctx, s0);
    const u32 id = sext16(read_s16(rdram, s + slot::requested_id));
    const u32 record = call(rdram, ctx, func_8000A63C, {id, sext16(read_s16(rdram, s + slot::loaded_costume))});
    call(rdram, ctx, func_800F6108, {record, s + slot::target_colours});
    write_u16(rdram, s + slot::requested_size, static_cast<u16>(call(rdram, ctx, func_80009A34, {id})));
    const u16 variant = read_u16(rdram, s + slot::requested_variant);
    if ((variant & variant_bit_3) != 0) {
        write_u8(rdram, s + triple_3_byte_2, 1);
        write_u8(rdram, s + triple_17_byte_0, (variant & variant_bit_2) != 0 ? 0 : triple_17_plain);
    } else {
        write_u8(rdram, s + triple_3_byte_2, 0);
        if ((variant & variant_bit_2) == 0) {
            write_u8(rdram, s + triple_17_byte_0, 0);
        }
    }
    set_reg(ctx, s0, saved_s0);
}

// Once a frame under S6: the four slots' load steps, the cast's walk, the
// animation streams of the loaded slots and one light request.
void func_80122558_s6(u8* rdram, guest_context* ctx) {
    const u32 frame = reg_u32(ctx, sp) - driver_frame_size;
    set_reg(ctx, sp, frame);
    write_u32(rdram, frame + driver_saved_s0, reg_u32(ctx, s0));
    write_u32(rdram, frame + driver_saved_s1, reg_u32(ctx, s1));
    write_u32(rdram, frame + driver_saved_ra, reg_u32(ctx, ra));
    for (u32 i = 0; i < slot::count; i++) {
        if (read_u32(rdram, slots::load_at_once) != 0) {
            do {
                write_u32(rdram, slots::load_lock, 0);
                call(rdram, ctx, func_800F5704, {i});
            } while (read_s16(rdram, slot_at(rdram, i) + slot::load_countdown) != 0);
        } else {
            call(rdram, ctx, func_800F5704, {i});
        }
    }
    call(rdram, ctx, func_8011CC60);
    set_reg(ctx, s0, 0);
    func_801225D8(rdram, ctx);
}

// Head of the animation-update loop: slot s0 is updated when it has a loaded
// model whose load is done; past the last slot the driver finishes.
void func_801225D8(u8* rdram, guest_context* ctx) {
    while (reg_u32(ctx, s0) < slot::count) {
        const u32 m = slot_at(rdram, reg_u32(ctx, s0));
        set_reg(ctx, s1, m);
        if (read_s16(rdram, m + slot::loaded_id) >= 0 && read_s16(rdram, m + slot::load_countdown) == 0) {
            func_801225E8_s6(rdram, ctx);
            return;
        }
        set_reg(ctx, s0, reg_u32(ctx, s0) + 1);
    }
    finish_driver(rdram, ctx);
}

// Slot s0 (at s1) restreams its animation when the resolved id changed on a
// moving counter or the counter moved past what was drawn; the loop goes on.
void func_801225E8_s6(u8* rdram, guest_context* ctx) {
    const u32 i = reg_u32(ctx, s0);
    const u32 m = reg_u32(ctx, s1);
    const u32 f = call(rdram, ctx, func_800F5190, {m, sext16(read_s16(rdram, m + slot::animation_request))});
    const s16 counter = read_s16(rdram, m + slot::frame_counter);
    const bool changed = static_cast<s16>(f) != read_s16(rdram, m + slot::animation_id) && counter != 0;
    if (changed || read_s16(rdram, m + slot::drawn_frame) != counter) {
        write_u16(rdram, m + slot::animation_id, static_cast<u16>(f));
        write_u16(rdram, m + slot::last_frame,
                  static_cast<u16>(call(rdram, ctx, func_80010E8C, {sext16(static_cast<s16>(f))})));
        write_u16(rdram, m + slot::drawn_frame, static_cast<u16>(counter));
        call(rdram, ctx, func_80011B88, {i, sext16(static_cast<s16>(f)), sext16(counter)});
    }
    set_reg(ctx, s0, i + 1);
    if (i + 1 < slot::count) {
        func_801225D8(rdram, ctx);
    } else {
        finish_driver(rdram, ctx);
    }
}
