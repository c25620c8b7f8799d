// The helpers every control decision runs first: the partner gate and the
// partner response with the linked actor's busy test, the third-actor gate,
// the timed gate, the two confirm checks that weigh the actors around, and
// the confirm press itself.
#include "game/functions.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/decision_helpers.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"

#include "../angle_rules.hpp"
#include "../control_switch.hpp"
#include "../decision_terms.hpp"
#include "../overlay_terms.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::decision_helpers;
using namespace game::decision_terms;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;
namespace control = game::control;
namespace geo = game::plane_geometry;
namespace setup = game::overlay_b_setup_words;
namespace ar = game::action_records;
using game::overlay_terms::floor_distance;

namespace {

// mode_options
constexpr u32 team_rules = 0x0100;
// The bits of mode_options and play_options are separate sets: 0x0100 and 0x0400 occur in both, so
// a mask must be tested against its own word.
constexpr u32 pair_rules = 0x0200;
constexpr u32 many_rules = 0x0400;
constexpr u32 group_rules = 0x10000;
// play_options
constexpr u32 pairs_held_back = 0x0040;
constexpr u32 team_play = 0x0100;
constexpr u32 many_play = 0x0400;
// actor_flags
constexpr u8 role_lead = 0x01;
// Also used as the mask for aux_flags, where the same bit is a separate condition: a qualifying
// actor needs it in both bytes.
constexpr u8 role_team = 0x02;
constexpr u8 takes_part = 0x08;
// control_flags
constexpr u16 flag_0010 = 0x0010;
constexpr u16 flag_0020 = 0x0020;
constexpr u16 flag_1000 = 0x1000;
// The target situations that count as close.
constexpr s16 close_classes[] = {8, 9, 13};

// assumed: with fewer than three actors present the missing third actor's
// value counts as above 63, so the third-actor gate depends on the target alone.
constexpr s16 missing_third_value = 64;

GUEST_INLINE bool in_plane_states(s16 s) {
    return s == 139 || s == 141;
}
// Goes by the target_class stored in the control record, not by the target's present state.
GUEST_INLINE bool close_class(const u8* rdram, u32 c) {
    const s16 seen = read_s16(rdram, c + rec::target_class);
    for (const s16 k : close_classes) {
        if (seen == k) {
            return true;
        }
    }
    return false;
}
// Actor x has turned its back on the current actor a.
GUEST_INLINE bool faces_away(u8* rdram, guest_context* ctx, u32 a, u32 x) {
    return call(rdram, ctx, func_8010B0C8, {a, x}) == 0;
}
GUEST_INLINE bool qualifying(const u8* rdram, u32 x, s32 current) {
    return index_of(rdram, x) != current && present(rdram, x) && any(role_of(rdram, x), role_team) &&
           any(read_u8(rdram, x + actor::aux_flags), role_team);
}
GUEST_INLINE bool qualifying_exists(const u8* rdram, s32 current) {
    for (u32 k = 0; k < actor::count; k++) {
        if (qualifying(rdram, actor::at(k), current)) {
            return true;
        }
    }
    return false;
}
// Bit 1 of an index against bit 1 of a floor side.
GUEST_INLINE bool off_own_half(const u8* rdram, u32 x) {
    // Indices 0 and 1 belong with quarters 0 and 1, indices 2 and 3 with quarters 2 and 3. Index 1
    // at quarter 2 gives 3, whose bit 1 is set, so it is off its half; index 2 at quarter 3 gives
    // 1 and is not.
    return ((index_of(rdram, x) ^ read_s16(rdram, x + actor::direction_quarter)) & 2) != 0;
}

// Works from the actor's hold_flags, passed as engaged. Bit 0x01 takes precedence over 0x02, and
// the target's contact_block_bits are tested crosswise: with 0x01 held a set target bit 0x02 leads
// to a press, with only 0x02 held a clear target bit 0x01 does. The remaining cases choose a
// handler by distance, or return 0.
u32 joint_response(u8* rdram, guest_context* ctx, const Scene& x, u8 engaged) {
    if (!any(engaged, 0x03)) {
        return 0;
    }
    const u8 target_bits = read_u8(rdram, x.t + actor::contact_block_bits);
    const float to_target = read_f32(rdram, x.c + rec::target_floor_distance);
    if (any(engaged, 0x01)) {
        if (state_of(rdram, x.linked) == 138 || state_of(rdram, x.linked) == 140) {
            return 0;
        }
        if (any(target_bits, 0x02)) {
            return press(rdram, ctx);
        }
        if (!any(read_u16(rdram, x.c + rec::control_flags), flag_0010 | flag_1000)) {
            return 0;
        }
        return set_handler(rdram, ctx, above(rdram, to_target, joint_far) ? 8 : 3);
    }
    if (!any(target_bits, 0x01)) {
        return press(rdram, ctx);
    }
    if (!above(rdram, to_target, joint_near)) {
        return set_handler(rdram, ctx, 3);
    }
    // Flipping bit 0 pairs index 0 with 1 and 2 with 3, so this is the other member of the
    // target's pair.
    const u32 partner = actor_at(index_of(rdram, x.t) ^ 1);
    const Frame record(ctx, geo::offset_record_size);
    call(rdram, ctx, func_8013A1A8, {cc::actor_point, partner + actor::base_position, record.address()});
    // The distance comes back in a float register and has to be taken before the next call, which
    // may overwrite it. The angle of the same offset is in the frame record.
    const float d = reg_f32(ctx, 0);
    const u32 direction = read_u32(rdram, record.address(geo::offset_angle));
    const auto turn =
        static_cast<s32>(call(rdram, ctx, func_80139F9C, {direction, read_u32(rdram, x.c + rec::target_angle)}));
    // Handler 3 needs the target's partner both near and in nearly the same direction as the
    // target; if either fails, handler 60 is chosen.
    const bool ahead = below(rdram, d, joint_partner_near) && game::angles::magnitude(turn) < 512;
    return set_handler(rdram, ctx, ahead ? 3 : 60);
}

// The crossing check of the partner response: both sides of a pair off
// their own halves.
bool crossing(u8* rdram, guest_context* ctx, const Scene& x) {
    // The current actor must have func_8014416C answer zero, a linked actor that func_80100E54
    // calls busy, flag 0x0010, and a place off its own half. The calls stop at the first condition
    // that fails.
    const u32 current = static_cast<u32>(index_of(rdram, x.a));
    if ((call(rdram, ctx, func_8014416C, {current}) & 0xFF) != 0 || (call(rdram, ctx, func_80100E54) & 0xFF) == 0 ||
        !any(flags_of(rdram, x.a), 0x0010) || !off_own_half(rdram, x.a)) {
        return false;
    }
    // The other side is judged by the target itself, or by its partner when the target takes part.
    // A target 2 that takes part gives m = 3, and at quarter 1 that actor is off its half, as 3 ^
    // 1 = 2.
    s32 m = index_of(rdram, x.t);
    if (any(role_of(rdram, x.t), takes_part)) {
        m ^= 1;
    }
    const u32 other = actor_at(m);
    return any(flags_of(rdram, other), 0x0010) && ((m ^ read_s16(rdram, other + actor::direction_quarter)) & 2) != 0;
}

// The weighted scan of the confirm check: the first actor around that
// gives a chance.
s32 scan_weight(u8* rdram, guest_context* ctx, const Scene& x) {
    const s32 current = index_of(rdram, x.a);
    const s32 target = index_of(rdram, x.t);
    const bool many = any(mode_options(rdram), many_rules) && any(play_options(rdram), many_play);
    s32 weight = 0;
    // The loop ends at the first nonzero weight, so with several candidates the lowest slot
    // decides, not the nearest or the heaviest.
    for (u32 k = 0; k < actor::count && weight == 0; k++) {
        const u32 y = actor::at(k);
        const s32 i = index_of(rdram, y);
        if (!present(rdram, y) || i == current || i == target ||
            any(read_u8(rdram, y + actor::contact_options), 0x03)) {
            continue;
        }
        const float d = floor_distance(rdram, ctx, x.a + actor::base_position, y + actor::base_position);
        if (state_of(rdram, y) != 169 && !any(read_u8(rdram, y + actor::aux_flags), 0x01) &&
            below(rdram, d, scan_near)) {
            if (faces_away(rdram, ctx, x.a, y)) {
                weight = 1000;
            } else {
                weight = read_s8(rdram, y + actor::linked_index) == current ? 800 : 400;
            }
            // A close target halves the weight: 1000, 800 and 400 become 500, 400 and 200.
            if (close_class(rdram, x.c)) {
                weight /= 2;
            }
        }
        // This rule stands apart from the one above: it also covers actors in state 169 or with
        // aux bit 0x01, and it replaces a halved weight with the full 1000.
        if (below(rdram, d, scan_close) && many && any(flags_of(rdram, x.a), 0x0008) &&
            any(flags_of(rdram, y), 0x0010)) {
            weight = 1000;
        }
    }
    return weight;
}

// The tests run from the broadest to the narrowest. An actor that takes part presses against a
// target that doesn't, unless that target has flag 0x0008. A lead presses when its partner
// qualifies, isn't the actor it is linked to, and its own hold bits are clear. What is left is a
// team actor facing a target that takes no part, and it presses only in a close class.
u32 confirm_by_teams(u8* rdram, guest_context* ctx, const Scene& x) {
    const u8 role = role_of(rdram, x.a);
    if (any(role, takes_part) && !any(role_of(rdram, x.t), takes_part) && !any(flags_of(rdram, x.t), 0x0008)) {
        return press(rdram, ctx);
    }
    const s32 current = index_of(rdram, x.a);
    const u32 partner = actor_at(current ^ 1);
    if (any(role, role_lead) && present(rdram, partner) && any(role_of(rdram, partner), role_team) &&
        any(read_u8(rdram, partner + actor::aux_flags), role_team) &&
        index_of(rdram, partner) != read_s8(rdram, x.a + actor::linked_index) &&
        !any(read_u8(rdram, x.a + actor::hold_flags), 0x03)) {
        return press(rdram, ctx);
    }
    if (!any(role, role_team) || any(role_of(rdram, x.t), takes_part)) {
        return 0;
    }
    return close_class(rdram, x.c) ? press(rdram, ctx) : 0;
}

// A chain in which the first rule that applies gives the answer. The rules on extra_flags and
// plane states come first and hold in every mode that gets here; the later ones need the many or
// group rules, and the weighted chance is the last resort.
u32 confirm_around(u8* rdram, guest_context* ctx, const Scene& x) {
    const s32 current = index_of(rdram, x.a);
    const s32 target = index_of(rdram, x.t);
    const float to_target = read_f32(rdram, x.c + rec::target_distance);
    // With this bit set on the actor itself the loop below is the whole check: a third actor must
    // have the bit too or stand near, else the result is 0 and no later rule is tried.
    if (any(read_u16(rdram, x.a + actor::extra_flags), 0x0001)) {
        for (u32 k = 0; k < actor::count; k++) {
            const u32 y = actor::at(k);
            const s32 i = index_of(rdram, y);
            if (!present(rdram, y) || i == current || i == target) {
                continue;
            }
            if (any(read_u16(rdram, y + actor::extra_flags), 0x0001) ||
                below(rdram, floor_distance(rdram, ctx, cc::actor_point, y + actor::base_position), alone_near)) {
                return press(rdram, ctx);
            }
        }
        return 0;
    }
    // The control flag only selects how far away a target with the extra bit must be before it
    // draws a press.
    const float far = any(read_u16(rdram, x.c + rec::control_flags), flag_1000) ? flagged_far : plain_far;
    if (any(read_u16(rdram, x.t + actor::extra_flags), 0x0001) && to_target > far) {
        return press(rdram, ctx);
    }
    for (u32 k = 0; k < actor::count; k++) {
        const u32 y = actor::at(k);
        if (!present(rdram, y) || !in_plane_states(state_of(rdram, y))) {
            continue;
        }
        const s32 i = index_of(rdram, y);
        // The first present actor in state 139 or 141 settles the check. If it is the current
        // actor, the target or the linked actor there is no press; if it is somebody else there is
        // one. Further actors in these states are not looked at.
        if (i == current || i == target || i == index_of(rdram, x.linked) ||
            i == read_s8(rdram, x.a + actor::linked_index)) {
            return 0;
        }
        return press(rdram, ctx);
    }
    const u32 mode = mode_options(rdram);
    if (!any(mode, many_rules | group_rules)) {
        return 0;
    }
    if (any(mode, many_rules)) {
        if (state_of(rdram, x.t) == 169 || any(read_u8(rdram, x.t + actor::aux_flags), 0x01)) {
            return press(rdram, ctx);
        }
        if (any(play_options(rdram), many_play)) {
            // Must come before the target's flag test below: this control flag ends the check even
            // for a target with 0x0020, and the weighted scan is then skipped as well.
            if (any(read_u16(rdram, x.c + rec::control_flags), flag_0020)) {
                return 0;
            }
            if (any(flags_of(rdram, x.t), 0x0020)) {
                return press(rdram, ctx);
            }
        }
    }
    const s32 weight = scan_weight(rdram, ctx, x);
    // The distance test stands first, so chance is called only for a target beyond scan_far. A
    // scan without a candidate hands it a weight of 0.
    if (above(rdram, to_target, scan_far) && chance(rdram, ctx, weight)) {
        return press(rdram, ctx);
    }
    return 0;
}

// The flag comparisons of the pair confirm check (steps up to the chance step).
enum class Verdict { press, none, chance };

// Compares the flags of the actor, its target and the target's partner p. Press and none are final
// for the caller; chance means that no rule applied and sends it on to the weighted draw.
Verdict pair_flags(u8* rdram, guest_context* ctx, const Scene& x, u32 p) {
    const u16 own = flags_of(rdram, x.a);
    const bool a_part = any(role_of(rdram, x.a), takes_part);
    const bool t_part = any(role_of(rdram, x.t), takes_part);
    const u16 f = flags_of(rdram, x.t);
    const u16 g = flags_of(rdram, p);
    const s16 a_side = read_s16(rdram, x.a + actor::direction_quarter);
    if (any(own, 0x0010) && !a_part) {
        if (t_part && any(f, 0x0008) && any(g, 0x0010) && a_side == read_s16(rdram, p + actor::direction_quarter) &&
            below(rdram, floor_distance(rdram, ctx, x.a + actor::base_position, p + actor::base_position),
                  rear_partner_near)) {
            return Verdict::press;
        }
        if (!t_part && any(f, 0x0010)) {
            // A target near and at the same quarter rules the press out, and this must be settled
            // before func_80144248 is asked, whose zero answer would otherwise give one.
            if (a_side == read_s16(rdram, x.t + actor::direction_quarter) &&
                below(rdram, read_f32(rdram, x.c + rec::target_distance), rear_target_near)) {
                return Verdict::none;
            }
            if ((call(rdram, ctx, func_80144248, {x.a}) & 0xFF) == 0) {
                return Verdict::press;
            }
        }
    }
    // step_6 means that the block for an actor with 0x0008 that takes part is skipped. It is true
    // at once without 0x0008, and becomes true below for an actor that has the flag but doesn't
    // take part.
    bool step_6 = !any(own, 0x0008);
    if (!step_6 && !a_part) {
        if (t_part && any(f, 0x0020) && any(g, 0x0008)) {
            return Verdict::press;
        }
        step_6 = true;
    }
    if (!step_6) {
        // With 0x0020 on the target its partner decides: no press if the partner has 0x0020 too,
        // otherwise a press.
        if (any(f, 0x0020)) {
            return any(g, 0x0020) ? Verdict::none : Verdict::press;
        }
        // A target that takes part without 0x0020 falls through to the last test. So does one that
        // takes no part and has 0x0008 while its partner lacks it.
        if (!t_part) {
            if (any(f, 0x0008)) {
                if (any(g, 0x0008)) {
                    return Verdict::press;
                }
            } else {
                return any(g, 0x0020) ? Verdict::none : Verdict::press;
            }
        }
    }
    // The call stands before the role tests, so with clear hold bits it is made even when the
    // roles then rule the press out. Keep this order if the call's effects matter.
    if (!any(read_u8(rdram, x.a + actor::hold_flags), 0x03) && (call(rdram, ctx, func_80144248, {x.a}) & 0xFF) != 0 &&
        !a_part && t_part) {
        return Verdict::press;
    }
    return Verdict::chance;
}

} // namespace

// v0 = 1 when the rules of pairs or teams leave the current actor free to
// answer its partner's situation.
void func_80100848(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    const u32 mode = mode_options(rdram);
    const u8 role = role_of(rdram, x.a);
    const s32 current = index_of(rdram, x.a);
    u32 result = 0;
    // Pair rules let the actor through at once when pairs are held back or it takes no part.
    // Otherwise the chain goes on to the team rules, and without those the answer is 0.
    if (any(mode, pair_rules) && (any(play_options(rdram), pairs_held_back) || !any(role, takes_part))) {
        result = 1;
    } else if (!any(mode, team_rules)) {
        result = 0;
    } else if (any(role, role_lead) && qualifying_exists(rdram, current)) {
        result = 1;
    } else if (!any(role, role_team)) {
        result = 0;
    } else if (any(read_u8(rdram, x.a + actor::aux_flags), role_team)) {
        // The actor's own aux bit is enough here; without it, a team actor depends on some other
        // actor that qualifies.
        result = 1;
    } else {
        result = qualifying_exists(rdram, current) ? 1 : 0;
    }
    set_reg(ctx, v0, result);
}

// The answer to the partner's situation: a joint move, a crossing of the
// pair, or a hand-over; v0 = 1 when the handler was chosen or a press made.
void func_80100A14(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    const u16 f = flags_of(rdram, x.a);
    const u16 g = flags_of(rdram, x.linked);
    const u8 engaged = read_u8(rdram, x.a + actor::hold_flags);
    const bool team_play_on = any(play_options(rdram), team_play);
    // Matching flags on the actor and its linked actor hand the whole answer to joint_response.
    // Its 0 is final too, and none of the rules below are tried after it.
    if ((any(f, 0x0008) && any(g, 0x0008)) || (team_play_on && any(f, 0x0020) && any(g, 0x0020))) {
        set_reg(ctx, v0, joint_response(rdram, ctx, x, engaged));
        return;
    }
    // Both gauges must be at 64 or more to end the answer here; one below that, such as 63 against
    // 90, lets the rules go on.
    if (read_s16(rdram, x.linked + actor::gauge) >= 64 && read_s16(rdram, x.linked_target + actor::gauge) >= 64) {
        set_reg(ctx, v0, 0);
        return;
    }
    if (any(mode_options(rdram), pair_rules) && !any(play_options(rdram), pairs_held_back) &&
        !any(role_of(rdram, x.a), takes_part) && crossing(rdram, ctx, x)) {
        set_reg(ctx, v0, set_handler(rdram, ctx, 124));
        return;
    }
    u32 result = 0;
    // Wants a nonzero answer from the same test that crossing needs to be zero for this actor, so
    // this step serves the situations crossing turns down on that account.
    if (any(engaged, 0x03) && (call(rdram, ctx, func_8014416C, {static_cast<u32>(index_of(rdram, x.a))}) & 0xFF) != 0) {
        if (any(g, 0x0008)) {
            result = set_handler(rdram, ctx, any(f, 0x0020) ? 26 : 25);
        } else if (any(g, 0x0020) && team_play_on) {
            result = set_handler(rdram, ctx, 27);
        }
    }
    set_reg(ctx, v0, result);
}

// v0 = 1 while the linked actor is busy with an action that may not be cut.
void func_80100E54(u8* rdram, guest_context* ctx) {
    const u32 linked = read_u32(rdram, cc::second_actor);
    const s16 s = state_of(rdram, linked);
    u32 result = 0;
    // State 69 is busy without a further look. The states below are busy only if the action record
    // has one of the bits 0x0600, and state 73 only in sub-step 5.
    if (s == 69) {
        result = 1;
    } else if ((s == 73 && read_s16(rdram, linked + actor::sub_step) == 5) || s == 88 || s == 104 || s == 106) {
        const auto i = static_cast<u32>(index_of(rdram, linked));
        const auto slot = static_cast<u32>(static_cast<s32>(read_s16(rdram, linked + actor::action_slot)));
        // Each actor has a block of 0x4480 bytes, which holds 548 records of 32 bytes. Actor 2
        // with slot 3 lies at 0x8900 + 0x60 = 0x8960 past the start.
        const u32 record = ar::action_records + 0x4480 * i + 32 * slot;
        result = any(read_u32(rdram, record + ar::action_bits), 0x0600) ? 1 : 0;
    }
    set_reg(ctx, v0, result);
}

// The choice in a match of three or four: press, or handlers 3, 25, 26, 27
// or 60 by the target's and a third actor's state; v0 = 1 when decided.
void func_80100EFC(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    const u8 target_bits = read_u8(rdram, x.t + actor::contact_block_bits);
    if (!any(target_bits, 0x03)) {
        set_reg(ctx, v0, 0);
        return;
    }
    const s32 current = index_of(rdram, x.a);
    const s32 target = index_of(rdram, x.t);
    // The first present actor that is neither the current one nor the target supplies this value,
    // and later ones are ignored.
    s16 third_value = missing_third_value;
    for (u32 k = 0; k < actor::count; k++) {
        const u32 y = actor::at(k);
        if (present(rdram, y) && index_of(rdram, y) != current && index_of(rdram, y) != target) {
            third_value = read_s16(rdram, y + actor::gauge);
            break;
        }
    }
    // One low gauge is enough to go on: a target at 80 with a third actor at 63 passes, while 80
    // and 64 end the choice.
    if (read_s16(rdram, x.t + actor::gauge) > 63 && third_value > 63) {
        set_reg(ctx, v0, 0);
        return;
    }
    const u16 flags = read_u16(rdram, x.c + rec::control_flags);
    const bool team_play_on = any(play_options(rdram), team_play);
    u32 result = 0;
    if (any(flags, flag_0010) || (any(flags, flag_1000) && team_play_on)) {
        if (any(target_bits, 0x02)) {
            result = in_plane_states(state_of(rdram, x.t)) ? 0 : press(rdram, ctx);
        } else {
            // The limit is stored as a double, so the distance is widened for the comparison. A
            // distance equal to the limit isn't near and leads to handler 60.
            const bool near =
                read_f64(rdram, third_near) > static_cast<double>(read_f32(rdram, x.c + rec::target_floor_distance));
            result = set_handler(rdram, ctx, near ? 3 : 60);
        }
    } else {
        const u16 h = flags_of(rdram, x.t);
        if (any(h, 0x0008)) {
            result = set_handler(rdram, ctx, any(flags_of(rdram, x.a), 0x0020) ? 26 : 25);
        } else if (any(h, 0x0020) && team_play_on) {
            result = set_handler(rdram, ctx, 27);
        }
    }
    set_reg(ctx, v0, result);
}

// The timed gate: the longer the current actor holds out, or the nearer the
// match's countdown comes, the likelier handler 25 or 26; v0 = 1 when chosen.
void func_80101118(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    // Only an actor that takes part, has flag 0x0020 and lacks the extra bit gets past this; the
    // trait then picks its row in the tables below.
    if (!any(role_of(rdram, x.a), takes_part) || !any(flags_of(rdram, x.a), 0x0020) ||
        any(read_u16(rdram, x.a + actor::extra_flags), 0x0001)) {
        set_reg(ctx, v0, 0);
        return;
    }
    const auto trait = static_cast<u32>(static_cast<s32>(read_s8(rdram, cc::trait_26)));
    const s8 kind = read_s8(rdram, setup::match_style);
    u32 result = 0;
    if (kind == 0) {
        if (any(read_u16(rdram, x.c + rec::control_flags), flag_1000) &&
            any(read_u8(rdram, x.a + actor::meter_flags), 0x04)) {
            set_reg(ctx, v0, 0);
            return;
        }
        const u32 table = any(play_options(rdram), team_play) ? time_thresholds_b : time_thresholds;
        const u32 threshold = table + time_threshold_size * trait;
        const u32 timer = cc::condition_timer(static_cast<u32>(index_of(rdram, x.a)));
        // Both times are two signed bytes, the first worth 60 of the second. A timer of 2, 5
        // against a threshold of 1, 55 gives 60 - 50 = 10.
        const s32 behind = (read_s8(rdram, timer) - read_s8(rdram, threshold)) * 60 +
                           (read_s8(rdram, timer + 1) - read_s8(rdram, threshold + 1));
        // The weight grows by 50 per unit: 50 at -9, 500 at 0 and 1000 at 10. At -10 it would be
        // 0, which is why the test stops at -9.
        if (behind >= -9 && chance(rdram, ctx, 500 + 50 * behind)) {
            result = set_handler(rdram, ctx, 25);
        }
    } else if (kind == 1 || kind == 2) {
        const s32 n = read_s8(rdram, game::match_rules::count_remaining);
        const u32 offsets = kind == 1 ? countdown_offsets_1 : countdown_offsets_2;
        const u32 z_limit = kind == 1 ? timed_z_kind_1 : timed_z_kind_2;
        // The subtraction is unsigned, and the cast to s16 brings back a negative result. With n =
        // 10 and an offset of 8, u is 3; with n = 5 it is -2.
        s32 u = static_cast<s16>(n - read_u16(rdram, offsets + 2 * trait) + 1);
        if (u >= 5) {
            set_reg(ctx, v0, 0);
            return;
        }
        // Values of 0 and below become 1, which keeps the division below from dividing by zero and
        // gives the full weight of 1000. A u of 3 gives 333 and a u of 4 gives 250.
        u = u <= 0 ? 1 : u;
        // With fewer than 3 left, handler 26 follows without a draw, but only because u has
        // already passed the limit of 5 above.
        if (n < 3) {
            result = set_handler(rdram, ctx, 26);
        } else if (chance(rdram, ctx, quot_s32(1000, u))) {
            result = set_handler(rdram, ctx, above(rdram, read_f32(rdram, cc::actor_point_z), z_limit) ? 26 : 25);
        }
    }
    set_reg(ctx, v0, result);
}

// The confirm check by teams, by the actors around and by a weighted chance;
// v0 = 1 after a press.
void func_801014C0(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    // The skill test comes first for both branches, so a failure ends the check before either set
    // of rules is looked at.
    if (!skill_test(rdram, ctx, x.c)) {
        set_reg(ctx, v0, 0);
        return;
    }
    set_reg(ctx, v0,
            any(mode_options(rdram), team_rules) ? confirm_by_teams(rdram, ctx, x) : confirm_around(rdram, ctx, x));
}

// The confirm check of the pair rules by the postures of the current
// actor, its target and the target's partner, then by a chance; v0 = 1
// after a press.
void func_80101BEC(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    if (!any(mode_options(rdram), pair_rules) || in_plane_states(state_of(rdram, x.t))) {
        set_reg(ctx, v0, 0);
        return;
    }
    const u32 p = actor_at(index_of(rdram, x.t) ^ 1);
    // When pairs are held back the flag comparisons are left out and the weighted draw alone can
    // bring a press.
    if (!any(play_options(rdram), pairs_held_back)) {
        const Verdict v = pair_flags(rdram, ctx, x, p);
        if (v != Verdict::chance) {
            set_reg(ctx, v0, v == Verdict::press ? press(rdram, ctx) : 0);
            return;
        }
    }
    // The skill test is run before the cheaper flag tests, so it takes place even when those then
    // fail. Only an actor that takes part, with 0x0008 and clear hold bits, reaches the draw.
    if (!skill_test(rdram, ctx, x.c) || any(read_u8(rdram, x.a + actor::hold_flags), 0x03) ||
        !any(flags_of(rdram, x.a), 0x0008) || !any(role_of(rdram, x.a), takes_part)) {
        set_reg(ctx, v0, 0);
        return;
    }
    // Stays 0 when the target's partner isn't near. A near partner gives 700 if it faces away, 500
    // if it is linked to this actor and 250 otherwise.
    s32 weight = 0;
    if (below(rdram, floor_distance(rdram, ctx, x.a + actor::base_position, p + actor::base_position),
              chance_partner_near)) {
        if (faces_away(rdram, ctx, x.a, p)) {
            weight = 700;
        } else {
            weight = read_s8(rdram, p + actor::linked_index) == index_of(rdram, x.a) ? 500 : 250;
        }
    }
    const bool far = above(rdram, read_f32(rdram, x.c + rec::target_distance), chance_far);
    set_reg(ctx, v0, far && chance(rdram, ctx, weight) ? press(rdram, ctx) : 0);
}

// The confirm press: stores the confirm input where the actor's state takes
// it; v0 = 1, or 2 in the states that never take it.
void func_80102148(u8* rdram, guest_context* ctx) {
    const u32 a = control::controlled(rdram);
    const s16 s = state_of(rdram, a);
    // States 10 and 82 take the input only under the extra condition tested here; in state 1 it is
    // stored unconditionally.
    if (s == 1 || (s == 10 && read_u8(rdram, a + actor::mark_block_bits) == 2) ||
        (s == 82 && read_s16(rdram, a + actor::sub_step) == 2)) {
        write_u16(rdram, control::record(rdram) + rec::buttons_pressed, 1);
        set_reg(ctx, v0, 1);
        return;
    }
    // Nothing is stored on this path. States below 10 still return 1, so a result of 1 alone
    // doesn't prove that the input was written; state 5 gives 1 and state 82 outside sub-step 2
    // gives 2.
    set_reg(ctx, v0, s >= 10 ? 2 : 1);
}
