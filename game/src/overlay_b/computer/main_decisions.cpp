// The four decisions that choose most of a computer actor's actions: the
// primary one, the class follow-up, the quarter follow-up and the secondary
// one (the only one that runs while the actor is in state 140). Each is an
// ordered chain of helpers, chance tests and hand-offs; the order of its
// tests is the order of its draws.
#include "game/functions.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/computer/decision_choosers.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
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

// assumed: the second chance of the primary decision's approach choice is
// the value p of its step 8 (the skill, halved against other than the close
// classes) on every path, also where step 8 ran no chance test of its own.
GUEST_INLINE s32 approach_second_chance(const u8* rdram, u32 c) {
    // This costs no draw: a skill of 700 gives 700 against a close class and 350 against another.
    // The primary decision uses the value twice, in help_others and in the last test before its
    // far draw.
    const s16 v = target_class(rdram, c);
    const s16 skill = field(rdram, c, rec::skill);
    return close_class(v) ? skill : quot_s32(skill, 2);
}

// A plain flag test without a draw, so the range steps can ask it ahead of a skill test and leave
// the order of draws as it is.
GUEST_INLINE bool target_down(const u8* rdram, const Scene& x) {
    return any(flags_of(rdram, x.t), 0x0001);
}
// The point of actor y within the band, measured from the current actor's point.
GUEST_INLINE bool within(u8* rdram, guest_context* ctx, u32 y, u32 band) {
    // No record is wanted here, so the third argument is 0. The distance comes back in float
    // register 0 and has to be read before another guest call can overwrite it.
    call(rdram, ctx, func_8013A1A8, {cc::actor_point, y + actor::base_position, 0});
    return below(rdram, reg_f32(ctx, 0), band);
}

// The target in a guard facing the actor: handler 89 by the skill, else a draw.
bool facing_guard(u8* rdram, guest_context* ctx, const Scene& x, u32 table) {
    if (!any(byte_of(rdram, x.t, actor::stance_flags), 0x01) || target_class(rdram, x.c) != 2) {
        return false;
    }
    // The frame lends guest stack room for the offset record, which the first call fills and the
    // second reads. It must stay in scope until the angle has been read.
    const Frame frame(ctx, geo::offset_record_size);
    call(rdram, ctx, func_8013A1A8, {cc::target_point, cc::actor_point, frame.address()});
    // The angle and the facing are passed as raw 32-bit words, not converted to numbers, so
    // read_u32 must stay.
    const u32 turn = call(rdram, ctx, func_80139F9C,
                          {read_u32(rdram, frame.address(geo::offset_angle)), read_u32(rdram, x.t + actor::facing)});
    // The result is compared as signed, and a turn equal to facing_turn already counts as not
    // facing. Nothing has been drawn up to here, so a false return leaves the random sequence
    // untouched.
    if (static_cast<s32>(call(rdram, ctx, func_80139E50, {turn})) >= facing_turn) {
        return false;
    }
    // Both outcomes settle the decision, so the caller stops even when the skill test fails.
    skill_test(rdram, ctx, x.c) ? set_handler(rdram, ctx, 89) : draw_from(rdram, ctx, table);
    return true;
}

// The close-range choice by class of both main decisions.
void close_by_class(u8* rdram, guest_context* ctx, const Scene& x, bool class_27_chain, u32 scale_hit, u32 scale,
                    u32 table) {
    const s16 v = target_class(rdram, x.c);
    switch (v) {
    case 6:
    case 10: {
        // Class 6 keeps the plain skill as its chance. Class 10 scales it by one of two factors,
        // chosen by a status bit of the target, and cuts the product to a whole number.
        s32 m = field(rdram, x.c, rec::skill);
        if (v == 10) {
            const u32 factor = any(read_u32(rdram, x.t + actor::status_bits_b), 0x04) ? scale_hit : scale;
            m = trunc_w(static_cast<double>(m) * read_f64(rdram, factor));
        }
        if (chance(rdram, ctx, m)) {
            call(rdram, ctx, v == 10 ? func_80102838 : func_801029DC);
        } else {
            // A second, separate test by the unscaled skill. It is drawn only after the first
            // chance failed, and here success means a draw from the table while failure means
            // handler 33.
            skill_test(rdram, ctx, x.c) ? draw_from(rdram, ctx, table) : set_handler(rdram, ctx, 33);
        }
        return;
    }
    case 8: call(rdram, ctx, func_8010440C); return;
    // Class 27 joins these three only when the caller sets class_27_chain, which the test after
    // the switch handles.
    case 9:
    case 13:
    case 26: call(rdram, ctx, func_80105D78); return;
    case 11: call(rdram, ctx, func_80102D78); return;
    case 12: call(rdram, ctx, func_80102E54); return;
    case 15: call(rdram, ctx, func_80102F50); return;
    default: break;
    }
    // With class_27_chain false, class 27 is treated like a class that has no case: handler 24
    // against a fallen target, otherwise the general helper.
    if (v == 27 && class_27_chain) {
        call(rdram, ctx, func_80105D78);
    } else if (target_down(rdram, x)) {
        set_handler(rdram, ctx, 24);
    } else {
        call(rdram, ctx, func_800FC9C8);
    }
}

// The close-range choice in the held stance.
void close_in_stance(u8* rdram, guest_context* ctx, const Scene& x) {
    if (target_down(rdram, x)) {
        set_handler(rdram, ctx, 24);
    } else if (skill_test(rdram, ctx, x.c)) {
        if (target_class(rdram, x.c) == 8) {
            // The same comparison that the walk step of the press handlers makes: while the floor
            // distance is greater than the shape measure, the target is still out of reach for
            // class 8.
            const bool beyond =
                read_f32(rdram, x.c + rec::target_floor_distance) > read_f32(rdram, x.c + rec::shape_measure);
            set_handler(rdram, ctx, beyond ? 40 : 15);
        } else {
            set_handler(rdram, ctx, chance(rdram, ctx, 700) ? 7 : 3);
        }
    } else {
        // The first skill test has failed here, and this is a new draw. Handler 33 therefore needs
        // a failure followed by a pass, and 24 needs two failures.
        set_handler(rdram, ctx, skill_test(rdram, ctx, x.c) ? 33 : 24);
    }
}

// The bands and tables of one main decision's range steps.
struct RangeSteps {
    // The u32 members are guest addresses, not values: the band is handed to below, the scales are
    // read as doubles and the tables go to draw_from. Callers fill the struct by position, so the
    // order of the members matters.
    u32 close_band;
    bool class_27_chain;
    u32 scale_hit, scale, close_table, far_table;
};

// The close range, and at far range the fallen target and the held stance,
// as both main decisions take them; true when they decided.
bool by_range(u8* rdram, guest_context* ctx, const Scene& x, bool stance, const RangeSteps& r) {
    // Inside the close band the answer is true whatever the helpers do, so the caller's far steps
    // are not reached from here.
    if (below(rdram, distance(rdram, x.c), r.close_band)) {
        if (!stance) {
            close_by_class(rdram, ctx, x, r.class_27_chain, r.scale_hit, r.scale, r.close_table);
        } else {
            close_in_stance(rdram, ctx, x);
        }
        return true;
    }
    // This must come before the stance test, because a fallen target at far range is answered the
    // same way with or without the stance.
    if (target_down(rdram, x)) {
        set_handler(rdram, ctx, skill_test(rdram, ctx, x.c) ? 40 : 24);
        return true;
    }
    // Without the stance nothing is settled and nothing has been drawn. The caller goes on to its
    // own skill test and far_by_class.
    if (!stance) {
        return false;
    }
    // Class 8 gets handler 40 without a draw. The other classes use one skill test, and its
    // failure still decides, through the far table.
    if (target_class(rdram, x.c) == 8) {
        set_handler(rdram, ctx, 40);
    } else {
        skill_test(rdram, ctx, x.c) ? set_handler(rdram, ctx, 8) : draw_from(rdram, ctx, r.far_table);
    }
    return true;
}

// The far-range steps the two main decisions share after the skill test
// passed; false when they hand on to the approach choice. The primary one
// tries the special lists against the close classes and takes class 27 to
// its chooser.
bool far_by_class(u8* rdram, guest_context* ctx, const Scene& x, bool primary, s32 profile_chance) {
    // The target's state is looked at before its class, so state 7 overrides every class choice
    // below.
    if (state_of(rdram, x.t) == 7) {
        call(rdram, ctx, func_801029DC);
        return true;
    }
    const s16 v = target_class(rdram, x.c);
    if (close_class(v)) {
        if (any(meter_bits(rdram, x.a), 0x02)) {
            set_handler(rdram, ctx, 42);
            return true;
        }
        // For the secondary decision the && stops before the call, so func_801041D0 does not run.
        // A close class leaves the function here in either case and does not reach the profile
        // test.
        return primary && decided(rdram, ctx, func_801041D0);
    }
    // In the secondary decision class 27 fails this test and goes on to the profile flag like an
    // unlisted class.
    if (v == 11 || v == 26 || (v == 27 && primary)) {
        call(rdram, ctx, func_80102D78);
    } else if (v == 12) {
        call(rdram, ctx, func_80102E54);
    } else if (v == 15) {
        // The chance is drawn only when the profile flag is set. Swapping the two would use up a
        // draw for actors without the flag and shift the later ones.
        call(rdram, ctx, func_80102F50);
    } else if (any(profile_word(rdram, x.a, profile::profile_bits), trait_flag) && chance(rdram, ctx, profile_chance)) {
        set_handler(rdram, ctx, 4);
    } else {
        return false;
    }
    return true;
}

// Helping another actor that holds its target down (step 8 of the primary
// decision); true when it decided.
bool help_others(u8* rdram, guest_context* ctx, const Scene& x, s32 p) {
    const u32 mode = mode_options(rdram);
    const s8 own_target = read_s8(rdram, x.a + actor::linked_index);
    // A set bit here rules out helping in both branches below, since each of them tests own_full
    // before it acts.
    const bool own_full = any(meter_bits(rdram, x.a), 0x04);
    const auto holds_down = [&](u32 y) {
        return state_of(rdram, y) == 83 && any(read_u32(rdram, y + actor::status_bits_b), 0x04);
    };
    if (any(mode, 0x0300)) {
        // Bit 0x0200 wins when both mode bits are set. Otherwise the partner's index is the own
        // index with bit 1 flipped: 0 pairs with 2, and 1 with 3.
        const u32 partner = any(mode, 0x0200) ? x.linked : actor_at(index_of(rdram, x.a) ^ 2);
        const s8 d = read_s8(rdram, partner + actor::linked_index);
        const u32 y = actor::linked(d);
        // The address of y is formed earlier, but its flags are read only once the partner is
        // known to be present.
        if (!present(rdram, partner) || !any(flags_of(rdram, y), 0x0008) || !holds_down(partner) ||
            any(meter_bits(rdram, partner), 0x04) || own_full) {
            return false;
        }
        // The partner holds the actor's own target, so distance alone decides and no chance is
        // drawn. Against another target the chance p and the press must also succeed.
        if (d == own_target) {
            return within(rdram, ctx, x.t, primary_d5) && set_handler(rdram, ctx, 1) != 0;
        }
        return within(rdram, ctx, y, primary_d6) && chance(rdram, ctx, p) && press(rdram, ctx) != 0;
    }
    const s32 own = index_of(rdram, x.a);
    // Without pair modes the actors are tried in index order and the first that fits wins. A
    // holder that is out of range or fails its chance does not end the search.
    for (u32 k = 0; k < actor::count; k++) {
        const u32 z = actor::at(k);
        if (any(meter_bits(rdram, z), 0x04) || own_full || !present(rdram, z) || static_cast<s32>(k) == own ||
            any(read_u16(rdram, z + actor::extra_flags), 0x0001) || !holds_down(z)) {
            continue;
        }
        const s8 d = read_s8(rdram, z + actor::linked_index);
        const u32 y = actor::linked(d);
        if (d == own_target) {
            // The distance is measured again for each holder that gets this far, because within
            // makes a guest call and keeps no result.
            if (any(flags_of(rdram, y), 0x0008) && within(rdram, ctx, x.t, primary_d7)) {
                set_handler(rdram, ctx, 1);
                return true;
            }
        } else if (within(rdram, ctx, y, primary_d7) && any(flags_of(rdram, y), 0x0008) && chance(rdram, ctx, p)) {
            press(rdram, ctx);
            return true;
        }
    }
    return false;
}

// The two chance values of the follow-up decisions by the profile level,
// and the trait byte chosen by the class and the target's strength.
struct Values {
    // In the class follow-up a is the chance of handler 28, in the quarter follow-up that of
    // handler 27. b is the chance of trying the helper lists, and trait raises b by a bonus that
    // depends on the class.
    s32 a, b;
    bool trait;
};
Values follow_values(const u8* rdram, const Scene& x, u32 a_table, u32 b_table) {
    // One profile level picks the entry in both tables. Play option 0x0100 adds 150 to a only, so
    // a table value of 250 becomes 400 while b stays as read.
    const s32 level = trait(rdram, trait_26);
    const s32 a = s16_entry(rdram, a_table, level) + (any(play_options(rdram), 0x0100) ? 150 : 0);
    const s32 b = s16_entry(rdram, b_table, level);
    return {a, b, follow_trait(rdram, x.c)};
}

// Entries are two bytes wide and are read from the start of the actor's history. The caller must
// keep entries within handler_history_length, or the scan runs into whatever follows.
bool in_history(const u8* rdram, u32 a, s16 handler, u32 entries) {
    const u32 history = cc::handler_history(widened(index_of(rdram, a)));
    for (u32 k = 0; k < entries; k++) {
        if (read_s16(rdram, history + 2 * k) == handler) {
            return true;
        }
    }
    return false;
}

} // namespace

// The primary decision (flags 0x0010 and 0x0020).
void func_800FB918(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    if (first_helpers(rdram, ctx)) {
        return;
    }
    if (decided(rdram, ctx, func_801076D4, {x.a})) {
        set_handler(rdram, ctx, 53);
        return;
    }
    const bool own_flag = any(control_flags(rdram, x.c), 0x0020);
    // The distance is read once and serves the tests made in this function. by_range reads it
    // again for itself.
    const float d = distance(rdram, x.c);
    // Either of the option bits 0x0400 and 0x0004 blocks this step before anything is drawn. When
    // neither handler below is taken, the decision goes on with the class tests.
    if (own_flag && !any(play_options(rdram), 0x0404) && chance(rdram, ctx, 200)) {
        // The chance stands before the history test, so it is drawn even when a recent 25 then
        // rules handler 28 out.
        if (chance(rdram, ctx, s16_entry(rdram, primary_t308, trait(rdram, trait_26))) && !recent(rdram, x.a, 25)) {
            set_handler(rdram, ctx, 28);
            return;
        }
        if (above(rdram, d, primary_d1)) {
            set_handler(rdram, ctx, 8);
            return;
        }
    }
    const s16 v = target_class(rdram, x.c);
    if (v == 17 || v == 22) {
        call(rdram, ctx, func_8010361C);
        return;
    }
    if (v == 14 || v == 25) {
        call(rdram, ctx, func_8010301C);
        return;
    }
    // Class 30 is the one class in this group that can go on: if the helper declines, the later
    // steps treat it as usual.
    if (v == 30 && decided(rdram, ctx, func_80103568)) {
        return;
    }
    // Class 31 is settled by distance alone: 8 beyond the outer band, 7 or 1 inside the inner
    // band, and 40 between them or exactly on either limit.
    if (v == 31) {
        if (above(rdram, d, primary_d2)) {
            set_handler(rdram, ctx, 8);
        } else if (below(rdram, d, primary_d3)) {
            set_handler(rdram, ctx, chance(rdram, ctx, s16_entry(rdram, primary_t2fc, trait(rdram, trait_25))) ? 7 : 1);
        } else {
            set_handler(rdram, ctx, 40);
        }
        return;
    }
    if (own_flag && any(meter_bits(rdram, x.a), 0x04)) {
        set_handler(rdram, ctx, above(rdram, d, primary_d4) ? 40 : 2);
        return;
    }
    if (facing_guard(rdram, ctx, x, primary_draw_facing)) {
        return;
    }
    const s32 p = approach_second_chance(rdram, x.c);
    if (help_others(rdram, ctx, x, p)) {
        return;
    }
    if (any(mode_options(rdram), 0x20000) && close_class(v) && field(rdram, x.c, rec::own_meter_estimate) >= 71) {
        // The gauge estimate is cut into steps of 50 and capped at 5 to index six byte limits: 120
        // gives entry 2, and 300 gives 6 and so entry 5. Only the top is capped, so the estimate
        // must not be negative.
        const s32 band = quot_s32(field(rdram, x.c, rec::target_gauge_estimate), 50);
        const s8 limit = read_s8(rdram, primary_limits + widened(band < 5 ? band : 5));
        // An estimate equal to the limit is not enough. If this fails, the decision simply goes
        // on.
        if (field(rdram, x.c, rec::target_state_estimate) > limit && !recent(rdram, x.a, 13)) {
            set_handler(rdram, ctx, 116);
            return;
        }
    }
    if (decided(rdram, ctx, func_801037DC) ||
        (any(meter_bits(rdram, x.t), 0x04) && decided(rdram, ctx, func_800FC7A8))) {
        return;
    }
    // Only level 3 counts as the held stance here, while the secondary decision accepts levels 2
    // and 3.
    const bool stance_3 = stance_held(rdram, x.a) && trait(rdram, trait_26) == 3;
    if (by_range(rdram, ctx, x, stance_3,
                 {primary_d8, true, primary_scale_hit, primary_scale, primary_draw_close, primary_draw_far})) {
        return;
    }
    // A failed skill test skips the class steps and goes straight to the approach choice, so it
    // does not end the decision.
    if (skill_test(rdram, ctx, x.c) && far_by_class(rdram, ctx, x, true, 600)) {
        return;
    }
    if (any(mode_options(rdram), 0x0400) && any(play_options(rdram), 0x0400) && own_flag) {
        // Handler 8 needs both chances. The second is drawn only after the first passed, and each
        // failure leads to the far table, so this last step has an answer on every path.
        set_handler(rdram, ctx, 8);
    } else if (chance(rdram, ctx, s16_entry(rdram, primary_t2f0, trait(rdram, trait_25))) && chance(rdram, ctx, p)) {
        set_handler(rdram, ctx, 8);
    } else {
        draw_from(rdram, ctx, primary_draw_far);
    }
}

// The class follow-up (flag 0x0040).
void func_800FCDF0(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    if (first_helpers(rdram, ctx)) {
        return;
    }
    const u32 play = play_options(rdram);
    // This block returns on each path, so everything after it runs only when one of the two has
    // role bit 0x08 or play option 0x0004 is set.
    if (!any(role_of(rdram, x.a), 0x08) && !any(role_of(rdram, x.t), 0x08) && !any(play, 0x0004)) {
        if (any(byte_of(rdram, x.a, actor::hold_flags), 0x03)) {
            set_handler(rdram, ctx, chance(rdram, ctx, 500) ? 33 : 24);
        } else {
            set_handler(rdram, ctx, 28);
        }
        return;
    }
    Values k = follow_values(rdram, x, follow_t390, follow_t384);
    // The two reductions are independent and may both apply. Each product is cut to a whole number
    // before the next one, so merging the factors could change the result.
    if (any(meter_bits(rdram, x.a), 0x04)) {
        k.a = trunc_w(static_cast<double>(k.a) * read_f64(rdram, follow_full_meter));
        k.b = trunc_w(static_cast<double>(k.b) * read_f64(rdram, follow_full_meter));
    }
    if (any(meter_bits(rdram, x.t), 0x04)) {
        k.a = trunc_w(static_cast<double>(k.a) * read_f64(rdram, follow_target_full));
        k.b = trunc_w(static_cast<double>(k.b) * read_f64(rdram, follow_target_full));
    }
    const s16 v = target_class(rdram, x.c);
    if (v == 30 && decided(rdram, ctx, func_80103568)) {
        return;
    }
    // Kept as the game has it: a count of state 13 in the recent states that
    // is tested for being below zero, which it never is.
    s32 state_13 = 0;
    for (u32 n = 0; n < cc::handler_history_length; n++) {
        state_13 += read_s16(rdram, cc::recent_state_history(own_index(rdram, x)) + 2 * n) == 13 ? 1 : 0;
    }
    if (state_13 < 0 && !any(meter_bits(rdram, x.t), 0x04) && !any(play, 0x0004)) {
        set_handler(rdram, ctx, 28);
        return;
    }
    // A failed skill test ends the follow-up without choosing a handler.
    if (!skill_test(rdram, ctx, x.c)) {
        return;
    }
    const u32 i = own_index(rdram, x);
    bool final_list = true;
    if (v == 8) {
        // The raised b is kept for the last list test below. With b at 250 and the trait set,
        // class 8 tests 450, classes 9 and 13 test 550, and the remaining classes except 10 test
        // (250 + 200) / 2 = 225.
        k.b += k.trait ? 200 : 0;
        if (chance(rdram, ctx, k.b) && decided(rdram, ctx, func_80106C58, {i})) {
            return;
        }
    } else if (v == 9 || v == 13) {
        k.b += k.trait ? 300 : 0;
        if (chance(rdram, ctx, k.b) && decided(rdram, ctx, func_80106EA4, {i})) {
            return;
        }
    } else if (v == 10) {
        // Class 10 gives up both chances, and final_list keeps the last list test from calling
        // chance at all. The test on a further down is still made, with 0.
        k.a = 0;
        k.b = 0;
        if (below(rdram, distance(rdram, x.c), follow_close) &&
            chance(rdram, ctx, s16_entry(rdram, follow_t39c, trait(rdram, trait_24)))) {
            set_handler(rdram, ctx, 36);
            return;
        }
        final_list = false;
    } else {
        k.b = quot_s32(k.b + (k.trait ? 200 : 0), 2);
        if (v == 11 || v == 12) {
            k.a = quot_s32(k.a, 2);
        }
    }
    // For classes 9 and 13 this is a second try at the same list with a new draw. Class 8 reaches
    // it after its own list declined or its chance failed.
    if (final_list && chance(rdram, ctx, k.b) && decided(rdram, ctx, func_80106EA4, {i})) {
        return;
    }
    const s8 kind = read_s8(rdram, game::overlay_b_setup_words::match_style);
    if (kind == 1 || kind == 2) {
        const s32 level = trait(rdram, trait_26);
        // The limits are signed bytes two apart, one for each level. With a limit of 3, a
        // remaining count of 3 clears a and a count of 4 keeps it.
        const s8 limit = read_s8(rdram, (kind == 1 ? follow_limits_1 : follow_limits_2) + 2 * widened(level));
        if (!(read_s8(rdram, game::match_rules::count_remaining) > limit)) {
            k.a = 0;
        }
    }
    // The chance is drawn first, also when the option or the history then forbids handler 28.
    if (chance(rdram, ctx, k.a) && !any(play, 0x0004) && !in_history(rdram, x.a, 25, cc::handler_history_length)) {
        set_handler(rdram, ctx, 28);
        return;
    }
    if (chance(rdram, ctx, s16_entry(rdram, follow_t3a4, trait(rdram, trait_27))) &&
        !any(meter_bits(rdram, x.a), 0x02)) {
        // Handler 41 is the fallback both when this even chance fails and when the helper
        // declines.
        if (chance(rdram, ctx, 500) && decided(rdram, ctx, func_80102604, {2})) {
            return;
        }
        set_handler(rdram, ctx, 41);
    } else {
        draw_from(rdram, ctx, follow_draw);
    }
}

// The quarter follow-up (flag 0x0200).
void func_800FD4CC(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    const u32 mode = mode_options(rdram);
    const u32 play = play_options(rdram);
    // Tested ahead of first_helpers, so in this mode handler 25 is chosen before any helper runs.
    if (any(mode, 0x0400) && any(play, 0x0400)) {
        set_handler(rdram, ctx, 25);
        return;
    }
    if (first_helpers(rdram, ctx)) {
        return;
    }
    if (!any(role_of(rdram, x.a), 0x08) && !any(role_of(rdram, x.t), 0x08) && !any(play, 0x0004) &&
        decided(rdram, ctx, func_8014416C, {own_index(rdram, x)})) {
        set_handler(rdram, ctx, 27);
        return;
    }
    const s16 v = target_class(rdram, x.c);
    if (v == 30 && decided(rdram, ctx, func_80103568)) {
        return;
    }
    if (any(flags_of(rdram, x.a), 0x0010) && any(mode, 0x0200) && !any(play, 0x0040) &&
        !any(role_of(rdram, x.a), 0x08) && decided(rdram, ctx, func_801078A4)) {
        set_handler(rdram, ctx, 52);
        return;
    }
    // The count is read unsigned here, so a byte of 0xFF would be 255 and not below 6. The class
    // follow-up reads the same count as signed.
    if (any(flags_of(rdram, x.t), 0x0020) && read_s8(rdram, game::overlay_b_setup_words::match_style) != 0 &&
        read_u8(rdram, game::match_rules::count_remaining) < 6) {
        set_handler(rdram, ctx, 25);
        return;
    }
    Values k = follow_values(rdram, x, quarter_t3b8, quarter_t3ac);
    if (skill_test(rdram, ctx, x.c)) {
        // Different sides settle the decision at once. A recent 25 turns the choice of 27 back
        // into 25.
        if (field(rdram, x.c, rec::own_side) != field(rdram, x.c, rec::target_side)) {
            if (!any(play, 0x0004) && chance(rdram, ctx, k.a)) {
                set_handler(rdram, ctx, recent(rdram, x.a, 25) ? 25 : 27);
            } else {
                set_handler(rdram, ctx, 25);
            }
            return;
        }
        // s is the chance of trying a helper and mask the profile bit that the second helper
        // needs. With b at 300 and the trait set, s is 500 for class 8, 600 for 9 and 13, and 250
        // for the rest.
        s32 s = 0;
        u32 mask = 0x80;
        if (v == 8) {
            s = k.b + (k.trait ? 200 : 0);
            mask = 0x100;
        } else if (v == 9 || v == 13) {
            if (v == 13 && chance(rdram, ctx, s16_entry(rdram, quarter_t3c4, trait(rdram, trait_27))) &&
                !any(meter_bits(rdram, x.a), 0x04)) {
                set_handler(rdram, ctx, 41);
                return;
            }
            s = k.b + (k.trait ? 300 : 0);
        } else {
            s = quot_s32(k.b + (k.trait ? 200 : 0), 2);
            if (v == 11 || v == 12) {
                k.a = quot_s32(k.a, 2);
            }
        }
        if (chance(rdram, ctx, s)) {
            // An even chance picks one of two helpers, and the other is not tried when the picked
            // one declines. The test on a below then gets its turn.
            if (chance(rdram, ctx, 500)) {
                if (decided(rdram, ctx, func_8010229C)) {
                    return;
                }
            } else if (any(profile_word(rdram, x.a, profile::action_feature_bits), mask) &&
                       decided(rdram, ctx, func_80105B08)) {
                return;
            }
        }
        if (chance(rdram, ctx, k.a) && !any(play, 0x0004) && !recent(rdram, x.a, 25)) {
            set_handler(rdram, ctx, 27);
            return;
        }
    }
    // Reached after a failed skill test as well as after the steps above. A recent 27 or 28 gives
    // 98 in place of 25.
    set_handler(rdram, ctx, recent(rdram, x.a, 27) || recent(rdram, x.a, 28) ? 98 : 25);
}

// The secondary decision (flag 0x1000); in state 140 it only steers the
// actor toward the fixed point of its own quadrant.
void func_800FF50C(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    // The second helper runs only if the first returned true, and both must agree to end the
    // decision.
    if ((decided(rdram, ctx, func_80100848) && decided(rdram, ctx, func_80100A14)) ||
        (any(mode_options(rdram), 0x10000) && decided(rdram, ctx, func_80100EFC))) {
        return;
    }
    if (state_of(rdram, x.a) == 140) {
        const s16 q = field(rdram, x.c, rec::own_quadrant);
        // Inside the near limit nothing is written, yet the return below still ends the decision,
        // so state 140 does not reach the handler choices.
        if (above(rdram, read_f32(rdram, x.c + rec::corner_distance(widened(q))), secondary_point_near)) {
            const Frame frame(ctx, geo::offset_record_size);
            // The direction helper takes addresses, so the point is built in guest memory. A table
            // entry holds two floats, which become the first and third coordinates, with a height
            // of 0.
            const u32 point = frame.address();
            const u32 entry = game::direction_codes::quarter_points + 8 * widened(q);
            write_f32(rdram, point + 0, read_f32(rdram, entry));
            write_f32(rdram, point + 4, 0.0f);
            write_f32(rdram, point + 8, read_f32(rdram, entry + 4));
            const u32 eighth = call(rdram, ctx, func_80139F68, {cc::actor_point, point});
            // The eighth indexes the same two-byte button table that the walk handlers use. The
            // pad is written directly and no handler is set.
            write_u16(rdram, x.c + rec::buttons_held,
                      read_u16(rdram, game::control_handlers::eighth_buttons + 2 * eighth));
        }
        return;
    }
    if (decided(rdram, ctx, func_80101118) || decided(rdram, ctx, func_801014C0) ||
        decided(rdram, ctx, func_80101BEC) || facing_guard(rdram, ctx, x, secondary_draw_facing)) {
        return;
    }
    if ((any(meter_bits(rdram, x.t), 0x04) && decided(rdram, ctx, func_800FC7A8)) ||
        decided(rdram, ctx, func_80103B50)) {
        return;
    }
    const s32 level = trait(rdram, trait_26);
    const bool stance = stance_held(rdram, x.a) && (level == 2 || level == 3);
    if (by_range(
            rdram, ctx, x, stance,
            {secondary_close, false, secondary_scale_hit, secondary_scale, secondary_draw_close, secondary_draw_far})) {
        return;
    }
    if (skill_test(rdram, ctx, x.c) && far_by_class(rdram, ctx, x, false, 450)) {
        return;
    }
    // The second chance is a fixed 300 here, where the primary decision uses a value taken from
    // the skill.
    if (chance(rdram, ctx, s16_entry(rdram, secondary_t51c, trait(rdram, trait_25))) && chance(rdram, ctx, 300)) {
        set_handler(rdram, ctx, 8);
    } else {
        draw_from(rdram, ctx, secondary_draw_far);
    }
}
