// Overlay A's menu input: every pad's presses with auto-repeat, and the one
// active pad record the menus read, chosen or merged by the selector the
// sub-overlays write.

#include "game/functions.hpp"
#include "game/kernel/controllers.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::main_loop;

namespace {

GUEST_INLINE u32 pad_at(u32 i) {
    return game::controllers::pad_states + mul_u32(pad_size, i);
}

GUEST_INLINE u32 repeat_mask_at(u32 i) {
    return repeat_masks + mul_u32(2, i);
}

GUEST_INLINE void or_u16(u8* rdram, u32 address, u16 bits) {
    write_u16(rdram, address, static_cast<u16>(read_u16(rdram, address) | bits));
}

// The extreme of larger magnitude; on a tie the negative one.
GUEST_INLINE s8 dominant(s32 largest, s32 smallest) {
    // The operands are s32, so a stick value of -128 negates to 128 without overflow. Extremes of
    // 40 and -70 give -70, and 50 and -50 give -50.
    return static_cast<s8>(-smallest < largest ? largest : smallest);
}

} // namespace

// The active record's masks and stick merged from the leading answered pads.
void func_800E236C(u8* rdram, guest_context* ctx) {
    const s32 s = reg_s32(ctx, a0);
    write_u16(rdram, active + pad_held, 0);
    write_u16(rdram, active + pad_pressed, 0);
    write_u16(rdram, active + pad_released, 0);
    // The count covers leading pads without a gap. At zero the loop is skipped, which leaves empty
    // masks and a stick of 0, 0.
    s32 n = read_s32(rdram, answered_pads);
    const s32 limit = s == merge_all ? merge_all_count : merge_two_count;
    if (n > limit) {
        n = limit;
    }
    // Seeding with 0 keeps each maximum at or above 0 and each minimum at or below it, so a stick
    // pushed one way is compared against 0 on the other side.
    s32 max_x = 0, min_x = 0, max_y = 0, min_y = 0;
    for (s32 i = 0; i < n; i++) {
        const u32 p = pad_at(static_cast<u32>(i));
        or_u16(rdram, active + pad_held, read_u16(rdram, p + pad_held));
        or_u16(rdram, active + pad_pressed, read_u16(rdram, p + pad_pressed));
        // The active record's released field carries the repeat mask, not the pad's releases;
        // func_800E24D4 fills it the same way for a single pad.
        or_u16(rdram, active + pad_released, read_u16(rdram, repeat_mask_at(static_cast<u32>(i))));
        const s32 x = read_s8(rdram, p + pad_stick_x);
        const s32 y = read_s8(rdram, p + pad_stick_y);
        max_x = x > max_x ? x : max_x;
        min_x = x < min_x ? x : min_x;
        max_y = y > max_y ? y : max_y;
        min_y = y < min_y ? y : min_y;
    }
    write_u8(rdram, active + pad_stick_x, static_cast<u8>(dominant(max_x, min_x)));
    write_u8(rdram, active + pad_stick_y, static_cast<u8>(dominant(max_y, min_y)));
}

// Reads the pads, steps the repeat counters and publishes the active record.
void func_800E24D4(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80004628, {read_mode});
    const s32 s = read_s32(rdram, selector);
    // A new selector restarts all counters at 0. A button that is held but not newly pressed then
    // steps from 0 to 255 in this call and repeats in the next.
    if (s != read_s32(rdram, last_selector)) {
        for (u32 p = 0; p < pad_count; p++) {
            for (u32 b = counters_per_pad; b-- > 0;) {
                write_u8(rdram, repeat_counters + counters_per_pad * p + b, 0);
            }
        }
        write_u32(rdram, last_selector, static_cast<u32>(s));
    }
    write_u32(rdram, answered_pads, 0);
    for (u32 i = 0; i < pad_count; i++) {
        const u32 p = pad_at(i);
        const u32 status = read_u32(rdram, p + pad_status);
        // The count grows only while it equals the index, so it stops at the first gap: with pads
        // 0, 1 and 3 answering it stays 2.
        if (read_u8(rdram, status + status_error) == 0 && read_u32(rdram, answered_pads) == i) {
            write_u32(rdram, answered_pads, add_u32(i, 1));
        }
        const u32 mask = repeat_mask_at(i);
        write_u16(rdram, mask, 0);
        const u16 pressed = read_u16(rdram, p + pad_pressed);
        const u16 held = read_u16(rdram, p + pad_held);
        for (u32 b = 0; b < 16; b++) {
            const u16 bit = static_cast<u16>(sll(1, b));
            // Counter b belongs to button bit b, so counters_per_pad must be at least 16 or
            // neighbouring pads would share counters.
            const u32 c = repeat_counters + counters_per_pad * i + b;
            if ((pressed & bit) != 0) {
                or_u16(rdram, mask, bit);
                write_u8(rdram, c, repeat_first);
            } else if ((held & bit) != 0) {
                const u8 old = read_u8(rdram, c);
                write_u8(rdram, c, static_cast<u8>(old - 1));
                // The value before the decrement is tested. A counter of 2 is seen as 2, 1, 0 and
                // 255 on successive held calls, and the fourth reports the repeat.
                if ((old & 0x80u) != 0) {
                    or_u16(rdram, mask, bit);
                    write_u8(rdram, c, repeat_next);
                }
            }
        }
    }
    if (s <= last_single) {
        call(rdram, ctx, func_80031450, {pad_at(static_cast<u32>(s)), active, pad_size});
        // This has to follow the call that fills the record, or the repeat mask would not be what
        // stays in the field.
        write_u16(rdram, active + pad_released, read_u16(rdram, repeat_mask_at(static_cast<u32>(s))));
    } else {
        call(rdram, ctx, func_800E236C, {static_cast<u32>(s)});
    }
    // Pad 0's buttons and repeats are added whatever the selector says, but its stick is not.
    or_u16(rdram, active + pad_held, read_u16(rdram, pad_at(0) + pad_held));
    or_u16(rdram, active + pad_pressed, read_u16(rdram, pad_at(0) + pad_pressed));
    or_u16(rdram, active + pad_released, read_u16(rdram, repeat_mask_at(0)));
    write_u16(rdram, input_cleared, 0);
}
