// The close-range chains of the main decisions: against a target of class 8
// (the repeat limit, the fixed answers, the pending special action, the list
// choice) and against classes 9, 13, 26 and 27 (the first special action, the
// final choice and its two distance choosers), with the busy test of the
// actors that share the target and the waiting handlers.
#include "game/functions.hpp"
#include "game/overlay_b/computer/control_moves.hpp"
#include "game/overlay_b/computer/decision_choosers.hpp"
#include "game/overlay_b/values/gauge_meter.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/profile_record.hpp"

#include "../decision_terms.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::decision_terms;
using namespace game::decision_choosers;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;
namespace profile = game::profile_record;

namespace {

// The flag is read as a signed byte, and callers use it only as zero or nonzero. A nonzero value
// opens the pending special actions, halves one chance in func_8010440C and lets repeat_chance
// apply its second scaling.
GUEST_INLINE s8 driven(const u8* rdram, const Scene& x) {
    return read_s8(rdram, cc::move_choice_flag(own_index(rdram, x)));
}
GUEST_INLINE s16 first_special(const u8* rdram, const Scene& x) {
    return read_s16(rdram, cc::profile_id(own_index(rdram, x)));
}
GUEST_INLINE s16 second_special(const u8* rdram, const Scene& x) {
    return read_s16(rdram, cc::profile_value_20(own_index(rdram, x)));
}
GUEST_INLINE u8 meter_bits(const u8* rdram, const Scene& x) {
    return byte_of(rdram, x.a, actor::meter_flags);
}
GUEST_INLINE bool stance_held(const u8* rdram, const Scene& x) {
    return any(byte_of(rdram, x.a, actor::stance_flags), 0x01);
}
// Both numbers come from the control record. The comparison is strict, so a distance equal to the
// measure still counts as within it.
GUEST_INLINE bool beyond_measure(const u8* rdram, const Scene& x) {
    return read_f32(rdram, x.c + rec::target_floor_distance) > read_f32(rdram, x.c + rec::shape_measure);
}
// This tests target_floor_distance, the value func_8010AD24 takes as input for its blur, so the
// perception error written to target_distance does not reach this test. band is the guest address
// of the limit, not the limit itself.
GUEST_INLINE bool floor_beyond(const u8* rdram, const Scene& x, u32 band) {
    return above(rdram, read_f32(rdram, x.c + rec::target_floor_distance), band);
}
// What is left of the actor's full or strong state (the meter routines' mode 4).
GUEST_INLINE s32 state_time_left(u8* rdram, guest_context* ctx, const Scene& x) {
    // The result is cut to a signed halfword, so the comparisons with 90, 150 and 301 work on a
    // signed 16-bit value.
    return static_cast<s16>(call(rdram, ctx, func_8012AA8C, {x.a, 0, 4}));
}
// flags_word is the address of the action's flags in the set of index 0; the stride moves it to
// the same action in the controlled actor's own set.
GUEST_INLINE bool action_flag(const u8* rdram, const Scene& x, u32 flags_word, u32 bit) {
    return any(read_u32(rdram, flags_word + action_set_stride * own_index(rdram, x)), bit);
}
GUEST_INLINE void hold_forward(u8* rdram, const Scene& x) {
    // The write replaces the whole held-buttons halfword rather than adding a bit, and it happens
    // before the caller has chosen anything. It therefore stays in place when the caller ends with
    // v0 = 0.
    if (stance_held(rdram, x)) {
        write_u16(rdram, x.c + rec::buttons_held, 0x0010);
    }
}

// Handler 85 in the full meter state, the shared test of both chains.
bool full_meter_rush(u8* rdram, guest_context* ctx, const Scene& x) {
    const u8 b = meter_bits(rdram, x);
    const s16 first = first_special(rdram, x);
    // Control flag 0x0010 is the posture pair in which both actors have posture 0x0008; 0x1000
    // means own posture 0x0020 against a target with neither 0x0008 nor 0x0010. Ids 71 and 82 are
    // left out because func_801046FC and func_8010637C give them handler 85 without a draw. Both
    // gauge estimates must be below 30, so 29 passes and 30 fails. The draw stands last and is
    // taken only when everything else holds.
    if (!any(control_flags(rdram, x.c), 0x0010 | 0x1000) || !any(b, 0x04) ||
        any(byte_of(rdram, x.a, actor::contact_options), 0x04) ||
        !any(profile_word(rdram, x.a, profile::action_presence_bits), 0x04 | 0x08) || first == 71 || first == 82 ||
        field(rdram, x.c, rec::own_gauge_estimate) >= 30 || field(rdram, x.c, rec::target_gauge_estimate) >= 30 ||
        !chance(rdram, ctx, 25)) {
        return false;
    }
    set_handler(rdram, ctx, 85);
    return true;
}

// The chance part of the repeat limit: true when it passed.
bool repeat_chance(u8* rdram, guest_context* ctx, const Scene& x) {
    if (field(rdram, x.c, rec::target_gauge_estimate) >= 40) {
        return false;
    }
    // The first draw grows with the match clock: at clock 3 its odds argument is 300, or 600 when
    // the rule value is 1.
    const bool doubled = read_u8(rdram, game::overlay_b_setup_words::rule_value) == 1;
    const s32 m = read_s16(rdram, game::match_rules::match_clock);
    if (!chance(rdram, ctx, product(doubled ? 200 : 100, m))) {
        return false;
    }
    const s32 h = read_s16(rdram, game::gauge_meter::gauge_last_change + 2 * widened(index_of(rdram, x.t)));
    // One of three things is enough to go on: a state estimate of 81 or more, a last gauge change
    // of 25 or more, or state 49. The state needs its own test because func_8010AD24 gives a
    // target in state 49 the fixed estimate 60, which would fail the first one.
    if (field(rdram, x.c, rec::target_state_estimate) < 81 && h <= 24 && state_of(rdram, x.t) != 49) {
        return false;
    }
    // With h = 30 and a clock of 3 this gives 600 + 2 * 15 * 3 = 690, or 600 + 2 * 25 * 3 = 750
    // under the doubled rule.
    s32 t = 20 * h + product(2 * (doubled ? 25 : 15), m);
    const u16 entry = read_u16(rdram, x.a + actor::action_entry_flags);
    // Each scaling first narrows t to a signed halfword and then truncates the product toward
    // zero. The two compound: with entry bits 0x01 and 0x02 both set and the choice flag nonzero,
    // the second factor works on the already scaled t.
    if (any(entry, 0x01)) {
        t = trunc_w(static_cast<double>(static_cast<s16>(t)) * read_f64(rdram, repeat_flagged));
    }
    if (driven(rdram, x) != 0 && any(entry, 0x02)) {
        t = trunc_w(static_cast<double>(static_cast<s16>(t)) * read_f64(rdram, repeat_driven));
    }
    return chance(rdram, ctx, t);
}

// A second special action of 209..216 or of the even 236..250: its handler.
u32 pending_by_table(u8* rdram, guest_context* ctx, const Scene& x, s16 g) {
    static constexpr u16 rush_handlers[8] = {65, 66, 70, 71, 67, 68, 72, 73};
    static constexpr s16 hold_parameters[8] = {74, 75, 76, 77, 90, 91, 92, 93};
    // These eight ids are settled before the busy test, so another actor busy with the target does
    // not hold them back. For example, 212 takes index 3 and gets handler 71.
    if (g >= 209 && g <= 216) {
        return set_handler(rdram, ctx, rush_handlers[g - 209]);
    }
    if (decided(rdram, ctx, func_801059F0)) {
        return 0;
    }
    // The even ids map to parameters by half their offset: 242 gives index 3 and parameter 77, 250
    // gives index 7 and parameter 93. An odd or outside id chooses nothing, which also keeps the
    // index within the eight entries.
    if (g < 236 || g > 250 || (g & 1) != 0) {
        return 0;
    }
    // Id 236 has an extra condition: if the animation base of its action kind is the long hold,
    // the own meter estimate must be at least 70.
    if (g == 236) {
        const s16 kind = read_s16(rdram, cc::action_kind(own_index(rdram, x), 236));
        const s16 base = read_s16(rdram, cc::animation_bases + 2 * widened(kind));
        if (base == static_cast<s16>(long_hold_base) && field(rdram, x.c, rec::own_meter_estimate) < 70) {
            return 0;
        }
    }
    return set_handler(rdram, ctx, 105, hold_parameters[(g - 236) / 2]);
}

GUEST_INLINE s32 pick_kind(u8* rdram, guest_context* ctx, const Scene& x, u32 strong, u32 weak, s32 kinds) {
    // A target gauge estimate of 100 or more selects the strong trait. The trait value is returned
    // as read, not limited to kinds, so the callers' switches need their default case.
    const u32 copy = field(rdram, x.c, rec::target_gauge_estimate) >= 100 ? strong : weak;
    return chance(rdram, ctx, 400) ? trait(rdram, copy) : random_below(rdram, ctx, kinds);
}

// The full-meter special of the final choices: handler 57 against a long
// state left, by the action record's flag.
bool long_state_special(u8* rdram, guest_context* ctx, const Scene& x, s32 s, u32 move, u32 flags_word) {
    // The time must be at least 301 and the picked kind must be 2. The action's 0x8000 flag
    // doubles the odds argument from 300 to 600, and the draw is taken only after the other tests
    // pass.
    if (state_time_left(rdram, ctx, x) < 301 || s != 2 ||
        !any(profile_word(rdram, x.a, profile::action_presence_bits), move) ||
        !chance(rdram, ctx, action_flag(rdram, x, flags_word, 0x8000) ? 600 : 300)) {
        return false;
    }
    set_handler(rdram, ctx, 57);
    return true;
}

GUEST_INLINE void close_or_far(u8* rdram, guest_context* ctx, const Scene& x, u32 band) {
    // Distance outranks class: beyond the band the handler is 40 even for class 13, which gets 47
    // only within it.
    set_handler(rdram, ctx, floor_beyond(rdram, x, band) ? 40 : target_class(rdram, x.c) == 13 ? 47 : 2);
}

GUEST_INLINE bool attack_odds(u8* rdram, guest_context* ctx, const Scene& x) {
    // A high target gauge estimate lowers the odds: 99 gives 700, 100 gives 300. Both distance
    // choosers use this draw.
    return chance(rdram, ctx, field(rdram, x.c, rec::target_gauge_estimate) >= 100 ? 300 : 700);
}

} // namespace

// The close chain against a target of class 8.
void func_8010440C(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    const u8 b = meter_bits(rdram, x);
    const s8 d = driven(rdram, x);
    // Entry flag 0x04 also counts as a repeat inside func_80104EF0, so this early call can reach
    // its answer there without the chance part.
    if (any(read_u16(rdram, x.a + actor::action_entry_flags), 0x04) && decided(rdram, ctx, func_80104EF0)) {
        return;
    }
    const bool falling = state_of(rdram, x.t) == 49;
    // State 49 is tested beside the estimate because its fixed estimate of 60 would not reach 71.
    if (!any(b, 0x04) && (field(rdram, x.c, rec::target_state_estimate) >= 71 || falling)) {
        const s16 t = s16_entry(rdram, class8_t8bc, trait(rdram, trait_27));
        if (chance(rdram, ctx, d != 0 ? quot_s32(t, 2) : t)) {
            // Handler 108 needs one of the two mode bits together with the 0x0010 posture pair,
            // and then a further draw. In the other cases 41 is set without that draw.
            if (!any(mode_options(rdram), 0x0100 | 0x20000) || !any(control_flags(rdram, x.c), 0x0010)) {
                set_handler(rdram, ctx, 41);
            } else {
                set_handler(rdram, ctx, chance(rdram, ctx, 150) ? 108 : 41);
            }
            return;
        }
    }
    // A target in state 49 gets this second chance after the draw for handler 41 has failed; it
    // uses another table and another trait.
    if (falling && !any(b, 0x04) && chance(rdram, ctx, s16_entry(rdram, class8_t8b0, trait(rdram, trait_25)))) {
        set_handler(rdram, ctx, 47);
        return;
    }
    // When func_801046FC returns 0 the chain carries on below, so a pending special that cannot be
    // used does not end the decision.
    if (any(control_flags(rdram, x.c), 0x0010) && d != 0 && decided(rdram, ctx, func_801046FC)) {
        return;
    }
    // This stands before the test of meter bit 0x02, so handler 85 takes precedence over 42 when
    // both would apply.
    if (full_meter_rush(rdram, ctx, x)) {
        return;
    }
    if (any(b, 0x02)) {
        set_handler(rdram, ctx, 42);
    } else {
        call(rdram, ctx, func_80104ADC);
    }
}

// The pending special action of the second profile id; v0 = 1 when chosen.
void func_801046FC(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    const u8 b = meter_bits(rdram, x);
    const s16 g = second_special(rdram, x);
    hold_forward(rdram, x);
    const s16 first = first_special(rdram, x);
    if (any(b, 0x04) && !any(byte_of(rdram, x.a, actor::contact_options), 0x04) && (first == 82 || first == 71)) {
        set_reg(ctx, v0, set_handler(rdram, ctx, 85));
        return;
    }
    if (any(b, 0x02)) {
        set_reg(ctx, v0, set_handler(rdram, ctx, 42));
        return;
    }
    // The time is asked for only when bit 0x04 is set and 0x08 is not. Without bit 0x04, or with
    // less than 150 left, the repeat limit gets its try before the special action itself.
    const bool strong_state = any(b, 0x04) && (any(b, 0x08) || state_time_left(rdram, ctx, x) >= 150);
    if (!strong_state && decided(rdram, ctx, func_80104EF0)) {
        set_reg(ctx, v0, 1);
        return;
    }
    bool by_distance = false;
    u32 result = 0;
    switch (g) {
    case 0:
        // Id 0 means no second special. With class bit 0x0008 it chooses nothing unless meter bit
        // 0x04 is set. Otherwise func_8010599C is tried, and if another actor is busy with the
        // target the distance rule can still give handler 40; within the measure the table has no
        // entry for 0 and the result is 0.
        if (any(read_u16(rdram, x.c + rec::class_value), 0x0008) && !any(b, 0x04)) {
            result = 0;
        } else if (decided(rdram, ctx, func_8010599C)) {
            result = 1;
        } else {
            by_distance = true;
        }
        break;
    case 252:
    case 254: result = 0; break;
    // Ids 262 and 261 share one routine; 262 additionally requires meter bit 0x04.
    case 262: result = any(b, 0x04) && decided(rdram, ctx, func_80105B08) ? 1 : 0; break;
    case 261: result = decided(rdram, ctx, func_80105B08) ? 1 : 0; break;
    case 274: result = decided(rdram, ctx, func_80105CFC) ? 1 : 0; break;
    default: by_distance = true; break;
    }
    if (by_distance) {
        // The measure comes first, so the id's own handler is set only when the target is within
        // it.
        result = beyond_measure(rdram, x) ? set_handler(rdram, ctx, 40) : pending_by_table(rdram, ctx, x, g);
    }
    set_reg(ctx, v0, result);
}

// The list choice of the class-8 chain.
void func_80104ADC(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    const u8 b = meter_bits(rdram, x);
    const u32 i = own_index(rdram, x);
    // A failed skill test returns before this function sets a handler.
    if (!skill_test(rdram, ctx, x.c)) {
        return;
    }
    s32 s = pick_kind(rdram, ctx, x, trait_1e, trait_1f, 4);
    // Kind 2 is not used with posture pair 0x1000. A fresh draw replaces it with 0, 1 or 3 through
    // the small table, because the remaining kinds are not consecutive.
    if (any(control_flags(rdram, x.c), 0x1000) && s == 2) {
        static constexpr s32 instead[3] = {0, 1, 3};
        s = instead[random_below(rdram, ctx, 3)];
    }
    if (any(b, 0x04)) {
        if (any(b, 0x08) && decided(rdram, ctx, func_8010599C)) {
            return;
        }
        // Two separate draws follow for kind 1. The first sets handler 16 directly, without the
        // busy test or the distance test; the second goes through func_801056E0, which makes both.
        if (s == 1 && field(rdram, x.c, rec::target_meter_estimate) < 10 && state_time_left(rdram, ctx, x) < 90) {
            if (chance(rdram, ctx, 100)) {
                set_handler(rdram, ctx, 16);
                return;
            }
            if (chance(rdram, ctx, 300) && decided(rdram, ctx, func_801056E0, {i})) {
                return;
            }
        }
        if (state_time_left(rdram, ctx, x) < 150 && decided(rdram, ctx, func_80104EF0)) {
            return;
        }
        // With meter bit 0x04 set, func_8010599C ends the choice here unless another actor is busy
        // with the target. Only then does control reach the repeat limit and the switch below.
        if (long_state_special(rdram, ctx, x, s, 0x4000, action_flags_262) || decided(rdram, ctx, func_8010599C)) {
            return;
        }
    }
    if (decided(rdram, ctx, func_80104EF0)) {
        return;
    }
    switch (s) {
    case 0: call(rdram, ctx, func_801054DC, {i}); break;
    case 1: call(rdram, ctx, func_801056E0, {i}); break;
    case 2: call(rdram, ctx, func_8010573C, {i}); break;
    case 3: call(rdram, ctx, func_8010599C); break;
    default: break;
    }
}

// The repeat limit: handler 116, or a special of list 6 (handler 105
// with parameter 5 when that list is fixed); v0 = 1 when chosen.
void func_80104EF0(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    const u32 mode = mode_options(rdram);
    const u32 play = play_options(rdram);
    const bool group = any(mode, 0x20000);
    // Any one of these conditions rules the limit out: pair 0x1000 without play option 0x0100,
    // neither the group mode nor play option 0x0020, role bit 0x08 missing on either actor, or a
    // target meter estimate above 80. An estimate of exactly 80 passes.
    if ((any(control_flags(rdram, x.c), 0x1000) && !any(play, 0x0100)) || (!group && !any(play, 0x0020)) ||
        !any(role_of(rdram, x.a), 0x08) || !any(role_of(rdram, x.t), 0x08) ||
        field(rdram, x.c, rec::target_meter_estimate) > 80) {
        set_reg(ctx, v0, 0);
        return;
    }
    const bool repeated =
        any(read_u16(rdram, x.a + actor::action_entry_flags), 0x04) || field(rdram, x.c, rec::handler) == 123;
    const bool late = field(rdram, x.c, rec::own_meter_estimate) >= 71;
    // Outside group mode a repeat skips the chance part and goes straight to the list. In group
    // mode a repeat with an own meter estimate of 71 or more gives 116 at once. All other cases
    // must pass repeat_chance first.
    if (!(repeated && !group)) {
        if (repeated && late) {
            set_reg(ctx, v0, set_handler(rdram, ctx, 116));
            return;
        }
        if (!repeat_chance(rdram, ctx, x)) {
            set_reg(ctx, v0, 0);
            return;
        }
        // Group mode ends here, so the list and handler 105 below are reached only without it.
        // Unlike the direct answer above, this 116 also requires that recent does not report 13.
        if (group) {
            set_reg(ctx, v0, late && !recent(rdram, x.a, 13) ? set_handler(rdram, ctx, 116) : 0);
            return;
        }
    }
    const u32 i = own_index(rdram, x);
    // The count was stored per actor when func_80107168 built the lists; 0 means that no move
    // qualified. It must be checked before func_80105308 is asked to choose from the list.
    if (read_s16(rdram, game::control_moves::list_counts + special_count_stride * i + special_list_word) == 0) {
        set_reg(ctx, v0, set_handler(rdram, ctx, 105, 5));
        return;
    }
    set_reg(ctx, v0, decided(rdram, ctx, func_80105308, {i}) ? 1 : 0);
}

// Handler 40 beyond the measure, else 16, unless another actor is busy
// with the target; a0 is not read. v0 = 1 when chosen.
void func_801056E0(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    // The busy test comes before any handler is set, so a return of 0 leaves the record's handler
    // as it was.
    if (decided(rdram, ctx, func_801059F0)) {
        set_reg(ctx, v0, 0);
        return;
    }
    set_reg(ctx, v0, set_handler(rdram, ctx, beyond_measure(rdram, x) ? 40 : 16));
}

// Handler 6 or 13 by the profile unless another actor is busy with the
// target; v0 = 1 when chosen.
void func_8010599C(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    if (decided(rdram, ctx, func_801059F0)) {
        set_reg(ctx, v0, 0);
        return;
    }
    set_reg(ctx, v0, set_handler(rdram, ctx, any(profile_word(rdram, x.a, profile::profile_bits), 0x2000) ? 6 : 13));
}

// v0 = 1 when another actor in play with the same target is busy with it.
void func_801059F0(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    const s32 own = index_of(rdram, x.a);
    const s32 target = index_of(rdram, x.t);
    const s8 shared = read_s8(rdram, x.a + actor::linked_index);
    u32 result = 0;
    for (u32 k = 0; k < actor::count && result == 0; k++) {
        const u32 y = actor::at(k);
        const s32 i = index_of(rdram, y);
        const s16 s = state_of(rdram, y);
        // State 131 lies between the two ranges and does not count as busy.
        const bool busy = s == 10 || s == 108 || s == 109 || (s >= 124 && s <= 130) || (s >= 132 && s <= 134);
        // Actors are matched by their linked index, not by x.t. The controlled actor and the
        // target are skipped by their own indices, and the loop stops at the first match.
        if (present(rdram, y) && i != own && i != target && read_s8(rdram, y + actor::linked_index) == shared && busy) {
            result = 1;
        }
    }
    set_reg(ctx, v0, result);
}

// The close chain against targets of classes 9, 13, 26 and 27.
void func_80105D78(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    const u8 b = meter_bits(rdram, x);
    if (any(control_flags(rdram, x.c), 0x0010) && driven(rdram, x) != 0 && decided(rdram, ctx, func_8010637C)) {
        return;
    }
    if (full_meter_rush(rdram, ctx, x)) {
        return;
    }
    if (any(b, 0x02)) {
        set_handler(rdram, ctx, 42);
        return;
    }
    // The estimate must reach 101 here, against 71 in the class-8 chain. State 49 has no
    // exception, so its fixed estimate of 60 keeps such a target out of this branch.
    if (!any(b, 0x04) && field(rdram, x.c, rec::target_state_estimate) >= 101 &&
        chance(rdram, ctx, s16_entry(rdram, class9_t8e4, trait(rdram, trait_27)))) {
        const bool rule = any(mode_options(rdram), 0x0100 | 0x20000) && any(control_flags(rdram, x.c), 0x0010);
        set_handler(rdram, ctx, rule && chance(rdram, ctx, 150) ? 108 : 41);
        return;
    }
    // A class 13 target beyond this band is settled before the final choice, so the skill test in
    // func_80105FC4 does not affect it.
    if (target_class(rdram, x.c) == 13 && floor_beyond(rdram, x, class9_d418)) {
        set_handler(rdram, ctx, 40);
        return;
    }
    call(rdram, ctx, func_80105FC4);
}

// The final choice of the chain for classes 9, 13, 26 and 27.
void func_80105FC4(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    const u8 b = meter_bits(rdram, x);
    const u32 i = own_index(rdram, x);
    if (!skill_test(rdram, ctx, x.c)) {
        return;
    }
    s32 s = pick_kind(rdram, ctx, x, trait_19, trait_1a, 3);
    // With kind 2 ruled out, the remaining kinds 0 and 1 are consecutive and a plain draw below 2
    // is enough.
    if (any(control_flags(rdram, x.c), 0x1000) && s == 2) {
        s = random_below(rdram, ctx, 2);
    }
    // func_801066C0 can set handler 3 and still return 0. The choice then goes on, and a later
    // branch may replace that handler.
    if (any(control_flags(rdram, x.c), 0x0020) && any(mode_options(rdram), 0x0400) &&
        any(play_options(rdram), 0x0400) && decided(rdram, ctx, func_801066C0, {i})) {
        return;
    }
    if (!any(b, 0x04)) {
        switch (s) {
        case 1: call(rdram, ctx, func_8010686C, {i}); break;
        case 0: call(rdram, ctx, func_801066C0, {i}); break;
        case 2: call(rdram, ctx, func_80106978, {i}); break;
        default: break;
        }
        return;
    }
    // From here on meter bit 0x04 is set and both paths end in a handler. The picked kind matters
    // only to long_state_special, which needs kind 2; bit 0x08 bypasses that special.
    if (any(b, 0x08)) {
        close_or_far(rdram, ctx, x, class9_d420);
        return;
    }
    if (!long_state_special(rdram, ctx, x, s, 0x2000, action_flags_257)) {
        close_or_far(rdram, ctx, x, class9_d428);
    }
}

// The pending special action of the first profile id; v0 = 1 when chosen.
void func_8010637C(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    const s16 s = first_special(rdram, x);
    const u16 w = read_u16(rdram, x.c + rec::class_value);
    // Both class bits 0x2000 and 0x0800 must be set for the mode bit to matter; 0x2000 alone does
    // not stop the action. This return comes before hold_forward, so the held buttons stay
    // unchanged.
    if (s == 0 || (any(mode_options(rdram), 0x20000) && (w & 0x2800) == 0x2800)) {
        set_reg(ctx, v0, 0);
        return;
    }
    hold_forward(rdram, x);
    const u8 b = meter_bits(rdram, x);
    // Class 13 is fully answered here with 40 or 47, so the id and the class bits below do not
    // matter for it.
    if (target_class(rdram, x.c) == 13) {
        set_reg(ctx, v0, set_handler(rdram, ctx, floor_beyond(rdram, x, class9_d430) ? 40 : 47));
        return;
    }
    if (any(b, 0x04) && !any(byte_of(rdram, x.a, actor::contact_options), 0x04) && (s == 71 || s == 82)) {
        set_reg(ctx, v0, set_handler(rdram, ctx, 85));
        return;
    }
    if (any(b, 0x02)) {
        set_reg(ctx, v0, set_handler(rdram, ctx, 42));
        return;
    }
    if (any(w, 0x0008) && !any(b, 0x04)) {
        set_reg(ctx, v0, 0);
        return;
    }
    // These four ids return whatever their routine decides, without the distance test below. Ids
    // 257 and 275 also require meter bit 0x04.
    switch (s) {
    case 257: set_reg(ctx, v0, any(b, 0x04) && decided(rdram, ctx, func_80105B08) ? 1 : 0); return;
    case 256: set_reg(ctx, v0, decided(rdram, ctx, func_80105B08) ? 1 : 0); return;
    case 273: set_reg(ctx, v0, decided(rdram, ctx, func_80106BB0) ? 1 : 0); return;
    case 275: set_reg(ctx, v0, any(b, 0x04) && decided(rdram, ctx, func_80106BB0) ? 1 : 0); return;
    default: break;
    }
    if (floor_beyond(rdram, x, class9_d438)) {
        set_reg(ctx, v0, set_handler(rdram, ctx, 40));
        return;
    }
    const u32 h = any(w, 0x2000) ? 2 : 1;
    // The lambda delays the guest call until a branch needs it. In the 0x0100 branch, class bit
    // 0x0010 makes the call unnecessary and it is skipped.
    const auto facing = [&] { return call(rdram, ctx, func_8010B0C8, {x.a, x.t}) != 0; };
    u32 result = 0;
    // The first matching bit wins, in the order 0x0800, 0x1000, 0x0100, 0x0200. For w = 0x2100, h
    // is 2, so the handler is 2 when the call returns nonzero and 94 when it returns zero. With
    // none of the four bits set, no handler is chosen and v0 is 0.
    if (any(w, 0x0800)) {
        result = set_handler(rdram, ctx, facing() ? h : 94);
    } else if (any(w, 0x1000)) {
        result = set_handler(rdram, ctx, facing() ? 1 : 94);
    } else if (any(w, 0x0100)) {
        result = set_handler(rdram, ctx, any(w, 0x0010) || facing() ? h : 94);
    } else if (any(w, 0x0200)) {
        result = set_handler(rdram, ctx, 7);
    }
    set_reg(ctx, v0, result);
}

// The close distance chooser with a default of handler 3; a0 is not read.
// v0 = 1 after handlers 7, 8 and 40, 0 after handler 3.
void func_801066C0(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    if (target_class(rdram, x.c) == 13) {
        set_reg(ctx, v0, set_handler(rdram, ctx, 47));
        return;
    }
    const float d = distance(rdram, x.c);
    // The table entry is scaled by ten and truncated toward zero to form the odds: 12.75 would
    // become 127.
    const s32 reach = trunc_w_s(10.0f * f32_entry(rdram, class9_f8ec, trait(rdram, trait_25)));
    // Both draws must pass, and the second is taken only after the first succeeds. Reordering
    // these tests would change how many random numbers are used.
    if (above(rdram, d, class9_d440) && chance(rdram, ctx, 600) && chance(rdram, ctx, reach)) {
        set_reg(ctx, v0, set_handler(rdram, ctx, 8));
        return;
    }
    // The draw decides which distance limit applies as well as the near handler: 7 after a pass, 3
    // after a failure. Beyond the limit both outcomes give 40.
    if (attack_odds(rdram, ctx, x)) {
        set_reg(ctx, v0, set_handler(rdram, ctx, above(rdram, d, class9_d450) ? 40 : 7));
    } else if (above(rdram, d, class9_d448)) {
        set_reg(ctx, v0, set_handler(rdram, ctx, 40));
    } else {
        set_handler(rdram, ctx, 3);
        // Returning 0 although handler 3 is set marks it as a fallback, so a caller that tests v0
        // keeps looking for another choice.
        set_reg(ctx, v0, 0);
    }
}

// The close distance chooser of handlers 1, 2 and 40; a0 is not read. v0 = 1.
void func_8010686C(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    if (target_class(rdram, x.c) == 13) {
        set_reg(ctx, v0, set_handler(rdram, ctx, 47));
        return;
    }
    const float d = distance(rdram, x.c);
    // The draw is taken before the distance is tested, so one is used even when the answer is 40.
    // Within the chosen limit a pass gives handler 2 and a failure gives 1.
    const bool passed = attack_odds(rdram, ctx, x);
    const u32 far = passed ? class9_d460 : class9_d458;
    set_reg(ctx, v0, set_handler(rdram, ctx, above(rdram, d, far) ? 40 : passed ? 2 : 1));
}
