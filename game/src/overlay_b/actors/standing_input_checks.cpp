// The input checks a standing actor runs in state 1 on its movement code:
// presses toward the walls and corners of its quarter that start a state,
// with the quarter the state then heads for in target_quarter.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "game/overlay_b/actors/standing_checks.hpp"

#include "../overlay_terms.hpp"
#include "../standing_check_steps.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::standing_check_steps;
namespace actor = game::actor_record;
namespace codes = game::direction_codes;
namespace profile = game::profile_record;
namespace checks = game::standing_checks;
namespace setup = game::overlay_b_setup_words;
using game::overlay_terms::triggered;

namespace {

// Tested in the pressed buttons for a fresh press; func_8014BF70 also tests the same bit in the
// held buttons for state 3.
constexpr u16 new_press = 0x0008; // buttons_b
constexpr s16 press_limit = 21;

// Entries are halfwords, hence the factor of two. A q of -1 would read the halfword before the
// table, so func_801499F8 rules it out before looking anything up.
GUEST_INLINE u16 quarter_mask(const u8* rdram, u32 table, s32 q) {
    return read_u16(rdram, table + static_cast<u32>(2 * q));
}
// Goes through two lookups: func_8013F240 turns the bits into a direction code, and that code
// selects the mask to read.
GUEST_INLINE u16 eighth_mask(u8* rdram, guest_context* ctx, u16 bits) {
    return read_u16(rdram, codes::eighth_input_mask(call(rdram, ctx, func_8013F240, {bits})));
}
// Keeps the low 16 bits, so -1 is stored as 0xFFFF and a 0x2000 mark survives beside the quarter.
GUEST_INLINE void aim(const CheckFrame& f, s32 q) {
    write_u16(f.rdram, f.c + actor::target_quarter, static_cast<u16>(q));
}
GUEST_INLINE s16 own_side(const CheckFrame& f) {
    return static_cast<s16>(call(f.rdram, f.ctx, func_800F60EC, {f.c + actor::base_position}));
}
// The count goes up and is stored before the test, whether or not the call passes. A stored 20
// becomes 21 and passes without a fresh press. Callers put this last in their condition, so frames
// with the wrong button or code are not counted.
GUEST_INLINE bool count_press(const CheckFrame& f) {
    const s16 n = static_cast<s16>(read_s16(f.rdram, f.c + actor::press_count) + 1);
    write_u16(f.rdram, f.c + actor::press_count, static_cast<u16>(n));
    return (f.pressed() & new_press) != 0 || n >= press_limit;
}
GUEST_INLINE void answer(guest_context* ctx, bool entered) {
    set_reg(ctx, v0, entered ? 1u : 0u);
}

} // namespace

// Code a1 pressed toward a wall or an edge of C's quarter: a turn to a
// neighbouring quarter (121), a step off (122), the option mode's pair
// entries, or on the side plane counted presses that climb (181) or drop (122).
void func_801494FC(u8* rdram, guest_context* ctx) {
    const CheckFrame f = check_frame(rdram, ctx, reg_u32(ctx, a0));
    const u16 k = reg_u16(ctx, a1);
    const u16 held = f.held();
    const bool pressed = (f.pressed() & new_press) != 0;
    const u16 own = f.flags(f.c);
    // Only directions both in the code and held choose the quarter. The pair entry func_80143778
    // is asked first, and 121 starts only when it returns 0; either way the frame is taken.
    if ((own & layer_a) != 0 && pressed) {
        const u16 s = static_cast<u16>(k & held);
        if ((s & eighth_mask(rdram, ctx, k)) != 0) {
            aim(f, static_cast<s32>(call(rdram, ctx, func_8013F204, {s})));
            if (call(rdram, ctx, func_80143778, {f.c, held}) == 0) {
                enter(f.rdram, f.ctx, f.c, 121);
            }
            answer(ctx, true);
            return;
        }
    }
    // The quarter comes from where the actor stands, not from the input, and is stored even when
    // nothing is pressed or started.
    if ((own & layer_b) != 0) {
        const s16 q = own_side(f);
        aim(f, q);
        if (pressed) {
            if ((held & k & quarter_mask(rdram, game::control_handlers::quarter_buttons_c, q)) != 0) {
                // With this option bit the pair entries go before the step off. When func_8012D5B0
                // passes, func_801443E4 runs and control goes on to the same test below, which can
                // still start 122; when it does not, func_801435B0 may take the frame.
                if ((read_u32(rdram, setup::match_option) & 0x200) != 0) {
                    if (call(rdram, ctx, func_80143778, {f.c, held}) != 0) {
                        answer(ctx, true);
                        return;
                    }
                    if (triggered(call(rdram, ctx, func_8012D5B0, {f.c}))) {
                        call(rdram, ctx, func_801443E4, {f.c});
                    } else if (call(rdram, ctx, func_801435B0, {f.c}) != 0) {
                        answer(ctx, true);
                        return;
                    }
                }
                if (triggered(call(rdram, ctx, func_8012D5B0, {f.c}))) {
                    enter(f.rdram, f.ctx, f.c, 122);
                    answer(ctx, true);
                    return;
                }
            }
            if ((held & k & quarter_mask(rdram, game::control_handlers::quarter_buttons, q)) != 0 &&
                triggered(call(rdram, ctx, func_8012D588, {f.c}))) {
                // Replaces the actor's own quarter stored above with the one func_800F5FF8 derives
                // from the code, because 121 heads for target_quarter.
                aim(f, static_cast<s16>(call(rdram, ctx, func_800F5FF8, {f.c, k})));
                enter(f.rdram, f.ctx, f.c, 121);
                answer(ctx, true);
                return;
            }
        }
    }
    if ((own & layer_c) != 0 && pressed) {
        const s16 q = own_side(f);
        aim(f, q);
        if ((held & k & quarter_mask(rdram, game::control_handlers::quarter_buttons_c, q)) != 0 &&
            triggered(call(rdram, ctx, func_8012D5B0, {f.c}))) {
            enter(f.rdram, f.ctx, f.c, 122);
            answer(ctx, true);
            return;
        }
    }
    // The layer blocks above fall through when they start nothing, so an actor with the side plane
    // bit still reaches the counted presses.
    if ((own & side_plane) == 0) {
        answer(ctx, false);
        return;
    }
    // Example: 0x0800 held, code 0x0020 and a stored count of 20 give 21, so 181 starts. Below the
    // limit and without a fresh press, control goes on to the 0x0400 case.
    if ((held & 0x0800) != 0 && (k & 0x0020) != 0 && count_press(f)) {
        enter(f.rdram, f.ctx, f.c, 181);
        answer(ctx, true);
        return;
    }
    if ((held & 0x0400) != 0) {
        if ((k & 0x0010) == 0) {
            answer(ctx, false);
            return;
        }
        if (count_press(f)) {
            // The drop keeps to the quarter the actor already has, copied before the entry.
            aim(f, read_s16(rdram, f.c + actor::direction_quarter));
            enter(f.rdram, f.ctx, f.c, 122);
            answer(ctx, true);
            return;
        }
    }
    answer(ctx, false);
}

// Code a1 pressed toward a corner or a wall: an approach chosen from the
// partner's situation (10), a carried partner (127), a run to the corner
// (28); target_quarter keeps the quarter aimed at even when nothing starts.
void func_801499F8(u8* rdram, guest_context* ctx) {
    const CheckFrame f = check_frame(rdram, ctx, reg_u32(ctx, a0));
    const u16 k = reg_u16(ctx, a1);
    const u16 held = f.held();
    const u16 pressed = f.pressed();
    if ((f.flags(f.c) & layer_a) != 0) {
        const s16 q = static_cast<s16>(call(rdram, ctx, func_80139CCC, {f.c, 0, 1}));
        aim(f, q);
        if (q != -1) {
            // An exact comparison: one more held direction than the table entry makes it false.
            // The layer B path below is looser and needs just one shared bit.
            const bool toward = (held & direction_bits) == quarter_mask(rdram, checks::quarter_press_codes, q);
            if ((pressed & 0x0004) != 0 && toward && triggered(call(rdram, ctx, func_8014A8CC, {f.c}))) {
                // The low half is the action slot and 0 means there is none; the checks below then
                // still get their turn.
                const u32 s = call(rdram, ctx, func_80145624, {f.c, f.l});
                if ((s & 0xFFFF) != 0) {
                    write_u16(rdram, f.c + actor::action_slot, static_cast<u16>(s));
                    enter(f.rdram, f.ctx, f.c, 10);
                    answer(ctx, true);
                    return;
                }
            }
            if ((pressed & 0x8000) != 0 && toward && (f.flags(f.l) & standing_up) != 0 &&
                (f.flags(f.l) & layer_a) != 0 && (f.profile_bits(f.c, profile::action_feature_bits) & 0x4000) != 0 &&
                triggered(call(rdram, ctx, func_8014A8CC, {f.c}))) {
                f.drop();
                enter(f.rdram, f.ctx, f.c, 127);
                answer(ctx, true);
                return;
            }
            if (f.stick() && toward && triggered(call(rdram, ctx, func_8014A8CC, {f.c})) &&
                !f.has_byte(f.c, actor::actor_flags, 0x01)) {
                f.drop();
                enter(f.rdram, f.ctx, f.c, 28);
                answer(ctx, true);
                return;
            }
        }
    }
    // From here on only a fresh 0x0004 press on layer B can start something.
    if ((f.flags(f.c) & layer_b) == 0 || (pressed & 0x0004) == 0) {
        answer(ctx, false);
        return;
    }
    const u32 s = call(rdram, ctx, func_80145624, {f.c, f.l});
    if ((s & 0xFFFF) == 0) {
        answer(ctx, false);
        return;
    }
    const s16 dq = read_s16(rdram, f.c + actor::direction_quarter);
    if ((quarter_mask(rdram, checks::quarter_press_masks, dq) & k & held) == 0) {
        answer(ctx, false);
        return;
    }
    // Cleared first so that the flag reflects this press alone; it is set again only when the
    // neighbouring quarter is chosen.
    f.clear(f.c, actor::motion_flags, 0x0004);
    s32 d = dq;
    if (call(rdram, ctx, func_8013DCCC, {f.c, k}) == 1) {
        // The mask wraps the step down: quarter 2 becomes 1, and quarter 0 becomes -1 & 3 = 3.
        d = (d - 1) & 3;
        f.set(f.c, actor::motion_flags, 0x0004);
    }
    // Stored before the last test, so a refusal there leaves the new quarter and the motion flag
    // in place.
    aim(f, d);
    if (triggered(call(rdram, ctx, func_8014A8CC, {f.c}))) {
        write_u16(rdram, f.c + actor::action_slot, static_cast<u16>(s));
        enter(f.rdram, f.ctx, f.c, 10);
        answer(ctx, true);
        return;
    }
    answer(ctx, false);
}

// The code's upper half a1 on layer c: a step up or off the edge (149),
// with the heading quarter, marked 0x2000 for a side quarter.
void func_8014BF70(u8* rdram, guest_context* ctx) {
    const CheckFrame f = check_frame(rdram, ctx, reg_u32(ctx, a0));
    const u16 h = reg_u16(ctx, a1);
    // A code holding both 0x2000 and 0x0800 is turned down before its mask is looked up.
    if ((f.flags(f.c) & layer_c) == 0 || ((h & 0x2000) != 0 && (h & 0x0800) != 0)) {
        answer(ctx, false);
        return;
    }
    const u16 mask = eighth_mask(rdram, ctx, h);
    const s16 state = f.state(f.c);
    // State 1 needs a fresh press and a held direction that matches the code. State 3 needs the
    // button merely held and compares the code alone with the mask, without the held directions.
    const bool standing = state == 1 && (f.pressed() & new_press) != 0 && (f.held() & h & mask) != 0;
    const bool crouched = !standing && state == 3 && (f.held() & new_press) != 0 && (h & mask) != 0;
    if (!standing && !crouched) {
        answer(ctx, false);
        return;
    }
    const s32 q = static_cast<s32>(call(rdram, ctx, func_8013F204, {h}));
    // Only quarters 1 and 3 take the mark: with 0x2000 in the code, 3 is stored as 0x2003 while 2
    // stays 2.
    aim(f, ((q == 1 || q == 3) && (h & 0x2000) != 0) ? (q | 0x2000) : q);
    enter(f.rdram, f.ctx, f.c, 149);
    answer(ctx, true);
}
