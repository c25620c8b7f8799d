// The remaining decisions of the computer player: the guard and counter
// decision with its partner sub-decision, the range response, the standoff,
// the answer to the target's states and the two height-aware decisions.
#include "game/functions.hpp"
#include "game/overlay_b/computer/decision_choosers.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"
#include "game/overlay_b/profile_record.hpp"

#include "../decision_terms.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::decision_terms;
using namespace game::decision_choosers;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;
namespace geo = game::plane_geometry;
namespace profile = game::profile_record;

namespace {

// Both words must carry the bit. The guard decision and the standoff test this first and then take
// handler 25 without a draw.
GUEST_INLINE bool both_options_0400(const u8* rdram) {
    return any(mode_options(rdram), 0x0400) && any(play_options(rdram), 0x0400);
}
GUEST_INLINE s32 level(const u8* rdram) {
    return trait(rdram, trait_26);
}
// Reading the level costs no draw, so this can stand anywhere in a chain of tests without shifting
// the random sequence.
GUEST_INLINE bool level_2_or_3(const u8* rdram) {
    return level(rdram) == 2 || level(rdram) == 3;
}
GUEST_INLINE s32 times(s16 value, float scale) {
    return trunc_w_s(static_cast<float>(value) * scale);
}
// The pair rule's partner check applies: pairs, not held back, the actor no option actor.
GUEST_INLINE bool pair_partner_rule(const u8* rdram, const Scene& x) {
    return any(mode_options(rdram), 0x0200) && !any(play_options(rdram), 0x0040) && !any(role_of(rdram, x.a), 0x08);
}

// The profile word check of the guard decision: handler 59 or 57 by two
// move bits; true when it ended the decision.
bool move_check(u8* rdram, guest_context* ctx, u32 w, u32 special, u32 plain) {
    // With both bits set an even chance picks the way. If it picks the helper and the helper
    // declines, the answer is false, and handler 59 is not tried as a substitute.
    if (any(w, special) && any(w, plain)) {
        if (!chance(rdram, ctx, 500)) {
            set_handler(rdram, ctx, 59);
            return true;
        }
        return decided(rdram, ctx, func_80105B08);
    }
    if (any(w, special) && decided(rdram, ctx, func_80105B08)) {
        return true;
    }
    // Only a word with the plain bit alone gets here with success, because the case of both bits
    // has already returned.
    if (any(w, plain)) {
        set_handler(rdram, ctx, 59);
        return true;
    }
    return false;
}
// Differs from check_34 in the profile word it reads and in both masks. guard_answers asks this
// one only while the actor's meter bit 0x04 is set.
GUEST_INLINE bool check_38(u8* rdram, guest_context* ctx, const Scene& x) {
    return move_check(rdram, ctx, profile_word(rdram, x.a, profile::action_presence_bits), 0x2000, 0x8000);
}
GUEST_INLINE bool check_34(u8* rdram, guest_context* ctx, const Scene& x) {
    return move_check(rdram, ctx, profile_word(rdram, x.a, profile::action_feature_bits), 0x0020, 0x20000);
}

// The profile answers of the guard decision (its step 5); true when it ended.
bool guard_answers(u8* rdram, guest_context* ctx, const Scene& x, s32 s) {
    const s16 v = target_class(rdram, x.c);
    const bool takes_part = any(role_of(rdram, x.a), 0x08);
    // This block may end without an answer, for class 9 without the profile bit or for an actor
    // without role bit 0x08. The ordinary checks below then still apply.
    if (any(meter_bits(rdram, x.a), 0x04)) {
        // s is 0 for the classes where guard_by_class set no value. Otherwise it lies between 200
        // and 800.
        if (chance(rdram, ctx, s) && check_38(rdram, ctx, x)) {
            return true;
        }
        if (v == 9) {
            if (any(profile_word(rdram, x.a, profile::action_presence_bits), 0x1000)) {
                set_handler(rdram, ctx, 2);
                return true;
            }
        } else if (takes_part) {
            set_handler(rdram, ctx, 25);
            return true;
        }
    }
    // The caller has already passed one skill test to get here, so check_34 needs a second pass
    // and then the chance s.
    if (skill_test(rdram, ctx, x.c) && chance(rdram, ctx, s) && check_34(rdram, ctx, x)) {
        return true;
    }
    // Class 8 stops here either way and does not reach the close draw below.
    if (v == 8) {
        if (takes_part) {
            set_handler(rdram, ctx, 25);
            return true;
        }
        return false;
    }
    if (below(rdram, distance(rdram, x.c), guard_close) &&
        chance(rdram, ctx, s16_entry(rdram, guard_t400, trait(rdram, trait_25)))) {
        // The meter estimate is turned into a chance by a factor of 10, so 45 gives 450. A fuller
        // meter makes the close table more likely than the weak one.
        const s32 odds = product(10, field(rdram, x.c, rec::own_meter_estimate));
        draw_from(rdram, ctx, chance(rdram, ctx, odds) ? guard_draw_close : guard_draw_weak);
        return true;
    }
    return false;
}

// The guard decision's class step (its step 4): true when it ended, else
// the chance value s for the profile answers.
bool guard_by_class(u8* rdram, guest_context* ctx, const Scene& x, s32& s) {
    const s16 v = target_class(rdram, x.c);
    const bool t = follow_trait(rdram, x.c);
    switch (v) {
    // A failed skill test returns false with s untouched. The caller must therefore have set s
    // beforehand, and func_800FDB34 starts it at 0.
    case 2:
    case 6:
    case 10:
        if (skill_test(rdram, ctx, x.c)) {
            set_handler(rdram, ctx, 4);
            return true;
        }
        return false;
    case 8:
    case 9:
    case 13:
        // Set before the tests, so that guard_answers has its value when they fail.
        s = t ? 800 : 300;
        // The chance is drawn only when the skill test passed and the estimate is at least 61. The
        // meter bit is tested after it and can still reject handler 41.
        if (skill_test(rdram, ctx, x.c) && field(rdram, x.c, rec::target_state_estimate) >= 61 &&
            chance(rdram, ctx, s16_entry(rdram, guard_t40c, trait(rdram, trait_27))) &&
            !any(meter_bits(rdram, x.a), 0x04)) {
            set_handler(rdram, ctx, 41);
            return true;
        }
        return false;
    case 11:
    case 12:
        // For classes 11 and 12 a failure leaves s at 0, like the first group.
        if (skill_test(rdram, ctx, x.c) && below(rdram, distance(rdram, x.c), guard_near)) {
            draw_from(rdram, ctx, guard_draw_close);
            return true;
        }
        return false;
    case 17:
    case 22: call(rdram, ctx, func_8010361C); return true;
    default: break;
    }
    // Classes without a case come here. The option and the history are tested after the chance, so
    // a draw may be used up even when handler 27 is ruled out.
    if (level_2_or_3(rdram) && chance(rdram, ctx, 200) && !any(play_options(rdram), 0x0004) &&
        !recent(rdram, x.a, 25)) {
        set_handler(rdram, ctx, 27);
        return true;
    }
    // For these classes s depends on the range: 600 or 300 beyond guard_far, and 400 or 200 up to
    // and including it, the larger value with the trait.
    if (above(rdram, distance(rdram, x.c), guard_far)) {
        if (chance(rdram, ctx, s16_entry(rdram, guard_t40c, trait(rdram, trait_27))) && !recent(rdram, x.a, 41)) {
            set_handler(rdram, ctx, 41);
            return true;
        }
        s = t ? 600 : 300;
    } else {
        s = t ? 400 : 200;
    }
    return false;
}

// An actor in state 3 near the current actor, facing it.
bool watched_by(u8* rdram, guest_context* ctx, u32 y) {
    const Frame frame(ctx, geo::offset_record_size);
    // The offset runs from y to the current actor, so its angle can be compared with the facing of
    // y. Swapping the two points would turn the angle round.
    call(rdram, ctx, func_8013A1A8, {y + actor::base_position, cc::actor_point, frame.address()});
    // The distance sits in float register 0 and must be tested before the next guest call.
    if (!below(rdram, reg_f32(ctx, 0), guard_watcher_near)) {
        return false;
    }
    const u32 turn = call(rdram, ctx, func_80139F9C,
                          {read_u32(rdram, frame.address(geo::offset_angle)), read_u32(rdram, y + actor::facing)});
    // A turn equal to watcher_turn still counts as facing, unlike the test in facing_guard, where
    // the limit itself is excluded.
    return static_cast<s32>(call(rdram, ctx, func_80139E50, {turn})) <= watcher_turn;
}

// Used by the standoff to hold back handler 25 after a recent 27 or 28. It reads the history
// without a draw.
GUEST_INLINE bool no_27_28(const u8* rdram, u32 a) {
    return !recent(rdram, a, 27) && !recent(rdram, a, 28);
}

// The height answer of the second height-aware decision: 113, 114 or 115.
GUEST_INLINE void by_height(u8* rdram, guest_context* ctx, const Scene& x, u32 band, bool lower) {
    // A gap equal to the band gives 115. Callers pass lower as true when the actor stands below
    // the target, so equal heights count as not lower.
    if (above(rdram, read_f32(rdram, x.c + rec::height_gap), band)) {
        set_handler(rdram, ctx, lower ? 113 : 114);
    } else {
        set_handler(rdram, ctx, 115);
    }
}

} // namespace

// The guard and counter decision (flag 0x0080).
void func_800FDB34(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    if (both_options_0400(rdram)) {
        set_handler(rdram, ctx, 25);
        return;
    }
    // The chain stops at the first part that succeeds, and a later helper is not called after
    // that. The order is therefore part of the behaviour, since a call can set a handler or draw.
    if (decided(rdram, ctx, func_801014C0) || decided(rdram, ctx, func_80101BEC) ||
        (target_class(rdram, x.c) == 30 && decided(rdram, ctx, func_80103568)) ||
        (decided(rdram, ctx, func_80100848) && decided(rdram, ctx, func_80100A14)) ||
        (pair_partner_rule(rdram, x) && (call(rdram, ctx, func_800FE57C) & 0xFF) == 1)) {
        return;
    }
    // Must start at 0, because some classes return false from guard_by_class without writing it.
    s32 s = 0;
    if (guard_by_class(rdram, ctx, x, s)) {
        return;
    }
    // A pass does not end the decision by itself. When guard_answers finds nothing, the next step
    // makes a skill test of its own.
    if (skill_test(rdram, ctx, x.c) && guard_answers(rdram, ctx, x, s)) {
        return;
    }
    if (skill_test(rdram, ctx, x.c) && level_2_or_3(rdram) && chance(rdram, ctx, 500) &&
        !any(play_options(rdram), 0x0004) && !recent(rdram, x.a, 25)) {
        set_handler(rdram, ctx, 27);
        return;
    }
    // There is no return here, so the scan below may still run. It can only set the same handler
    // 25 again.
    if (any(role_of(rdram, x.a), 0x08)) {
        set_handler(rdram, ctx, 25);
    }
    if (any(mode_options(rdram), 0x0100)) {
        // One matching actor is enough, and the current actor is not left out of the scan. If
        // nothing here or above matched, the decision ends without a new handler.
        for (u32 k = 0; k < actor::count; k++) {
            const u32 y = actor::at(k);
            if (present(rdram, y) && any(role_of(rdram, y), 0x02) && any(byte_of(rdram, y, actor::aux_flags), 0x02)) {
                set_handler(rdram, ctx, 25);
                break;
            }
        }
    }
}

// The partner and range sub-decision of the guard decision; v0 = 1 when
// the guard decision stops (with or without a new handler).
void func_800FE57C(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    const s32 own = index_of(rdram, x.a);
    if (decided(rdram, ctx, func_8014416C, {widened(own)})) {
        // Role bit 0x08 of the target flips the lowest bit of its index: index 2 with the bit set
        // gives 3, and without it stays 2.
        const s32 j = index_of(rdram, x.t) ^ ((role_of(rdram, x.t) >> 3) & 1);
        // Without flag 0x0008 the result is 0, and the guard decision carries on with its class
        // step.
        set_reg(ctx, v0, any(flags_of(rdram, actor_at(j)), 0x0008) ? set_handler(rdram, ctx, 25) : 0);
        return;
    }
    // One skill test covers the whole scan, while each watcher found draws its own chance.
    if (skill_test(rdram, ctx, x.c)) {
        const s32 linked = index_of(rdram, x.linked);
        for (u32 k = 0; k < actor::count; k++) {
            const u32 y = actor::at(k);
            // The state is tested before watched_by, so the geometry calls are made only for
            // actors in state 3.
            if (static_cast<s32>(k) == own || state_of(rdram, y) != 3 || !watched_by(rdram, ctx, y)) {
                continue;
            }
            // The linked actor gives the lower chance, 400 against 800. After a failed chance the
            // scan goes on with the next actor, so several draws are possible.
            if (chance(rdram, ctx, index_of(rdram, y) == linked ? 400 : 800)) {
                set_reg(ctx, v0, set_handler(rdram, ctx, 4));
                return;
            }
        }
    }
    if (decided(rdram, ctx, func_801078A4)) {
        set_reg(ctx, v0, set_handler(rdram, ctx, 52));
        return;
    }
    const s16 v = target_class(rdram, x.c);
    const float d = distance(rdram, x.c);
    // A close class takes this way at any distance, other classes only beyond guard_partner_far.
    // Both outcomes choose something and report 1.
    if (close_class(v) || above(rdram, d, guard_partner_far)) {
        chance(rdram, ctx, s16_entry(rdram, guard_t420, trait(rdram, trait_27)))
            ? set_handler(rdram, ctx, 41)
            : draw_from(rdram, ctx, guard_draw_far);
        set_reg(ctx, v0, 1);
        return;
    }
    if (below(rdram, d, guard_partner_close) && skill_test(rdram, ctx, x.c)) {
        // True when the target is itself linked to this actor. Only then can classes 6 and 10 lead
        // to handler 4, each with its own table and trait.
        if (read_s8(rdram, x.t + actor::linked_index) == own) {
            if ((v == 6 && chance(rdram, ctx, s16_entry(rdram, guard_t430, trait(rdram, trait_23)))) ||
                (v == 10 && chance(rdram, ctx, s16_entry(rdram, guard_t428, trait(rdram, trait_24))))) {
                set_reg(ctx, v0, set_handler(rdram, ctx, 4));
                return;
            }
        }
        if (!any(flags_of(rdram, x.t), 0x0001) &&
            chance(rdram, ctx, s16_entry(rdram, guard_t438, trait(rdram, trait_25)))) {
            // The first chance decides whether to act at all, and this second one picks between 3
            // and 1.
            set_handler(rdram, ctx, chance(rdram, ctx, s16_entry(rdram, guard_t444, trait(rdram, trait_22))) ? 3 : 1);
        }
    }
    // Also reached when no test chose a handler. The caller then stops and the current handler
    // stays.
    set_reg(ctx, v0, 1);
}

// The range response (flags 0x0400 and 0x0800).
void func_800FE9A8(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    if (decided(rdram, ctx, func_80101118) || decided(rdram, ctx, func_801014C0) ||
        decided(rdram, ctx, func_80101BEC) ||
        (decided(rdram, ctx, func_80100848) && decided(rdram, ctx, func_80100A14))) {
        return;
    }
    // Tested before the class and before this function's own skill test, so handler 26 does not
    // depend on the skill.
    if (any(role_of(rdram, x.a), 0x01) && any(role_of(rdram, x.t), 0x02) &&
        any(byte_of(rdram, x.t, actor::aux_flags), 0x02)) {
        set_handler(rdram, ctx, 26);
        return;
    }
    if (any(mode_options(rdram), 0x10000) && decided(rdram, ctx, func_80100EFC)) {
        return;
    }
    const s16 v = target_class(rdram, x.c);
    if (v == 17 || v == 22) {
        call(rdram, ctx, func_8010361C);
        return;
    }
    // A failed test ends the response with no new handler. Everything below relies on this one
    // pass.
    if (!skill_test(rdram, ctx, x.c)) {
        return;
    }
    const u16 tflags = flags_of(rdram, x.t);
    const s32 l = level(rdram);
    const bool stance = stance_held(rdram, x.a);
    // Must come before the meter test, which would otherwise give handler 25 for the same actor.
    if (stance && l == 3 && any(tflags, 0x0008)) {
        set_handler(rdram, ctx, 26);
        return;
    }
    if (any(meter_bits(rdram, x.a), 0x02)) {
        set_handler(rdram, ctx, 25);
        return;
    }
    s32 value = 0;
    u32 table = 0;
    const float d = distance(rdram, x.c);
    if (below(rdram, d, range_close)) {
        // When this chance passes, the branch ends the response on every path, sometimes without a
        // handler. When it fails, the choice between handler 25 and the close table follows.
        if (v != 8 && !any(tflags, 0x0003) && chance(rdram, ctx, s16_entry(rdram, range_t488, l))) {
            if (!any(tflags, 0x0018)) {
                return;
            }
            // Only flag 0x0010 without 0x0008 can lead to 7 or 3. Other cases, and a failed
            // chance, fall to handler 1, which an actor in the held stance does not take.
            if (any(tflags, 0x0010) && !any(tflags, 0x0008) &&
                chance(rdram, ctx, s16_entry(rdram, range_t4a0, trait(rdram, trait_22)))) {
                set_handler(rdram, ctx, v == 9 ? 7 : 3);
                return;
            }
            if (!stance) {
                set_handler(rdram, ctx, 1);
            }
            return;
        }
        const s16 h = s16_entry(rdram, range_t47c, l);
        // A close class doubles the table value and another class halves it: 300 becomes 600 or
        // 150. The far branch uses it unchanged.
        value = close_class(v) ? 2 * h : quot_s32(h, 2);
        table = range_draw_close;
    } else {
        // The mask asks for 0x10 set with 0x01 and 0x04 clear and ignores 0x08. Flags of 0x18
        // pass, and 0x11 fail.
        if ((tflags & 0x15) == 0x10 && field(rdram, x.c, rec::own_side) == field(rdram, x.c, rec::target_side) &&
            above(rdram, d, range_far) && chance(rdram, ctx, s16_entry(rdram, range_t494, trait(rdram, trait_25)))) {
            set_handler(rdram, ctx, 8);
            return;
        }
        if (!stance) {
            // The chance of handler 95 is a level value scaled by a factor that the actor's
            // object_pickup byte selects.
            const s32 k = times(s16_entry(rdram, range_t470, l),
                                f32_entry(rdram, range_f4b4, profile_byte(rdram, x.a, profile::object_pickup)));
            s32 p = any(read_u16(rdram, x.a + actor::extra_flags), 0x0001) ? 0 : k;
            // Under the pair rule the chance is dropped unless the helper agrees. The helper is
            // called only when the rule applies, and chance is still called with 0 afterwards.
            if (pair_partner_rule(rdram, x) && !decided(rdram, ctx, func_8014416C, {own_index(rdram, x)})) {
                p = 0;
            }
            if (chance(rdram, ctx, p)) {
                set_handler(rdram, ctx, 95);
                return;
            }
            if (chance(rdram, ctx, s16_entry(rdram, range_t4ac, trait(rdram, trait_27)))) {
                set_handler(rdram, ctx, 30);
                return;
            }
        }
        value = s16_entry(rdram, range_t47c, l);
        table = range_draw_far;
    }
    // Both range branches meet here with their own value and table. One draw picks handler 25 or
    // the table.
    chance(rdram, ctx, value) ? set_handler(rdram, ctx, 25) : draw_from(rdram, ctx, table);
}

// The standoff (flag 0x0100): the pair on the same side or not.
void func_800FF014(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    if (both_options_0400(rdram)) {
        set_handler(rdram, ctx, 25);
        return;
    }
    if (first_helpers(rdram, ctx)) {
        return;
    }
    // One level value serves as the chance of handler 27 in all three parts of the standoff.
    const s32 i = s16_entry(rdram, standoff_t4c4, level(rdram));
    const bool same =
        read_s16(rdram, x.a + actor::direction_quarter) == read_s16(rdram, x.t + actor::direction_quarter);
    // With different quarters, an actor without role bit 0x08 may leave here with no new handler.
    if (!same) {
        if (chance(rdram, ctx, i) && !recent(rdram, x.a, 25)) {
            set_handler(rdram, ctx, 27);
        } else if (any(role_of(rdram, x.a), 0x08)) {
            set_handler(rdram, ctx, 25);
        }
        return;
    }
    // A distance exactly at standoff_close counts as far. If 27 or 28 was recent and both chances
    // fail, nothing is chosen.
    if (!below(rdram, distance(rdram, x.c), standoff_close)) {
        if (chance(rdram, ctx, i) && !recent(rdram, x.a, 25)) {
            set_handler(rdram, ctx, 27);
        } else if (chance(rdram, ctx, 150)) {
            set_handler(rdram, ctx, 48);
        } else if (no_27_28(rdram, x.a)) {
            set_handler(rdram, ctx, 25);
        }
        return;
    }
    if (chance(rdram, ctx, 300)) {
        set_handler(rdram, ctx, 3);
        return;
    }
    if (any(flags_of(rdram, x.a), 0x0010) && pair_partner_rule(rdram, x) && decided(rdram, ctx, func_801078A4)) {
        set_handler(rdram, ctx, 52);
        return;
    }
    // This chance opens the way to 27 and 25. If it fails, or if both are ruled out, the last test
    // for handler 48 still follows.
    if (chance(rdram, ctx, 300)) {
        // Option 0x0004 is asked first here and so saves the draw. It blocks handler 27 only in
        // this near part, not in the two parts above.
        if (!any(play_options(rdram), 0x0004) && chance(rdram, ctx, i) && !recent(rdram, x.a, 25)) {
            set_handler(rdram, ctx, 27);
            return;
        }
        if (no_27_28(rdram, x.a)) {
            set_handler(rdram, ctx, 25);
            return;
        }
    }
    if (chance(rdram, ctx, 150)) {
        set_handler(rdram, ctx, 48);
    }
}

// The answer to the target's states (flag 0x2000).
void func_800FFBE4(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    const u8 b = meter_bits(rdram, x.a);
    const s16 s = state_of(rdram, x.t);
    if (any(b, 0x02) && s == 172) {
        set_handler(rdram, ctx, 42);
        return;
    }
    // The skill is tested once and k is reused by the far and near parts. Testing again in each
    // part would change both the odds and the draws.
    const bool k = skill_test(rdram, ctx, x.c);
    const float f = distance(rdram, x.c);
    if (above(rdram, f, state_d1)) {
        if (!k) {
            set_handler(rdram, ctx, 40);
        } else if (!any(b, 0x04) || s == 181) {
            set_handler(rdram, ctx, chance(rdram, ctx, 500) ? 8 : 111);
        } else {
            set_handler(rdram, ctx, 110);
        }
        return;
    }
    // Inside state_d1 a failed skill test means no new handler, while beyond it the same failure
    // gives 40.
    if (!k) {
        return;
    }
    // Covers the ring between the two limits, with state_d2 itself included. The steps below are
    // for closer targets.
    if (!below(rdram, f, state_d2)) {
        set_handler(rdram, ctx, 40);
        return;
    }
    const s16 o = s16_entry(rdram, state_t554, trait(rdram, trait_23));
    // r is o scaled by a second trait, so both chances rise and fall together: an o of 400 with a
    // factor of 0.5 gives 200.
    const s32 r = times(o, f32_entry(rdram, state_f55c, trait(rdram, trait_25)));
    // State 185 is settled here only if the chance o passes. Otherwise it goes on through the
    // general steps.
    if (s == 185 && chance(rdram, ctx, o)) {
        chance(rdram, ctx, r) ? set_handler(rdram, ctx, 120) : draw_from(rdram, ctx, state_draw);
        return;
    }
    if (s == 181) {
        set_handler(rdram, ctx, 112);
        return;
    }
    const s32 a = field(rdram, x.c, rec::own_meter_estimate);
    // This block is for a small height gap. It can run through without a choice, and then the
    // final steps apply.
    if (below(rdram, read_f32(rdram, x.c + rec::height_gap), state_d3)) {
        if (s == 178 && chance(rdram, ctx, o)) {
            set_handler(rdram, ctx, chance(rdram, ctx, r) ? 39 : 4);
            return;
        }
        if (any(b, 0x04) && !recent(rdram, x.a, 25)) {
            set_handler(rdram, ctx, 117);
            return;
        }
        const s16 p = s16_entry(rdram, state_t53c, trait(rdram, trait_22));
        if (chance(rdram, ctx, p)) {
            set_handler(rdram, ctx, 1);
            return;
        }
        // Uses the complement of the chance that has just failed: with p at 300 this one is 700.
        // It is a new draw, so both can fail.
        if (below(rdram, f, state_d4) && chance(rdram, ctx, 1000 - p)) {
            set_handler(rdram, ctx, 3);
            return;
        }
        if (a >= 51) {
            set_handler(rdram, ctx, 117);
            return;
        }
    }
    const s32 u = s16_entry(rdram, state_t548, trait(rdram, trait_25)) + (any(b, 0x04) ? 500 : 0);
    // State 172 skips the draw, because the first test already settles the condition.
    if (s != 172 && !chance(rdram, ctx, u)) {
        set_handler(rdram, ctx, 112);
        return;
    }
    // After the small-gap block the estimate is below 51, since that block returns from 51 on.
    // Handler 117 is thus chosen here only when the gap was not small.
    set_handler(rdram, ctx, a < 51 || recent(rdram, x.a, 25) ? 112 : 117);
}

// The first height-aware decision (flag 0x4000).
void func_80100048(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    // Tested first, so handler 118 is taken without a draw and whatever the target does.
    if (any(read_u32(rdram, x.a + actor::quarter_test_bits), 0x20)) {
        set_handler(rdram, ctx, 118);
        return;
    }
    const float d = distance(rdram, x.c);
    const float h = read_f32(rdram, x.c + rec::height_gap);
    const s16 s = state_of(rdram, x.t);
    const s16 v = target_class(rdram, x.c);
    const s32 a = field(rdram, x.c, rec::own_meter_estimate);
    // If the skill, distance or height tests fail, control goes on to the height choice below,
    // which sets a handler on each path.
    if (skill_test(rdram, ctx, x.c) && below(rdram, d, height_e1)) {
        if (below(rdram, h, height_e2)) {
            if (s == 83 && chance(rdram, ctx, s16_entry(rdram, height_t584, trait(rdram, trait_24)))) {
                set_handler(rdram, ctx, 4);
                return;
            }
            if (below(rdram, d, height_e3)) {
                if (s == 176 && chance(rdram, ctx, s16_entry(rdram, height_t57c, trait(rdram, trait_23)))) {
                    set_handler(rdram, ctx, 4);
                    return;
                }
                const s32 odds = times(s16_entry(rdram, height_t570, trait(rdram, trait_25)),
                                       f32_entry(rdram, height_f594, trait(rdram, trait_22)));
                // The class test leaves out 8, 9 and 11 to 14, and lets 10 through. The chance is
                // drawn only after the class and the flags allow it.
                if ((v < 8 || v == 10 || v > 14) && !any(flags_of(rdram, x.t), 0x0005) && chance(rdram, ctx, odds)) {
                    set_handler(rdram, ctx, 121);
                    return;
                }
            }
        }
        if (below(rdram, d, height_e4) && s == 171 && a < 10 && skill_test(rdram, ctx, x.c)) {
            // The pad is written directly and the function returns without setting a handler. This
            // takes a second skill test and an estimate below 10.
            write_u16(rdram, x.c + rec::buttons_held, 0x8000);
            return;
        }
    }
    // A gap equal to the limit counts as small and gives 113 without a draw.
    if (!above(rdram, h, height_e5)) {
        set_handler(rdram, ctx, 113);
        return;
    }
    const s16 g = s16_entry(rdram, height_t58c, trait(rdram, trait_27));
    // With an estimate of 24 or less a close class can draw g twice, here and in the next branch.
    // From 25 on it has one try, and other classes then have none.
    if (a <= 24 && chance(rdram, ctx, g)) {
        set_handler(rdram, ctx, 41);
    } else if (close_class(v)) {
        set_handler(rdram, ctx, chance(rdram, ctx, g) ? 41 : 113);
    } else {
        set_handler(rdram, ctx, 113);
    }
}

// The second height-aware decision (flag 0x8000).
void func_80100364(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    const u32 w = read_u32(rdram, x.a + actor::quarter_test_bits);
    const float d = distance(rdram, x.c);
    const float h = read_f32(rdram, x.c + rec::height_gap);
    const s16 s = state_of(rdram, x.t);
    const s32 a = field(rdram, x.c, rec::own_meter_estimate);
    const float own_height = read_f32(rdram, x.a + actor::base_y);
    const float target_height = read_f32(rdram, x.t + actor::base_y);
    // 0: the default, 1: the late special (step 6), 2: decided.
    int next = 0;
    // Returns the next step as a number. With bit 0x20 set it chooses nothing and asks for step 1.
    // Otherwise it sets 119 or 114 itself and returns 2, so that the default does not overwrite
    // it.
    const auto word_88 = [&] {
        if (any(w, 0x20)) {
            return 1;
        }
        set_handler(rdram, ctx, any(w, 0x10) ? 119 : 114);
        return 2;
    };
    if (skill_test(rdram, ctx, x.c)) {
        // Comes before r is worked out, so a target in state 178 can be answered without the later
        // range tests.
        if (below(rdram, d, height_f1) && s == 178 &&
            chance(rdram, ctx, s16_entry(rdram, height_t5b4, trait(rdram, trait_23)))) {
            set_handler(rdram, ctx, 4);
            return;
        }
        s32 r = times(s16_entry(rdram, height_t5a8, trait(rdram, trait_25)),
                      f32_entry(rdram, height_f5c4, trait(rdram, trait_22)));
        if (s == 172) {
            // In state 172 the estimate shifts the chance: a base of 400 becomes 700 above 50, 250
            // below 20, and stays 400 from 20 to 50.
            r += a > 50 ? 300 : a < 20 ? -150 : 0;
        } else if (s == 181) {
            r += 300;
        }
        const s16 own_half = read_s16(rdram, x.a + actor::direction_quarter);
        const s16 target_half = read_s16(rdram, x.t + actor::direction_quarter);
        // Equal quarters need the chance r before any range test. If it fails, or the estimate
        // lies from 20 to 80 at middle range, next stays 0 and the default follows.
        if (own_half == target_half) {
            if (chance(rdram, ctx, r)) {
                if (below(rdram, d, height_f2)) {
                    if (below(rdram, d, height_f3) && below(rdram, h, height_f4)) {
                        set_handler(rdram, ctx, 121);
                        return;
                    }
                    if (a < 20 || a > 80) {
                        by_height(rdram, ctx, x, height_f5, own_height < target_height);
                        return;
                    }
                } else if (s != 181) {
                    next = 1;
                }
            }
        } else if (target_half == (own_half ^ 2)) {
            if (s != 181) {
                next = a < 20 ? word_88() : 1;
            }
        } else if (below(rdram, d, height_f6) && below(rdram, h, height_f7)) {
            if (chance(rdram, ctx, r)) {
                set_handler(rdram, ctx, 121);
                return;
            }
        } else if (s != 181) {
            // Farther out, an estimate of 20 or more asks for the late step. Nearer, only an
            // estimate below 35 gives a height answer, and the rest go to the default.
            if (!below(rdram, d, height_f8)) {
                next = a >= 20 ? 1 : word_88();
            } else if (a < 35) {
                by_height(rdram, ctx, x, height_f9, target_height > own_height);
                return;
            }
        }
    }
    // word_88 has already set the handler, so the function must leave before the default replaces
    // it.
    if (next == 2) {
        return;
    }
    // The late step also needs an estimate below 25: after a neighbouring quarter, 22 may still
    // give 41, while 40 goes to the default without a draw.
    if (next == 1 && a < 25 && chance(rdram, ctx, s16_entry(rdram, height_t5bc, trait(rdram, trait_27)))) {
        set_handler(rdram, ctx, 41);
        return;
    }
    set_handler(rdram, ctx, any(w, 0x20) ? 118 : 113);
}
