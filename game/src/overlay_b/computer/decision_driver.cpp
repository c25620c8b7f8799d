// The decision step of an actor no controller drives, which control handler
// 0 runs: the engagement cycle (idle, seeking, engaged), the gate, and the
// decisions the control flags enable, in their order.
#include "game/functions.hpp"
#include "game/overlay_b/computer/decision_choosers.hpp"

#include "../decision_terms.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::decision_terms;
using namespace game::decision_choosers;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;

namespace {

// An actor with neither this bit nor engaged is idle. The cycle tests engaged first, so an actor
// that carries both counts as engaged.
constexpr u16 seeking = 0x0004;
constexpr u16 engaged = 0x0008;

struct FlaggedDecision {
    u16 flag;
    zarn::GuestFunction* decision;
};
// In the order the driver tests their flags.
constexpr FlaggedDecision decisions[] = {
    {0x0010, func_800FB918}, {0x0020, func_800FB918}, {0x0040, func_800FCDF0}, {0x0200, func_800FD4CC},
    {0x0080, func_800FDB34}, {0x0400, func_800FE9A8}, {0x0800, func_800FE9A8}, {0x0100, func_800FF014},
    {0x2000, func_800FFBE4}, {0x4000, func_80100048}, {0x8000, func_80100364},
};
// Stands outside the table because state 140 skips the table but not this test, which comes after
// all the others.
constexpr u16 secondary_flag = 0x1000;

GUEST_INLINE bool qualifying_exists(const u8* rdram, s32 current) {
    for (u32 k = 0; k < actor::count; k++) {
        const u32 y = actor::at(k);
        if (static_cast<s32>(k) != current && present(rdram, y) && any(role_of(rdram, y), 0x02) &&
            any(byte_of(rdram, y, actor::aux_flags), 0x02)) {
            return true;
        }
    }
    return false;
}
GUEST_INLINE bool special_state(s16 s) {
    for (const s16 k : special_states) {
        if (s == k) {
            return true;
        }
    }
    return false;
}
// The range travels as the raw bits of the float, since the arguments are words; only the low byte
// of the result is the answer.
GUEST_INLINE bool in_range(u8* rdram, guest_context* ctx, u32 point, float range) {
    return (call(rdram, ctx, func_8013A43C, {cc::actor_point, point, bit_cast<u32>(range), 0}) & 0xFF) != 0;
}
GUEST_INLINE void set_flags(u8* rdram, u32 c, u16 flags) {
    write_u16(rdram, c + rec::control_flags, flags);
}

// The special-state countdown that turns an idle actor to seeking.
void count_special_states(u8* rdram, guest_context* ctx, const Scene& x) {
    const s16 s = state_of(rdram, x.a);
    const u16 flags = control_flags(rdram, x.c);
    if (!special_state(s)) {
        // Ordinary states are stored too, so the same special state counts again once the actor
        // has left it and come back.
        write_u16(rdram, x.c + rec::seen_state, static_cast<u16>(s));
        return;
    }
    // A special state counts once per entry, however many steps it lasts, and the countdown rests
    // while the actor is seeking.
    if (any(flags, seeking) || s == field(rdram, x.c, rec::seen_state)) {
        return;
    }
    write_u16(rdram, x.c + rec::seen_state, static_cast<u16>(s));
    const auto left = static_cast<u16>(read_u16(rdram, x.c + rec::special_countdown) - 1);
    write_u16(rdram, x.c + rec::special_countdown, left);
    // Bit 15 shows that the countdown went below zero, so a value of 2 takes three entries: 1, 0,
    // then 0xFFFF. The new draw serves the next idle spell.
    if ((left & 0x8000) != 0) {
        set_flags(rdram, x.c, static_cast<u16>(control_flags(rdram, x.c) | seeking));
        write_u16(rdram, x.c + rec::special_countdown, static_cast<u16>(random_below(rdram, ctx, 8)));
    }
}

// The engagement cycle; true when the driver goes on to its gate.
bool engagement(u8* rdram, guest_context* ctx, const Scene& x) {
    count_special_states(rdram, ctx, x);
    // Must be read after the countdown, so that a seeking bit set there already counts in this
    // step.
    const u16 flags = control_flags(rdram, x.c);
    if (any(flags, engaged)) {
        if (in_range(rdram, ctx, cc::target_point, keep_range) &&
            (flags_of(rdram, x.a) & flags_of(rdram, x.t) & contact_layers) != 0) {
            return true;
        }
        // The mask clears seeking and engaged together: the actor is idle again and has to run
        // down the countdown anew.
        set_flags(rdram, x.c, static_cast<u16>(control_flags(rdram, x.c) & 0xFFF3));
        return false;
    }
    if (!any(flags, seeking)) {
        call(rdram, ctx, func_8010B280);
        return false;
    }
    const s32 i = index_of(rdram, x.a);
    // The candidates are the two indices of the other parity: 1 and 3 for an even i, 0 and 2 for
    // an odd one.
    const s32 c0 = ~i & 1;
    for (const s32 k : {c0, c0 | 2}) {
        const u32 y = actor_at(k);
        if (read_s8(rdram, y + actor::linked_index) != i ||
            !in_range(rdram, ctx, y + actor::base_position, seek_range)) {
            continue;
        }
        // Mutual links make the actor engaged, a one-sided link only earns a press. Both end the
        // step, so the decisions can start in the next step at the earliest.
        if (read_s8(rdram, x.a + actor::linked_index) == k) {
            set_flags(rdram, x.c, static_cast<u16>(control_flags(rdram, x.c) | engaged));
        } else {
            press(rdram, ctx);
        }
        return false;
    }
    call(rdram, ctx, func_8010B280);
    return false;
}

} // namespace

// The decision step: engagement, gate, then the decisions the flags enable.
void func_800FB240(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    const s32 i = index_of(rdram, x.a);
    const u8 role = role_of(rdram, x.a);
    const bool others = qualifying_exists(rdram, i);
    // Another qualifying actor lifts the engagement cycle altogether; engagement then isn't called
    // and its countdown stands still.
    if (any(role, 0x01) && !others && !engagement(rdram, ctx, x)) {
        return;
    }
    if (any(role, 0x02) && !any(byte_of(rdram, x.a, actor::aux_flags), 0x02) && !others) {
        call(rdram, ctx, func_8010B280);
        return;
    }
    const s16 s = state_of(rdram, x.a);
    // Outside state class 1 no decision runs; the only input made here is the one for states 3 and
    // 4 held for held_frames or longer.
    if (field(rdram, x.c, rec::state_class) != 1) {
        if ((s == 3 || s == 4) && field(rdram, x.c, rec::state_wait_frames) >= held_frames) {
            write_u16(rdram, x.c + rec::buttons_pressed, held_too_long);
        }
        return;
    }
    const u32 index = widened(i);
    const bool driven =
        field(rdram, x.c, rec::target_gauge_estimate) < 30 && field(rdram, x.c, rec::target_meter_estimate) <= 49 &&
        (read_s16(rdram, cc::profile_id(index)) != 0 || read_s16(rdram, cc::profile_value_20(index)) != 0);
    write_u8(rdram, cc::move_choice_flag(index), driven ? 1 : 0);
    if (s != 140) {
        for (const FlaggedDecision& d : decisions) {
            // The flags are read again for each entry, so a decision that changes them affects the
            // entries after it. A handler listed under two flags runs twice when both are set, as
            // func_800FB918 does for 0x0030.
            if (any(control_flags(rdram, x.c), d.flag)) {
                call(rdram, ctx, d.decision);
            }
        }
    }
    if (any(control_flags(rdram, x.c), secondary_flag)) {
        call(rdram, ctx, func_800FF50C);
    }
}
