// The control handler of the computer player in state 84: a drawn wait, then
// a choice by the actor's ability bits, both profiles, the match options and
// chance (L at once, buttons or the stick kept for the rest of the state, or
// another handler); and the answer with the profile's own move.
#include "game/functions.hpp"
#include "game/overlay_b/computer/handlers/actor_input_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "../../control_handler_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::control_handler;
namespace cc = game::control_context;
namespace data = game::control_handlers;
namespace profile = game::profile_record;
using game::pad_a;
using game::pad_b;
using game::pad_l;

namespace {

constexpr u16 buttons_a_b = 0xC000;
constexpr u8 stick_up = 80;
constexpr s16 cycling = 84;
// Step 3 of func_8010DC10 waits for the sub-step to reach this value and step 4 for it to fall
// below again, so 10 itself counts as high.
constexpr s16 high_sub_step = 10;
constexpr u16 handler_18 = 18;
// W, the actor's ability bits
constexpr u32 w_first = 0x001;
constexpr u32 w_second = 0x002;
constexpr u32 w_third = 0x004;
constexpr u32 w_080 = 0x080;
constexpr u32 w_100 = 0x100;
constexpr u32 w_200 = 0x200;
constexpr u32 w_400 = 0x400;
// The four bits 0x080, 0x100, 0x200 and 0x400 together; with any of them set, press_l is not
// chosen in both_bits_press or at the start of partial_bits_choice.
constexpr u32 w_busy = 0x780;
constexpr u32 w_600 = 0x600;
// The target's profile word +0x30
constexpr u32 tp_answers = 0x1000;
constexpr u32 wide_switch = 0x20000;

// Words read once at the start of a call and passed down by reference, so all tests within one
// choice see the same values.
struct Cycle {
    Scene s;
    u32 w;   // the controlled actor's ability bits
    u32 p30; // its profile words
    u32 p38;
    u32 tp30; // the target's
};
Cycle cycle(const u8* rdram) {
    const Scene s = scene(rdram);
    return {s, read_u32(rdram, s.a + actor::status_bits_b), profile_word(rdram, s.a, profile::profile_bits),
            profile_word(rdram, s.a, profile::action_presence_bits), profile_word(rdram, s.t, profile::profile_bits)};
}

// The outcomes of the choice.
void press_l(u8* rdram, const Scene& s) {
    // Goes to step 3, not step 2, so the kept buttons and stick byte are not replayed after L;
    // steps 3 and 4 follow the sub-step instead.
    press(rdram, s, game::pad_l);
    hold(rdram, s, game::pad_l);
    set_step(rdram, s, 3);
}
void push_up(u8* rdram, const Scene& s) {
    // The stick value is only stored here. Step 2 of func_8010DC10 copies it to the stick on each
    // call while state 84 lasts.
    write_u8(rdram, s.c + rec::handler_byte, stick_up);
    advance(rdram, s);
}
void keep_for_state(u8* rdram, const Scene& s, u32 buttons) {
    keep(rdram, s, buttons);
    advance(rdram, s);
}
void keep_direction(u8* rdram, const Scene& s, u32 direction) {
    // Only the low byte of the direction counts, read as signed: 0xFF becomes -1. C down is added
    // to whatever button the direction gives.
    keep_for_state(rdram, s, quarter_button(rdram, static_cast<s8>(direction)) | game::pad_c_down);
}

bool weak_target(const u8* rdram, const Scene& s) {
    return half(rdram, s.c + rec::target_meter_estimate) < 10;
}

// Step 0: the wait before the choice.
void draw_wait(u8* rdram, guest_context* ctx, const Scene& s) {
    // Both kept values are cleared for each new round, since step 4 comes back to step 0. push_up
    // later writes only the stick byte and keep_for_state only the buttons, so an old value of the
    // other would be replayed too.
    write_u8(rdram, s.c + rec::handler_byte, 0);
    keep(rdram, s, 0);
    s32 base = 15;
    s32 spread = 7;
    if (!any(read_u8(rdram, s.t + actor::meter_flags), 0x04)) {
        // Three neighbouring ranks share one table entry: ranks 0 to 2 use entry 0, ranks 3 to 5
        // entry 1. Entries are two bytes wide.
        const auto k =
            static_cast<u32>(quot_s32(read_s8(rdram, read_u32(rdram, s.a + actor::profile_record) + profile::rank), 3));
        base = read_u16(rdram, data::cycle_wait_bases + 2 * k);
        spread = read_u16(rdram, data::cycle_wait_spreads + 2 * k);
        if (chance(rdram, ctx, 100)) {
            base = 15;
            spread = 5;
        }
    }
    const s16 r = draw(rdram, ctx);
    // The wait falls around the base. With base 15 and spread 7, a non-negative draw leaves a
    // remainder of 0 to 13, so the countdown starts between 8 and 21. A zero spread would divide
    // by zero and takes a fixed remainder instead.
    const s32 wait = spread == 0 ? data::empty_spread_remainder : rem_s32(r, 2 * spread);
    advance(rdram, s);
    set_half(rdram, s.c + rec::countdown, wait + base - spread);
}

// The choice with the actor's first and third ability bits: L or the stick
// up; false when it goes on to the kept buttons.
bool both_bits_press(u8* rdram, guest_context* ctx, const Cycle& k) {
    const bool idle = !any(k.w, w_busy);
    if (any(k.w, w_second)) {
        // Asks for bit 0x08 set with 0x04 clear: 0x08 passes, 0x0C does not.
        if ((k.p38 & 0x0C) == 8 && idle) {
            press_l(rdram, k.s);
        } else if ((k.p38 & 3) != 3) {
            push_up(rdram, k.s);
        } else if (chance(rdram, ctx, 200) && idle) {
            press_l(rdram, k.s);
        } else {
            push_up(rdram, k.s);
        }
        return true;
    }
    // Without the second ability bit, a value of 1 always falls through to both_bits_keep, 2 gives
    // L when idle, and 0 or 3 give L only by chance.
    const u32 low = k.p38 & 3;
    if (low == 2 && idle) {
        press_l(rdram, k.s);
        return true;
    }
    if ((low == 0 || low == 3) && chance(rdram, ctx, 200) && idle) {
        press_l(rdram, k.s);
        return true;
    }
    return false;
}

// The ability bits are tested in the order 0x100, 0x200, 0x400, and the first one set decides.
// Every path ends in a kept input or a switch to handler 18, so the choice is never left open.
void both_bits_keep(u8* rdram, guest_context* ctx, const Cycle& k) {
    const Scene& s = k.s;
    if (any(k.w, w_100)) {
        if (weak_target(rdram, s) && chance(rdram, ctx, 100)) {
            // Bit 0x080 picks which profile bit is asked: ability bits 0x185 test 0x400, while
            // 0x105 test 0x200.
            keep_for_state(rdram, s, buttons_a_b);
        } else if (any(k.p38, any(k.w, w_080) ? 0x400u : 0x200u)) {
            push_up(rdram, s);
        } else {
            switch_to(rdram, handler_18);
        }
    } else if (any(k.w, w_200)) {
        any(k.p38, 0x0800) ? push_up(rdram, s) : keep_for_state(rdram, s, game::pad_a);
    } else if (any(k.w, w_400)) {
        any(k.p38, 0x1000) ? push_up(rdram, s) : keep_for_state(rdram, s, game::pad_a);
    } else if (any(k.p30, 0x02) && !any(k.w, w_080) && chance(rdram, ctx, 700)) {
        keep_for_state(rdram, s, game::pad_b);
    } else if (weak_target(rdram, s) && chance(rdram, ctx, 100)) {
        keep_for_state(rdram, s, buttons_a_b);
    } else if (any(k.p38, any(k.w, w_080) ? 0x02u : 0x01u)) {
        push_up(rdram, s);
    } else {
        switch_to(rdram, handler_18);
    }
}

// E: the two special handlers, else 18.
void special_or_18(u8* rdram, guest_context* ctx) {
    // The second test is called only when the first did not return 1, so handler 106 has priority
    // over 107.
    if (call(rdram, ctx, func_8010F4D4) == 1) {
        switch_to(rdram, 106);
    } else if (call(rdram, ctx, func_8010F6B4) == 1) {
        switch_to(rdram, 107);
    } else {
        switch_to(rdram, handler_18);
    }
}
// H: B by chance for a B-able actor, else 18.
void b_or_18(u8* rdram, guest_context* ctx, const Cycle& k) {
    if (any(k.w, w_080)) {
        special_or_18(rdram, ctx);
    } else if (!any(k.w, w_third) || !any(k.p30, 0x02)) {
        switch_to(rdram, handler_18);
    } else if (chance(rdram, ctx, 700)) {
        keep_for_state(rdram, k.s, game::pad_b);
    } else {
        switch_to(rdram, handler_18);
    }
}
// F: C right under the wide switch, a direction by room, else H.
void c_right_or_room(u8* rdram, guest_context* ctx, const Cycle& k) {
    // When the option is on but its chance fails, the direction chance below is still tried before
    // b_or_18.
    if (any(read_u32(rdram, game::overlay_b_setup_words::match_option), wide_switch) && chance(rdram, ctx, 500)) {
        keep_for_state(rdram, k.s, game::pad_c_right);
    } else if (chance(rdram, ctx, 250)) {
        keep_direction(rdram, k.s, call(rdram, ctx, func_8010EF1C));
    } else {
        b_or_18(rdram, ctx, k);
    }
}

// The choice without both the first and the third ability bits.
void partial_bits_choice(u8* rdram, guest_context* ctx, const Cycle& k) {
    const Scene& s = k.s;
    if (chance(rdram, ctx, 100) && !any(k.w, w_busy)) {
        press_l(rdram, s);
        return;
    }
    // True for 0x100 without 0x080. The L press here hands over to handler 0 at once instead of
    // passing through steps 3 and 4.
    if ((k.w & 0x180) == w_100) {
        const bool flagged = flagged_move(rdram, s, 178) || flagged_move(rdram, s, 179) || flagged_move(rdram, s, 204);
        if (chance(rdram, ctx, flagged ? 300 : 100)) {
            press(rdram, s, game::pad_l);
            hold(rdram, s, game::pad_l);
            switch_to(rdram, 0);
            return;
        }
    }
    if (any(k.w, w_600)) {
        keep_for_state(rdram, s, chance(rdram, ctx, any(k.w, w_third) ? 150 : 300) ? game::pad_c_down : game::pad_a);
        return;
    }
    if (any(k.w, w_100)) {
        if (any(k.w, w_080) || !any(k.tp30, tp_answers)) {
            switch_to(rdram, handler_18);
        } else if (chance(rdram, ctx, any(k.w, w_third) ? 0 : 50)) {
            keep_for_state(rdram, s, game::pad_c_down);
        } else {
            switch_to(rdram, handler_18);
        }
        return;
    }
    // From here on 0x100, 0x200 and 0x400 are known to be clear, so only 0x080 and the third bit
    // still divide the cases.
    if (!any(k.tp30, tp_answers)) {
        b_or_18(rdram, ctx, k);
        return;
    }
    if (any(k.w, w_080)) {
        special_or_18(rdram, ctx);
        return;
    }
    if (any(k.w, w_third)) {
        // A nonzero result ends the choice with nothing further set here; zero moves on to the C
        // right and direction chances.
        if (call(rdram, ctx, func_8010FE1C) == 0) {
            c_right_or_room(rdram, ctx, k);
        }
        return;
    }
    if (chance(rdram, ctx, 75)) {
        keep_direction(rdram, s, call(rdram, ctx, func_8010F2E0));
    } else {
        c_right_or_room(rdram, ctx, k);
    }
}

void choose(u8* rdram, guest_context* ctx, const Cycle& k) {
    const Scene& s = k.s;
    if (state_of(rdram, s.a) != cycling) {
        switch_to(rdram, 0);
        return;
    }
    // Zero still waits; the choice falls on the call that takes the countdown below zero.
    if (count_down(rdram, s) >= 0) {
        return;
    }
    // A nonzero answer means own_move has already set an input or a handler, so the general choice
    // must not run over it.
    if (choosing_own_move(rdram, s) && call(rdram, ctx, func_8010E6F0) != 0) {
        return;
    }
    if (any(k.w, w_first) && any(k.w, w_third)) {
        if (!both_bits_press(rdram, ctx, k)) {
            both_bits_keep(rdram, ctx, k);
        }
        return;
    }
    partial_bits_choice(rdram, ctx, k);
}

// The answers of the profile's own move under class value bit 0x1000.
u32 own_move_1000(u8* rdram, guest_context* ctx, const Cycle& k, u16 c) {
    const Scene& s = k.s;
    if (any(k.w, w_100)) {
        if (!any(c, 0x0008)) {
            switch_to(rdram, handler_18);
            return 1;
        }
        if (!any(k.w, w_first) || !any(k.w, w_third)) {
            return 0;
        }
        const s16 id = own_profile_id(rdram, s);
        const bool w80 = any(k.w, w_080);
        // Bit 0x080 shifts the pair of expected ids from 128 and 129 to 138 and 139; the first of
        // a pair gives the stick up, the second A with B.
        if (id == (w80 ? 138 : 128)) {
            push_up(rdram, s);
            return 1;
        }
        if (id == (w80 ? 139 : 129)) {
            keep_for_state(rdram, s, buttons_a_b);
            return 1;
        }
        return 0;
    }
    if (any(k.w, 0x680) || any(k.w, w_third)) {
        return 0;
    }
    // The remainder by 4 picks one of four two-byte entries: a draw of 7 gives 3, read at offset
    // 6.
    const auto r = static_cast<u32>(rem_s32(draw(rdram, ctx), 4));
    keep_for_state(rdram, s, read_u16(rdram, data::corner_buttons + 2 * r) | game::pad_c_down);
    return 1;
}

// The answers under class value bit 0x0008.
u32 own_move_0008(u8* rdram, const Cycle& k, u16 c) {
    const Scene& s = k.s;
    // Needs the first and third bits set and 0x100 clear: 0x085 passes, 0x105 does not.
    if ((k.w & 0x105) != 5) {
        return 0;
    }
    const s16 id = own_profile_id(rdram, s);
    const bool second = any(k.w, w_second);
    if (any(c, 0x0010)) {
        if (!any(k.w, w_080)) {
            press_l(rdram, s);
            return 1;
        }
        // Id 81 counts with or without the second ability bit, id 82 only with it; ids 70 and 71
        // below follow the same pattern.
        if ((second && id == 82) || id == 81) {
            push_up(rdram, s);
            return 1;
        }
        if (id == 83) {
            keep_for_state(rdram, s, buttons_a_b);
            return 1;
        }
        return 0;
    }
    if (any(k.w, w_080)) {
        return 0;
    }
    if ((second && id == 71) || id == 70) {
        push_up(rdram, s);
        return 1;
    }
    if (id == 72) {
        keep_for_state(rdram, s, buttons_a_b);
        return 1;
    }
    return 0;
}

// Returns 1 only after an input or handler has been set, and 0 before touching either, so the
// caller can go on with its own choice. Class bit 0x0800 is tested before 0x1000, and that before
// 0x0008, so a value with several bits takes the first.
u32 own_move(u8* rdram, guest_context* ctx) {
    const Cycle k = cycle(rdram);
    const Scene& s = k.s;
    const auto c = read_u16(rdram, s.c + rec::class_value);
    if (any(k.w, w_600)) {
        return 0;
    }
    if (any(c, 0x0008) && !any(read_u8(rdram, s.a + actor::meter_flags), 0x04)) {
        return 0;
    }
    if (!any(control_flags(rdram, s), 0x0010)) {
        return 0;
    }
    // True when the third ability bit and class bit 0x2000 are both set or both clear.
    const bool agrees = any(k.w, w_third) == any(c, 0x2000);
    if (any(c, 0x0800)) {
        if (any(k.w, 0x180) || !any(k.tp30, tp_answers)) {
            return 0;
        }
        if (!any(c, 0x0008) && !agrees) {
            return 0;
        }
        keep_direction(rdram, s, call(rdram, ctx, func_8010EF1C));
        return 1;
    }
    if (any(c, 0x1000)) {
        return own_move_1000(rdram, ctx, k, c);
    }
    if (any(c, 0x0008)) {
        return own_move_0008(rdram, k, c);
    }
    if (!agrees) {
        return 0;
    }
    if (any(c, 0x0010)) {
        if (!any(k.w, w_080)) {
            press_l(rdram, s);
        } else {
            switch_to(rdram, handler_18);
        }
        return 1;
    }
    if (any(k.w, w_080)) {
        return 0;
    }
    switch_to(rdram, handler_18);
    return 1;
}

} // namespace

// State 84: a drawn wait, the choice, then the kept buttons for the rest of
// the state; after an L press, a wait for the sub-step to rise and fall.
void func_8010DC10(u8* rdram, guest_context* ctx) {
    const Cycle k = cycle(rdram);
    const Scene& s = k.s;
    switch (step_of(rdram, s)) {
    case 0: draw_wait(rdram, ctx, s); break;
    case 1: choose(rdram, ctx, k); break;
    case 2:
        switch (state_of(rdram, s.a)) {
        // In states 17 and 19 nothing is sent and the step stays at 2, so the kept input resumes
        // if state 84 returns.
        case 17:
        case 19: break;
        case cycling:
            write_u8(rdram, s.c + rec::stick_y, read_u8(rdram, s.c + rec::handler_byte));
            press(rdram, s, kept(rdram, s));
            hold(rdram, s, kept(rdram, s));
            break;
        case 90: switch_to(rdram, 19); break;
        default: switch_to(rdram, 0); break;
        }
        break;
    case 3:
        if (state_of(rdram, s.a) != cycling) {
            switch_to(rdram, 0);
        } else if (sub_step(rdram, s.a) >= high_sub_step) {
            advance(rdram, s);
        }
        break;
    case 4:
        if (state_of(rdram, s.a) != cycling) {
            switch_to(rdram, 0);
        } else if (sub_step(rdram, s.a) < high_sub_step) {
            // Back to step 0, where a fresh wait is drawn and another choice follows while state
            // 84 lasts.
            set_step(rdram, s, 0);
        }
        break;
    default: break;
    }
}

// v0 = 1 when the profile's own move answered (kept buttons, the stick up,
// L, or handler 18), else 0 with nothing changed.
void func_8010E6F0(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, own_move(rdram, ctx));
}
