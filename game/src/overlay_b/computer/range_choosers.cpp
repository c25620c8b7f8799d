// The choosers a decision hands its last choice to by the target's class:
// bands of the distance to the target, chances from the profile's tables,
// and a handler set or drawn from a weighted table; and the two far-range
// choosers of the main decisions.
#include "game/functions.hpp"
#include "game/overlay_b/computer/decision_choosers.hpp"
#include "game/overlay_b/match_state.hpp"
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

// The skill with the own meter estimate, scaled by the level's factor and a
// table factor, truncated.
GUEST_INLINE s32 scaled_skill(const u8* rdram, u32 c, u32 factor, u32 level_factor, float scale) {
    // The sum is cut to 16 bits before it is scaled, so a total above 32767 would wrap to a
    // negative value.
    const auto s = static_cast<s16>(field(rdram, c, rec::skill) + field(rdram, c, rec::own_meter_estimate));
    // A nonzero level selects the level's factor instead of the plain one; the two are
    // alternatives and never multiply together.
    const double f = read_f64(rdram, field(rdram, c, rec::level) != 0 ? level_factor : factor);
    // The product stays in double until the single truncation at the end. Truncating between the
    // factors could give a smaller result, for instance 3 * 0.5 * 2.0 is 3, but 2 if cut after the
    // first product.
    return trunc_w(f * static_cast<double>(s) * static_cast<double>(scale));
}
GUEST_INLINE s32 times(s32 value, float scale) {
    // This overload multiplies in single precision, while the one taking a factor's address works
    // in double. The two can truncate to different integers near a whole number, so they are not
    // interchangeable.
    return trunc_w_s(static_cast<float>(value) * scale);
}
GUEST_INLINE s32 times(const u8* rdram, s32 value, u32 factor) {
    return trunc_w(static_cast<double>(value) * read_f64(rdram, factor));
}
GUEST_INLINE bool has_trait(const u8* rdram, u32 a) {
    return any(profile_word(rdram, a, profile::profile_bits), trait_flag);
}
GUEST_INLINE s32 halved(s32 v, bool halve) {
    return halve ? quot_s32(v, 2) : v;
}

// The far-range tail of the secondary chooser: handler 25, 32 or a draw.
void secondary_far(u8* rdram, guest_context* ctx, s32 t, bool halve) {
    // Halving applies to this first chance alone; the odds for handler 32 below are used in full.
    // The second chance is tried only after the first fails, so a halved first chance also makes
    // handler 32 or the draw more frequent.
    if (chance(rdram, ctx, halved(s16_entry(rdram, far_t880, t), halve))) {
        set_handler(rdram, ctx, 25);
    } else if (chance(rdram, ctx, s16_entry(rdram, far_t894, t))) {
        set_handler(rdram, ctx, 32);
    } else {
        draw_from(rdram, ctx, draw_d860);
    }
}

// The chooser of classes 14 and 25 from its third step on.
void classes_14_25_rest(u8* rdram, guest_context* ctx, const Scene& x) {
    const float d = distance(rdram, x.c);
    const u8 own = byte_of(rdram, x.a, actor::meter_flags);
    const bool target_marked = any(byte_of(rdram, x.t, actor::frame_marks), 0x08);
    const s32 b = trait(rdram, trait_25);
    // This case comes before the class test, so it also takes targets of class 25. Its outcomes
    // are handler 31 or a draw, and it never reaches the bands further down.
    if (any(byte_of(rdram, x.a, actor::stance_flags), 0x01) && trait(rdram, trait_26) == 3) {
        if (above(rdram, d, band_258)) {
            skill_test(rdram, ctx, x.c) ? draw_from(rdram, ctx, draw_d7ec) : set_handler(rdram, ctx, 31);
        } else {
            // A distance from band_260 up to and including band_258 gets handler 31 without a
            // skill test or a draw, since both comparisons fail there.
            below(rdram, d, band_260) ? draw_from(rdram, ctx, draw_d7d4) : set_handler(rdram, ctx, 31);
        }
        return;
    }
    // Class 25 ends here on one chance from the trait_25 entry. The steps below therefore run for
    // the other class that the caller serves.
    if (target_class(rdram, x.c) == 25) {
        chance(rdram, ctx, s16_entry(rdram, far_t81c, b)) ? set_handler(rdram, ctx, 31)
                                                          : draw_from(rdram, ctx, draw_d7ec);
        return;
    }
    if (any(own, 0x04) && !target_marked) {
        // The bands are tried in this order because each later test relies on the earlier one
        // having failed: handler 40 needs a distance above band_270 that is not above band_268.
        if (above(rdram, d, band_268)) {
            set_handler(rdram, ctx, 32);
        } else if (above(rdram, d, band_270)) {
            set_handler(rdram, ctx, 40);
        } else if (!any(profile_word(rdram, x.a, profile::action_presence_bits), 0x0600) && chance(rdram, ctx, 300)) {
            // Handler 86 needs both presence bits of 0x0600 clear as well as the chance. One set
            // bit is enough to skip the chance and go on to the trait choice.
            set_handler(rdram, ctx, 86);
        } else {
            has_trait(rdram, x.a) ? draw_from(rdram, ctx, draw_d7d4) : set_handler(rdram, ctx, 2);
        }
        return;
    }
    // The two estimates are checked before the chance is taken: 91 and 39 qualify, while 90 or a
    // gauge of 40 does not. When the chance fails, control goes on to the distance band below
    // instead of ending.
    if (field(rdram, x.c, rec::target_state_estimate) >= 91 && field(rdram, x.c, rec::target_gauge_estimate) < 40 &&
        chance(rdram, ctx, s16_entry(rdram, far_t834, trait(rdram, trait_27)))) {
        set_handler(rdram, ctx, 41);
        return;
    }
    if (above(rdram, d, band_278)) {
        draw_from(rdram, ctx, skill_test(rdram, ctx, x.c) ? draw_d7ec : draw_d7f8);
        return;
    }
    // The comparison is strict, so an estimate equal to the table entry does not count as ahead.
    const bool ahead = field(rdram, x.c, rec::target_state_estimate) > s16_entry(rdram, far_t810, b);
    if (target_marked) {
        ahead ? set_handler(rdram, ctx, 7) : draw_from(rdram, ctx, draw_d7d4);
        return;
    }
    // The trait replaces the table entry with 1000 but does not skip the call. One chance is taken
    // here for both branches below, and its result means handler 7 over 2 when ahead, or one draw
    // table over the other when not.
    const s32 odds = has_trait(rdram, x.a) ? 1000 : s16_entry(rdram, far_t828, trait(rdram, trait_22));
    const bool passed = chance(rdram, ctx, odds);
    if (ahead) {
        set_handler(rdram, ctx, passed ? 7 : 2);
    } else {
        draw_from(rdram, ctx, passed ? draw_d7d4 : draw_d7e0);
    }
}

// The run-in choice of the chooser of classes 14 and 25 with the driver's
// byte set; false when it hands on to the third step.
bool classes_14_25_driven(u8* rdram, guest_context* ctx, const Scene& x, u16 w) {
    const float d = distance(rdram, x.c);
    const bool unmetered = !any(byte_of(rdram, x.a, actor::meter_flags), 0x04);
    // Without bit 0x1000 the bands alone choose the handler, and the target's marks and the finer
    // bits of w are not looked at. Bit 0x0008 hands on to the third step only while the actor's
    // meter bit 0x04 is clear.
    if (!any(w, 0x1000)) {
        if (any(w, 0x0008) && unmetered) {
            return false;
        }
        set_handler(rdram, ctx, above(rdram, d, band_248) ? 32 : above(rdram, d, band_250) ? 40 : 86);
        return true;
    }
    if (any(byte_of(rdram, x.t, actor::frame_marks), 0x08) || (any(w, 0x0008) && unmetered)) {
        return false;
    }
    // Bit 0x0400 is tested ahead of 0x0100 and wins when both are set: w = 0x1500 gives handler 43
    // at every distance. With neither bit, as in w = 0x1000, the third step decides.
    if (any(w, 0x0400)) {
        set_handler(rdram, ctx, 43);
        return true;
    }
    if (!any(w, 0x0100)) {
        return false;
    }
    if (above(rdram, d, band_238)) {
        set_handler(rdram, ctx, 32);
    } else if (above(rdram, d, band_240)) {
        // Two truth values are compared here, not two masks: the bits agree when both are set or
        // both are clear. At close range w = 0x3110 gives handler 2 if the target's motion bit
        // 0x0001 is set, and handler 88 if it is clear.
        set_handler(rdram, ctx, 40);
    } else if (any(w, 0x0010) == any(read_u16(rdram, x.t + actor::motion_flags), 0x0001)) {
        set_handler(rdram, ctx, any(w, 0x2000) ? 2 : 1);
    } else {
        set_handler(rdram, ctx, 88);
    }
    return true;
}

// The pair rule of the far-range chooser: true when it decided (also
// without a handler).
bool far_pair_rule(u8* rdram, guest_context* ctx, const Scene& x, s32 odds) {
    if (read_s16(rdram, game::match_rules::match_clock) <= 0 || !any(mode_options(rdram), 0x0200) ||
        any(play_options(rdram), 0x0040)) {
        return false;
    }
    // Flipping the lowest bit of the index gives the target's partner, so 0 pairs with 1 and 2
    // with 3. The quadrant test uses bit 2 inverted: a target at index 1 needs quadrant 2, and one
    // at index 3 needs quadrant 0.
    const s32 ti = index_of(rdram, x.t);
    if (!any(control_flags(rdram, x.c), 0x0010) || !any(flags_of(rdram, actor_at(ti ^ 1)), 0x0010) ||
        !any(role_of(rdram, x.a), 0x08) || !any(role_of(rdram, x.t), 0x08) ||
        field(rdram, x.c, rec::target_quadrant) != ((ti & 2) ^ 2) || !skill_test(rdram, ctx, x.c)) {
        return false;
    }
    // Past this point the rule has decided whatever the chance gives. With odds of 100 the first
    // chance is taken at 550; if it fails, no handler is set, yet true is returned so that the
    // caller tries nothing else.
    if (chance(rdram, ctx, odds + 450)) {
        set_handler(rdram, ctx, chance(rdram, ctx, 750) ? 8 : 32);
    }
    return true;
}

} // namespace

// The chooser of class 10 by three bands and the target's state.
void func_80102838(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    const s16 h = s16_entry(rdram, class10_h, trait(rdram, trait_24));
    const float f = f32_entry(rdram, class10_f, trait(rdram, trait_25));
    // The scaled odds t serve the far and middle bands. The close band works from the unscaled h
    // instead.
    const s32 t = times(h, f);
    const float d = distance(rdram, x.c);
    if (above(rdram, d, class10_far)) {
        draw_from(rdram, ctx, chance(rdram, ctx, t) ? draw_10_far_won : draw_10_far);
    } else if (above(rdram, d, class10_mid)) {
        // Inside class10_mid the function acts only on a target in state 83; for other states it
        // returns with the handler as it was.
        draw_from(rdram, ctx, chance(rdram, ctx, t) ? draw_10_mid_won : draw_10_mid);
    } else if (state_of(rdram, x.t) == 83) {
        // The factor f is already part of u, so the raw h goes into the product. Passing t there
        // would apply f twice.
        const s32 u = scaled_skill(rdram, x.c, class10_factor, class10_factor_level, f);
        draw_from(rdram, ctx, chance(rdram, ctx, product(u, h)) ? draw_10_close_won : draw_10_close);
    }
}

// The chooser of class 6, and of a target in state 7 at any class.
void func_801029DC(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    const s32 p = trait(rdram, trait_23);
    const s16 t0 = s16_entry(rdram, class6_t0, p);
    const s16 t1 = s16_entry(rdram, class6_t1, p);
    const float g = f32_entry(rdram, class6_g, trait(rdram, trait_25));
    const s16 target_state = state_of(rdram, x.t);
    // State 7 is settled first, before distance and gauge are considered, because this chooser
    // also receives such targets from other classes. A gauge estimate of 99 takes the weak factor
    // and 100 the strong one.
    if (target_state == 7) {
        const u32 strength =
            field(rdram, x.c, rec::target_gauge_estimate) < 100 ? class6_state7_weak : class6_state7_strong;
        set_handler(rdram, ctx, chance(rdram, ctx, times(rdram, t0, strength)) ? 39 : 38);
        return;
    }
    if (above(rdram, distance(rdram, x.c), class6_far)) {
        const s16 h = has_trait(rdram, x.a) ? t0 : t1;
        draw_from(rdram, ctx, chance(rdram, ctx, times(h, g)) ? draw_6_far_won : draw_6_far);
        return;
    }
    // The lead must be at least 101: estimates of 180 and 79 qualify, 180 and 80 do not. A failed
    // chance here goes on to the skill odds below.
    if (field(rdram, x.c, rec::own_gauge_estimate) - field(rdram, x.c, rec::target_gauge_estimate) >= 101 &&
        chance(rdram, ctx, 600)) {
        set_handler(rdram, ctx, 24);
        return;
    }
    // These odds decide whether to act at all, and the target's state may rescale them by one of
    // three factors. The value is cut to 16 bits before that second scaling, so the cast is part
    // of the result.
    s32 e = scaled_skill(rdram, x.c, class6_factor, class6_factor_level, g);
    if (target_state == 38) {
        e = times(rdram, static_cast<s16>(e), class6_state38);
    } else if (target_state == 35) {
        e = times(rdram, static_cast<s16>(e), class6_state35);
    } else if (target_state == 39) {
        e = times(rdram, static_cast<s16>(e), class6_state39);
    }
    if (!chance(rdram, ctx, e)) {
        // A failed chance leaves the current handler in place; this path sets none.
        return;
    }
    // The actor's trait or the target's stance bit selects the t0 odds. This is a second chance,
    // separate from the one above, and it only decides between handlers 39 and 38.
    const bool own_row = has_trait(rdram, x.a) || any(byte_of(rdram, x.t, actor::stance_flags), 0x01);
    set_handler(rdram, ctx, chance(rdram, ctx, own_row ? t0 : t1) ? 39 : 38);
}

// The chooser of classes 11, 26 and 27.
void func_80102D78(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    const float d = distance(rdram, x.c);
    if (above(rdram, d, class11_far)) {
        set_handler(rdram, ctx, skill_test(rdram, ctx, x.c) ? 8 : 40);
    } else if (below(rdram, d, class11_near)) {
        // The table entry is multiplied by ten to become odds, so an entry of 30 is used as 300.
        const s32 odds = product(10, s16_entry(rdram, class11_c, trait(rdram, trait_22)));
        draw_from(rdram, ctx, chance(rdram, ctx, odds) ? draw_11_won : draw_11);
    } else {
        set_handler(rdram, ctx, 40);
    }
}

// The chooser of class 12.
void func_80102E54(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    const float d = distance(rdram, x.c);
    // The skill is tested before the distance, so a failure gives handler 40 in every band. Beyond
    // class12_far a second test follows, and handler 8 needs both to pass.
    if (!skill_test(rdram, ctx, x.c)) {
        set_handler(rdram, ctx, 40);
    } else if (above(rdram, d, class12_far)) {
        set_handler(rdram, ctx, skill_test(rdram, ctx, x.c) ? 8 : 40);
    } else if (above(rdram, d, class12_mid)) {
        set_handler(rdram, ctx, 40);
    } else {
        const s32 odds = product(10, s16_entry(rdram, class12_c, trait(rdram, trait_22)));
        draw_from(rdram, ctx, chance(rdram, ctx, odds) ? draw_12_won : draw_12);
    }
}

// The chooser of class 15: nothing without the skill.
void func_80102F50(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    const bool passed = skill_test(rdram, ctx, x.c);
    if (!passed) {
        return;
    }
    const bool own = has_trait(rdram, x.a);
    if (above(rdram, distance(rdram, x.c), class15_far)) {
        draw_from(rdram, ctx, own ? draw_15_far_trait : draw_15_far);
    } else if (own) {
        set_handler(rdram, ctx, 37);
    } else {
        draw_from(rdram, ctx, draw_15_close);
    }
}

// The chooser of classes 14 and 25; it always changes the handler.
void func_8010301C(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    // This must precede the driven choice, which would otherwise pick its own handler. A class 25
    // target with the same meter bit set continues below.
    if (target_class(rdram, x.c) == 14 && any(byte_of(rdram, x.a, actor::meter_flags), 0x02)) {
        set_handler(rdram, ctx, 42);
        return;
    }
    const u16 w = read_u16(rdram, x.c + rec::class_value);
    const s8 driven = read_s8(rdram, cc::move_choice_flag(static_cast<u32>(index_of(rdram, x.a))));
    // The driven choice may decline by returning false without setting a handler, and the ordinary
    // steps then run as if the byte were zero.
    if (driven != 0 && classes_14_25_driven(rdram, ctx, x, w)) {
        return;
    }
    classes_14_25_rest(rdram, ctx, x);
}

// The gate of class 30: handler 58 by the target's posture; v0 = 1 when chosen.
void func_80103568(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    const u16 f = flags_of(rdram, x.t);
    const u32 moves = profile_word(rdram, x.a, profile::action_feature_bits);
    u32 result = 0;
    // When the first posture bit is set but the profile lacks move bit 0x100000, control still
    // reaches the second posture test. The mode and play options block only that second route.
    if (any(f, 0x0008) && any(moves, 0x100000)) {
        result = set_handler(rdram, ctx, 58);
    } else if (!any(f, 0x0020) || (any(mode_options(rdram), 0x0400) && any(play_options(rdram), 0x0004 | 0x0400))) {
        result = 0;
    } else if (any(moves, 0x200000)) {
        result = set_handler(rdram, ctx, 58);
    }
    set_reg(ctx, v0, result);
}

// The chooser of classes 17 and 22 by the pair's postures.
void func_8010361C(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    if (!skill_test(rdram, ctx, x.c)) {
        set_handler(rdram, ctx, 47);
        return;
    }
    if (above(rdram, distance(rdram, x.c), class17_far)) {
        set_handler(rdram, ctx, chance(rdram, ctx, s16_entry(rdram, class17_g, trait(rdram, trait_27))) ? 41 : 47);
        return;
    }
    const u16 h = flags_of(rdram, x.a);
    // The target's quarter picks one of the four-byte distances in the control record, so quarter
    // 2 reads 8 bytes past the start. From here on f, not the pair's distance, is what the bands
    // measure.
    const s16 k = read_s16(rdram, x.t + actor::target_quarter);
    const float f = read_f32(rdram, x.c + rec::corner_distances + 4 * widened(k));
    if (!any(h, 0x0008)) {
        // With bit 0x0008 clear, 0x0010 is tested before 0x0020 and wins when both are set.
        if (any(h, 0x0010)) {
            set_handler(rdram, ctx, 48);
        } else if (!any(h, 0x0020)) {
            set_handler(rdram, ctx, 47);
        } else {
            set_handler(rdram, ctx, below(rdram, f, class17_far) ? 78 : 47);
        }
        return;
    }
    // The whole byte is compared, not its separate bits: 1, 2 and 8 match, but a combination such
    // as 3 does not and leads to handler 78.
    const u8 block = byte_of(rdram, x.t, actor::mark_block_bits);
    if (state_of(rdram, x.t) != 10 || (block != 1 && block != 2 && block != 8)) {
        set_handler(rdram, ctx, 78);
    } else if (has_trait(rdram, x.a)) {
        set_handler(rdram, ctx, skill_test(rdram, ctx, x.c) ? 37 : 78);
    } else if (below(rdram, f, class17_near)) {
        set_handler(rdram, ctx, 49);
    } else if (read_s16(rdram, x.t + actor::sub_step) == 3) {
        set_handler(rdram, ctx, 50);
    } else {
        set_handler(rdram, ctx, chance(rdram, ctx, 500) ? 78 : 39);
    }
}

// The far-range choice of the primary decision; v0 = 1 when decided (a
// handler, a draw, a special list, or the pair rule's chance).
void func_801037DC(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    const float d = distance(rdram, x.c);
    // A distance equal to band_290 is also refused, with v0 = 0 and the handler untouched.
    if (!above(rdram, d, band_290)) {
        set_reg(ctx, v0, 0);
        return;
    }
    const s32 n = profile_byte(rdram, x.a, profile::rank);
    // Three neighbouring ranks share one entry: ranks 6, 7 and 8 all read entry 2.
    const s16 t = s16_entry(rdram, far_t858, quot_s32(n, 3));
    const s16 v = target_class(rdram, x.c);
    if (v == 8 || v == 9 || v == 13 || any(byte_of(rdram, x.a, actor::meter_flags), 0x02)) {
        set_handler(rdram, ctx, chance(rdram, ctx, t) ? 32 : 40);
    } else if (!far_pair_rule(rdram, ctx, x, t) && !decided(rdram, ctx, func_801041D0)) {
        // This point is reached only after both the pair rule and func_801041D0 have declined. If
        // either decides, nothing further is set here.
        if (any(byte_of(rdram, x.t, actor::meter_flags), 0x04)) {
            // The odds for handler 32 are a fifth of the rank's entry, so 400 becomes 80; a
            // failure falls through to the draw.
            set_handler(rdram, ctx, 33);
        } else if (above(rdram, d, band_298) && chance(rdram, ctx, quot_s32(t, 5))) {
            set_handler(rdram, ctx, 32);
        } else {
            draw_from(rdram, ctx, draw_d844);
        }
    }
    // The result is 1 even when the pair rule decided without a handler, so it does not prove that
    // the handler changed.
    set_reg(ctx, v0, 1);
}

// The far-range chooser of the secondary decision; v0 = 1 when it chose.
void func_80103B50(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    if (!skill_test(rdram, ctx, x.c)) {
        set_reg(ctx, v0, 0);
        return;
    }
    // Standing on the same side has two effects: it selects the other distance band here, and it
    // halves several of the odds below.
    const bool same_side = field(rdram, x.c, rec::own_side) == field(rdram, x.c, rec::target_side);
    if (!above(rdram, distance(rdram, x.c), same_side ? band_2a8 : band_2a0)) {
        set_reg(ctx, v0, 0);
        return;
    }
    const s32 t = trait(rdram, trait_26);
    // With this stance bit set, handlers 95 and 30 are passed over and only the tail's choices
    // remain.
    if (any(byte_of(rdram, x.a, actor::stance_flags), 0x01)) {
        secondary_far(rdram, ctx, t, same_side);
        set_reg(ctx, v0, 1);
        return;
    }
    const s32 q = profile_byte(rdram, x.a, profile::object_pickup);
    // The entry is scaled and truncated first, then halved: an entry of 500 with a factor of 0.5
    // gives 250, or 125 on the same side.
    const s32 rush = times(s16_entry(rdram, far_t874, t), f32_entry(rdram, far_f8a0, q));
    if (chance(rdram, ctx, halved(rush, same_side))) {
        set_handler(rdram, ctx, 95);
    } else if (chance(rdram, ctx, halved(s16_entry(rdram, far_t88c, trait(rdram, trait_27)), same_side))) {
        set_handler(rdram, ctx, 30);
    } else {
        secondary_far(rdram, ctx, t, same_side);
    }
    set_reg(ctx, v0, 1);
}
