// Leaving a state by pressing repeatedly: the press counter with its
// threshold by state, the countdowns of a held actor's release counter; and
// the hold of the button that started a sequence with its chance test.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/moves/press_counters.hpp"

#include "../overlay_terms.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::press_counters;
namespace actor = game::actor_record;
using game::overlay_terms::index_of;

namespace {

constexpr u8 trigger_blocked = 0x01; // actor_flags

GUEST_INLINE u32 entry(u32 table, s32 i) {
    return table + static_cast<u32>(2 * i);
}
GUEST_INLINE void add(u8* rdram, u32 address, s32 n) {
    write_u16(rdram, address, static_cast<u16>(read_s16(rdram, address) + n));
}

// The presses a state needs, by its threshold selector in states 72 and 78.
s16 threshold(const u8* rdram, u32 a, s32 i) {
    switch (read_s16(rdram, a + actor::state_id)) {
    case 74: return 8;
    case 72:
    case 78: {
        const u32 settings =
            game::match_rules::actor_clocks + static_cast<u32>(static_cast<s32>(press_settings_size) * i);
        switch (read_s16(rdram, settings + threshold_selector)) {
        case 1: return 1;
        case 0: return 2;
        case 2: return read_s16(rdram, settings + selector_level) > 15 ? -1 : 0;
        default: return default_threshold;
        }
    }
    default: return 4;
    }
}

// The release counter's countdown of one frame: one, and one more on a
// completed press series.
GUEST_INLINE s16 count_down(u8* rdram, guest_context* ctx, u32 a, u32 input) {
    add(rdram, a + actor::recovery_count, -1);
    if (call(rdram, ctx, func_8013EE44, {a, input, static_cast<u32>(mode_count)}) == result_reached) {
        add(rdram, a + actor::recovery_count, -1);
    }
    return read_s16(rdram, a + actor::recovery_count);
}

// v0 = 1 unless a clamp flag sets a counter that is past the limit to 0.
GUEST_INLINE void past_limit(u8* rdram, guest_context* ctx, u32 a, bool past, u8 clamp) {
    if (!past) {
        set_reg(ctx, v0, 0);
        return;
    }
    if (clamp != 0) {
        write_u16(rdram, a + actor::recovery_count, 0);
        set_reg(ctx, v0, 0);
        return;
    }
    set_reg(ctx, v0, 1);
}

} // namespace

// The press counter of actor a0 with input a1 in mode a2: 0 resets it, 1
// counts a press (v0 1 when the state's number is reached, 2 when counted),
// 2 tallies presses, 3 reads the tally.
void func_8013EE44(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u16 input = reg_u16(ctx, a1);
    const s16 mode = reg_s16(ctx, a2);
    const s32 i = index_of(rdram, a);
    const u32 counts = entry(press_counts, i);
    const u32 tally = entry(press_tally, i);
    const u32 wait = entry(press_wait, i);
    u32 result = 0;
    switch (mode) {
    case mode_reset:
        write_u16(rdram, counts, 0);
        write_u16(rdram, tally, 0);
        write_u16(rdram, wait, static_cast<u16>(wait_after_press));
        break;
    case mode_count: {
        if (read_s16(rdram, wait) < wait_after_press) {
            add(rdram, wait, 1);
            break;
        }
        if ((input & press_buttons) == 0) {
            break;
        }
        write_u16(rdram, wait, 0);
        add(rdram, counts, 1);
        const s16 t = threshold(rdram, a, i);
        if (read_s16(rdram, counts) < t) {
            result = result_counted;
            break;
        }
        write_u16(rdram, counts, 0);
        result = t == 0 ? result_reached_zero : t == -1 ? result_reached_below : result_reached;
        break;
    }
    case mode_tally:
        if ((input & press_buttons) != 0) {
            add(rdram, tally, 1);
            result = result_counted;
        }
        break;
    case mode_read_tally: result = static_cast<u32>(static_cast<s32>(read_s16(rdram, tally))); break;
    default: break;
    }
    set_reg(ctx, v0, result);
}

// Counts actor a0's release counter down with input a1; v0 = 1 once it is negative.
void func_8013F06C(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const s16 counter = count_down(rdram, ctx, a, reg_u32(ctx, a1));
    set_reg(ctx, v0, (static_cast<u16>(counter) & 0x8000) != 0 ? 1u : 0u);
}

// As func_8013F06C; with clamp flag a2 a negative counter becomes 0 instead.
void func_8013F0CC(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u8 clamp = reg_u8(ctx, a2);
    const s16 counter = count_down(rdram, ctx, a, reg_u32(ctx, a1));
    past_limit(rdram, ctx, a, counter < 0, clamp);
}

// As func_8013F0CC, with a chance of 750 in 1000 to take one back; the limit is 0.
void func_8013F15C(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u8 clamp = reg_u8(ctx, a2);
    count_down(rdram, ctx, a, reg_u32(ctx, a1));
    if ((call(rdram, ctx, func_8013B4D4, {static_cast<u32>(release_chance)}) & 0xFF) != 0) {
        add(rdram, a + actor::recovery_count, 1);
    }
    past_limit(rdram, ctx, a, read_s16(rdram, a + actor::recovery_count) <= 0, clamp);
}

// The hold of the button that started actor a0's sequence (held a1, newly
// pressed a2): code a3 0 disarms, 1 follows the hold, 2..4 ask whether a short
// hold of their button fires; v0 = 1 when it fired and its chance passed.
void func_8013F314(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u16 held = reg_u16(ctx, a1);
    const u16 pressed = reg_u16(ctx, a2);
    const s16 code = reg_s16(ctx, a3);
    const s32 i = index_of(rdram, a);
    const u32 flags_at = entry(hold_step_flags, i);
    const u32 frames_at = entry(hold_frames, i);
    const auto flags = [&] { return read_u16(rdram, flags_at); };
    const auto set_flags = [&](u16 f) { write_u16(rdram, flags_at, f); };
    bool trigger = false;
    switch (code) {
    case 0: set_flags(static_cast<u16>(flags() & ~armed)); break;
    case 1: {
        if ((pressed & hold_buttons) != 0) {
            write_u16(rdram, frames_at, 0);
            set_flags((pressed & 0x0010) != 0 ? started_b : (pressed & 0x0020) != 0 ? started_c : started_a);
        }
        if ((held & hold_buttons) == 0) {
            set_flags(0);
        } else if (((held & 0x0010) != 0 && (flags() & started_b) != 0) ||
                   ((held & 0x0020) != 0 && (flags() & started_c) != 0) ||
                   ((held & 0x8000) != 0 && (flags() & started_a) != 0)) {
            add(rdram, frames_at, 1);
        }
        u16 f = static_cast<u16>(flags() | armed);
        switch (read_s16(rdram, a + actor::state_id)) {
        case 54: f |= in_54; break;
        case 56: f |= in_56; break;
        case 53: f |= read_s16(rdram, a + actor::sub_step) == 1 ? in_53_first : in_53; break;
        default: break;
        }
        set_flags(f);
        break;
    }
    case 2:
    case 3:
    case 4: {
        const u16 mask = code == 2 ? started_b : code == 3 ? started_c : started_a;
        trigger = (flags() & mask) != 0 && read_s16(rdram, frames_at) < short_hold;
        break;
    }
    default: break;
    }
    if ((read_u8(rdram, a + actor::actor_flags) & trigger_blocked) != 0 || !trigger || (flags() & armed) == 0) {
        set_reg(ctx, v0, 0);
        return;
    }
    s32 test_class = 0;
    const u16 f = flags();
    if ((f & in_53_first) != 0) {
        test_class = 14;
    }
    if ((f & in_53) != 0) {
        test_class = 15;
    }
    if ((f & in_56) != 0) {
        test_class = 16;
    }
    if ((f & in_54) != 0) {
        test_class = 17;
    }
    if (test_class == 0) {
        set_reg(ctx, v0, 0);
        return;
    }
    const u32 passed = call(rdram, ctx, func_80120BA0, {a, 0, static_cast<u32>(test_class)}) & 0xFF;
    set_reg(ctx, v0, passed != 0 ? 1u : 0u);
}
