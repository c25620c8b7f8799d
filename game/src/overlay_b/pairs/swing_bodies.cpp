// The aimed swing and the bodies around it: the swinger chooses one of eight
// directions, tests where it stands for it and either hands the pair to a
// follow-up, moves both toward a target over fifteen frames or turns with
// the swung actor kept at its distance; the swung actor follows with its
// own animations; the two follow-up pairs keep moving or follow.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/pairs/cue_pairs.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/profile_record.hpp"

#include "../cue_pair_steps.hpp"
#include "../overlay_terms.hpp"
#include "../pair_body_steps.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::pair_body;
using namespace game::cue_pair;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace cp = game::cue_pairs;
namespace profile = game::profile_record;
namespace setup = game::overlay_b_setup_words;
using game::overlay_terms::set_status_b;

namespace {

// status_bits_b of the swinger.
constexpr u32 needs_weakened = 0x1;
// With this bit and second_reading both clear, position_test gives up at once and no outcome is
// tried. The corner outcomes need this bit itself; second_reading alone opens only the sides.
constexpr u32 admits_corner = 0x4;
// Selects the animation ids 5829 to 5832, takes the direction from the swung actor's
// target_quarter instead of the buttons, has func_80129720 place the pair, and turns keep_inside
// off wherever it is tested.
constexpr u32 second_set = 0x100;
// This bit and partner_light are worked out in aim and kept in the swinger's status word, because
// the swung side reads them from there to pick the matching animation.
constexpr u32 own_light = 0x1000000;
constexpr u32 partner_light = 0x2000000;
// Reduces a button direction to the four sides, moves the edge target from 190 in to 180, and
// sends a turn without corner_turn to states 182 and 183.
constexpr u32 second_reading = 0x20000000;
constexpr u32 heavy_profile = 0x1000; // profile_bits
// state_flags of the swinger.
constexpr u16 edge_group = 0x0008;
constexpr u16 box_group = 0x0020;
// move_style_bits of the swung actor.
constexpr u16 swung_style = 34;
constexpr u16 corner_style = 0x40;
constexpr u16 aside_style = 0x02;
constexpr u16 corner_turn = 0x08;
constexpr u8 weakened = 0x04; // meter_flags
// Tested on the swung actor by both sides. It turns a finished turn into the reversal, and in the
// timed move with cue 0x10 it leads on to a further animation.
constexpr u8 answers = 0x04;  // response_bits

constexpr s32 half_turn = 2048;
constexpr s32 near_own_facing = 767;
// An inclusive limit: 1535 off still passes and 1536 fails. corner_reach is compared with >=, so
// there 767 is the last value that passes.
constexpr s32 side_reach = 1535;
constexpr s32 corner_reach = 768;
// Divides both the way to the target and the turn, and is also the start value of move_frames. The
// three must agree, or the move would end short of its target or run past it.
constexpr s32 move_steps = 15;
constexpr u32 settings_no_edges = 0x400;
constexpr u32 options_no_plain_edge = 0x20000;
constexpr u32 contact_angle_odd = 3072;
constexpr u32 contact_angle_even = 768;

// The limits are doubles picked by an offset n that callers give in multiples of 8. Positions are
// widened from single to double before they are compared with them.
GUEST_INLINE double limit(const u8* rdram, u32 n) {
    return read_f64(rdram, cp::swing_limit(n));
}
GUEST_INLINE s32 eighth_angle(const u8* rdram, s32 h) {
    return read_s32(rdram, game::control_handlers::eighth_angles + 4 * static_cast<u32>(h));
}
GUEST_INLINE s32 off_angle(u8* rdram, guest_context* ctx, s32 a, s32 b) {
    return magnitude(rdram, ctx, angle_difference(rdram, ctx, a, b));
}
GUEST_INLINE u32 contact_angle(const u8* rdram, u32 a) {
    return (read_u16(rdram, a + actor::target_quarter) & 1) != 0 ? contact_angle_odd : contact_angle_even;
}
GUEST_INLINE void next_action(u8* rdram, guest_context* ctx, u32 a, u32 action) {
    call(rdram, ctx, func_800F67DC, {a, action});
}
GUEST_INLINE void count_action(u8* rdram, guest_context* ctx, u32 a) {
    call(rdram, ctx, func_800F6964, {a});
}
GUEST_INLINE void pair_states(u8* rdram, guest_context* ctx, u32 a, s32 sa, u32 b, s32 sb) {
    call(rdram, ctx, func_800F5138, {a, static_cast<u32>(sa), b, static_cast<u32>(sb)});
}

// The contact test against the partner (divisor k, angle m), then the end of the move with `code`.
GUEST_INLINE void contact_then_end(u8* rdram, guest_context* ctx, const Pair& p, float k, u32 m, u32 code) {
    keep_in_contact(rdram, ctx, p.a, p.l, k, m);
    end_of_move(rdram, ctx, p.context, code);
}
// Actor x's own animation id plus k.
GUEST_INLINE s32 own_next(const u8* rdram, u32 x, s32 k) {
    return static_cast<s32>(read_s16(rdram, x + actor::animation_id)) + k;
}

// The frames of a timed move: the mover steps by its velocity and turns by
// its turn step; the partner faces it from `distance` in front of it.
void carried_move(u8* rdram, guest_context* ctx, u32 a, u32 l, u32 distance) {
    // Counts before moving: 15 becomes 14 and the pair moves, and so on down to 0, which still
    // moves, so 15 steps are made. The next frame gives -1 and leaves both actors where they are,
    // though the callers go on with their contact and end tests.
    const s32 left = half(rdram, a + actor::move_frames) - 1;
    set_half(rdram, a + actor::move_frames, left);
    if (half(rdram, a + actor::move_frames) < 0) {
        return;
    }
    // The order matters: the mover steps and turns first, then the partner is turned against the
    // new facing and placed from the new position. Placing it earlier would leave it one frame
    // behind.
    call(rdram, ctx, func_8013D9B0, {a, a + actor::velocity});
    set_facing(rdram, a, facing_of(rdram, a) + read_s32(rdram, a + actor::turn_step));
    set_facing(rdram, l, facing_of(rdram, a) + half_turn);
    place_by(rdram, ctx, a + actor::position, 0.0f, read_f32(rdram, distance), facing_of(rdram, a),
             l + actor::position);
}

// The best code of one parity for angle b: the even codes by the eighth
// angles, the odd ones by the corner directions.
s32 closest_code(u8* rdram, guest_context* ctx, u32 a, s32 b, bool odd) {
    // assumed: where no code comes strictly nearer than a half turn, the
    // parity's first code stands.
    s32 best = odd ? 1 : 0;
    s32 nearest = half_turn;
    // Steps of two keep the parity, and k / 2 turns the odd codes 1, 3, 5 and 7 into corner
    // numbers 0 to 3. The strict comparison below keeps the lower code when two are equally near.
    for (s32 k = odd ? 1 : 0; k < 8; k += 2) {
        const s32 angle = odd ? static_cast<s32>(call(rdram, ctx, func_8013DD0C, {a, static_cast<u32>(k / 2)}))
                              : eighth_angle(rdram, k);
        const s32 off = off_angle(rdram, ctx, b, angle);
        if (off < nearest) {
            nearest = off;
            best = k;
        }
    }
    return best;
}

// Sub-step 0 of the swing: the direction, the position test and what follows.
void aim(u8* rdram, guest_context* ctx, const Pair& p) {
    write_u8(rdram, p.a + actor::response_bits, static_cast<u8>(read_u8(rdram, p.a + actor::response_bits) & ~answers));
    clear_half(rdram, p.a + actor::motion_flags, 0x0002);
    clear_half(rdram, p.l + actor::motion_flags, 0x0002);
    u32 f = status_b(rdram, p.a);
    if ((read_u32(rdram, read_u32(rdram, p.a + actor::profile_record) + profile::profile_bits) & heavy_profile) == 0) {
        f |= own_light;
    }
    if ((read_u32(rdram, read_u32(rdram, p.l + actor::profile_record) + profile::profile_bits) & heavy_profile) == 0) {
        f |= partner_light;
    }
    // A swing that needs a weakened partner loses both light bits when the partner is not
    // weakened, whatever the two profiles say, and so goes through the turn with its partner.
    if ((f & needs_weakened) != 0 && (read_u8(rdram, p.l + actor::meter_flags) & weakened) == 0) {
        f &= ~(own_light | partner_light);
    }
    set_status_b(rdram, p.a, f);
    // 34 is 0x20 plus aside_style. With corner_style added it is 98, and the corner turn further
    // down changes 34 to 40, or 98 to 104, by exchanging 0x02 for 0x08.
    write_u16(rdram, p.l + actor::move_style_bits, swung_style);
    if ((f & admits_corner) != 0) {
        or_half(rdram, p.l + actor::move_style_bits, corner_style);
    }
    // Measured before anything moves the pair. turn_with_partner holds the two at this distance
    // during the turn; the timed move measures again in sub-step 4.
    write_f32(rdram, cp::swing_distance_of(p.i),
              floor_distance(rdram, ctx, p.a + actor::position, p.l + actor::position));
    play(rdram, ctx, p.a, (f & second_set) != 0 ? 5829 : 5819, 2);

    const s32 facing = facing_of(rdram, p.a);
    // The best codes behind the swinger, also where the direction comes
    // from the partner's side: the replacement below needs them.
    const s32 back = angle_sum(rdram, ctx, facing, half_turn);
    const s32 e = closest_code(rdram, ctx, p.a, back, false);
    const s32 o = closest_code(rdram, ctx, p.a, back, true);
    s32 h = 0;
    if ((f & second_set) != 0) {
        // Gives the corner code opposite the stored quarter: quarter 0 gives 5, 1 gives 7, 2 gives
        // 1 and 3 gives 3. The result is odd for any stored value.
        h = ((2 * half(rdram, p.l + actor::target_quarter)) & 6) ^ 5;
    } else {
        const auto d =
            static_cast<s32>(call(rdram, ctx, func_8013F240, {read_u16(rdram, p.context + frame::buttons_recent)}));
        // Without a direction the even code nearest to straight behind the swinger is used.
        // Otherwise readings count from 1, so 1 becomes code 0. With second_reading, an odd
        // reading drops by one and an even one keeps its low three bits: 3 gives 2, 4 gives 4 and
        // 8 gives 0, so only sides come out.
        if (d == 0) {
            h = e;
        } else if ((f & second_reading) == 0 || (d & 1) != 0) {
            h = d - 1;
        } else {
            h = d & 7;
        }
    }
    // A direction at most 767 from where the swinger already faces is replaced by the one nearest
    // behind it. The parity is kept, so a corner stays a corner and a side stays a side.
    if (off_angle(rdram, ctx, eighth_angle(rdram, h), facing) <= near_own_facing) {
        h = (h & 1) != 0 ? o : e;
    }
    // The test reads the swinger's status word, stored above. On success it has left its outcome
    // as a cue on the swung actor: 0x01 and 0x02 hand the pair to the follow-up states, while
    // 0x04, 0x08 and 0x10 stay in this routine and go on at sub-step 4.
    if ((call(rdram, ctx, func_80128AFC, {p.context, static_cast<u32>(h)}) & 0xFF) != 0) {
        if (cue(rdram, p.l, 0x01)) {
            next_action(rdram, ctx, p.a, 80);
            count_action(rdram, ctx, p.a);
            pair_states(rdram, ctx, p.a, 13, p.l, 14);
        } else if (cue(rdram, p.l, 0x02)) {
            pair_states(rdram, ctx, p.a, 15, p.l, 16);
        } else {
            set_sub_step(rdram, p.a, 4);
        }
        return;
    }
    // From here no outcome was found. The branches are tried in order: a light partner goes
    // straight to the contact ending in sub-step 7, then come the corner turn, states 182 and 183,
    // and last the plain turn.
    next_action(rdram, ctx, p.a, 75);
    f = status_b(rdram, p.a);
    const u16 style = read_u16(rdram, p.l + actor::move_style_bits);
    if ((f & partner_light) != 0) {
        play(rdram, ctx, p.a, (f & second_set) != 0 ? 5831 : 5827, 2);
        // Sub-step 7 matches sub-step 6 of the swung side, which tests the same partner_light bit.
        // Changing the condition on one side only would put the two in different animations.
        set_sub_step(rdram, p.a, 7);
    } else if ((h & 1) != 0 && (read_u16(rdram, p.a + actor::state_flags) & edge_group) != 0) {
        // No turn step is written here: corner_turn makes turn_with_partner work it out anew each
        // frame from the corner kept in target_quarter.
        write_u16(rdram, p.l + actor::move_style_bits, static_cast<u16>((style & ~aside_style) | corner_turn));
        set_half(rdram, p.l + actor::target_quarter, h / 2);
        advance(rdram, p.a);
    } else if ((f & second_reading) != 0 && (style & corner_turn) == 0) {
        set_half(rdram, p.l + actor::target_quarter, h / 2);
        pair_states(rdram, ctx, p.a, 182, p.l, 183);
    } else {
        // A frame count of 0 is taken as 1: the division must not trap.
        s32 frames = read_u8(rdram, p.a + actor::base_frames);
        if (frames == 0) {
            frames = 1;
        }
        // The swung actor faces the swinger, so its facing is taken as the swinger's plus a half
        // turn, and the step carries that facing to the direction's angle. The division drops the
        // remainder: 1000 over 12 frames gives 83 a frame, 996 in all.
        const s32 to_go =
            angle_difference(rdram, ctx, eighth_angle(rdram, h), angle_sum(rdram, ctx, facing, half_turn));
        write_u32(rdram, p.a + actor::turn_step, static_cast<u32>(quot_s32(to_go, frames)));
        set_half(rdram, p.l + actor::target_quarter, h / 2);
        advance(rdram, p.a);
    }
}

// Sub-step 1 of the swing: both turn by the turn step, the swung actor kept
// at the measured distance, until the animation ends.
void turn_with_partner(u8* rdram, guest_context* ctx, const Pair& p) {
    const u32 f = status_b(rdram, p.a);
    // With own_light set there is no turn at all; the sub-step then only waits for the animation
    // to end and keeps the pair inside.
    if ((f & own_light) == 0) {
        if ((read_u16(rdram, p.l + actor::move_style_bits) & corner_turn) != 0) {
            // Dividing what is left of the turn by the frames left absorbs the rounding. With 100
            // to go and 3, 2, then 1 frames left, the steps are 33, 33 and 34, which lands on the
            // corner. A count of 0 is raised to 1 to avoid dividing by zero.
            s32 n = frames_left(rdram, p.a);
            if (n == 0) {
                n = 1;
            }
            const auto corner = static_cast<s32>(
                call(rdram, ctx, func_8013DD0C,
                     {p.l, static_cast<u32>(static_cast<s32>(half(rdram, p.l + actor::target_quarter)))}));
            write_u32(rdram, p.a + actor::turn_step,
                      static_cast<u32>(quot_s32(angle_difference(rdram, ctx, corner, facing_of(rdram, p.l)), n)));
        }
        const s32 step = read_s32(rdram, p.a + actor::turn_step);
        set_facing(rdram, p.a, angle_sum(rdram, ctx, facing_of(rdram, p.a), step));
        set_facing(rdram, p.l, angle_sum(rdram, ctx, facing_of(rdram, p.l), step));
        // The swung actor's position is the pivot: it only turns in place, and the swinger is set
        // down in front of it at the measured distance, so the swinger is the one that travels
        // around the circle.
        place_by(rdram, ctx, p.l + actor::position, 0.0f, read_f32(rdram, cp::swing_distance_of(p.i)),
                 facing_of(rdram, p.l), p.a + actor::position);
    }
    if (frames_left(rdram, p.a) <= 0) {
        if ((f & second_set) != 0) {
            call(rdram, ctx, func_80129720, {p.a, p.l});
        }
        // The swinger plays its half of the reversal and stays in sub-step 1. The swung side sees
        // the same bit when its own animation ends, and it is the one that changes both states and
        // sub-steps.
        if ((read_u8(rdram, p.l + actor::response_bits) & answers) != 0) {
            play(rdram, ctx, p.a, 5824, 0);
            return;
        }
        // Stands with the swung side's choice between 5826 and 5822. Both test own_light in the
        // swinger's status word, so the two halves match.
        play(rdram, ctx, p.a, (f & own_light) != 0 ? 5825 : 5821, 0);
        count_action(rdram, ctx, p.a);
        advance(rdram, p.a);
    }
    if ((f & second_set) == 0) {
        keep_inside(rdram, ctx, p.a, p.l, 1.0f, 2);
    }
}

// A side outcome's coordinate: z (sides 0 and 2) or x (1 and 3) of t.
GUEST_INLINE u32 side_coordinate(u32 t, u32 q) {
    return t + ((q & 1) == 0 ? 8u : 0u);
}

} // namespace

// The aimed swing of the linked actor.
void func_80127CA0(u8* rdram, guest_context* ctx) {
    const Pair p = pair_of(rdram, ctx);
    const u32 f = status_b(rdram, p.a);
    switch (sub_step(rdram, p.a)) {
    case 0: aim(rdram, ctx, p); break;
    case 1: turn_with_partner(rdram, ctx, p); break;
    case 2:
        if ((f & second_set) == 0) {
            keep_inside(rdram, ctx, p.a, p.l, 1.0f, 2);
        }
        end_of_move(rdram, ctx, p.context, 0);
        break;
    // Reached after a reversal, when the swung side has set both sub-steps to 3. It waits for the
    // reversal animation, sets the pair up facing the other way, and drops back to sub-step 2 for
    // the usual ending.
    case 3:
        if (frames_left(rdram, p.a) <= 0) {
            call(rdram, ctx, func_800F6744, {p.a, 4});
            call(rdram, ctx, func_8012018C, {p.a, p.a, p.l});
            set_facing(rdram, p.a, angle_sum(rdram, ctx, facing_of(rdram, p.a), half_turn));
            set_facing(rdram, p.l, angle_sum(rdram, ctx, facing_of(rdram, p.l), half_turn));
            // Places both actors by the swung actor's facing, so it has to come after the half
            // turns above.
            call(rdram, ctx, func_80129720, {p.a, p.l});
            // The light bit is read from the actor now being swung. That is the former swinger,
            // whose word still holds the bits from aim, whereas the new swinger's word was reduced
            // to second_set.
            if ((status_b(rdram, p.l) & own_light) != 0) {
                call(rdram, ctx, func_800F6744, {p.a, 5});
                play(rdram, ctx, p.a, 5825, 0);
            } else {
                play(rdram, ctx, p.a, 5821, 0);
            }
            set_sub_step(rdram, p.a, sub_step(rdram, p.a) - 1);
        }
        if ((f & second_set) == 0) {
            keep_inside(rdram, ctx, p.a, p.l, 1.0f, 2);
        }
        break;
    // Measures the distance once and falls through, so the first of the 15 steps is made in this
    // same frame.
    case 4:
        write_f32(rdram, cp::swing_distance_of(p.i),
                  floor_distance(rdram, ctx, p.a + actor::position, p.l + actor::position));
        advance(rdram, p.a);
        [[fallthrough]];
    case 5:
        carried_move(rdram, ctx, p.a, p.l, cp::swing_distance_of(p.i));
        if ((cues(rdram, p.l) & 0x18) != 0) {
            keep_in_contact(rdram, ctx, p.a, p.l, 2.0f, contact_angle(rdram, p.a));
        }
        // Leads on only for the edge outcome with cue 0x10, on the frame where the animation
        // reaches its mark and the swung actor answers. Cue 0x20 tells the swung side to follow,
        // and both add 2 to their own animation id; for the swinger 6501 becomes 6503.
        if (cue(rdram, p.l, 0x10) &&
            half(rdram, p.a + actor::animation_frame) == read_u8(rdram, p.a + actor::anim_frame_mark_c) &&
            (read_u8(rdram, p.l + actor::response_bits) & answers) != 0) {
            set_cues(rdram, p.l, 0x20);
            play(rdram, ctx, p.a, own_next(rdram, p.a, 2), 0);
            advance(rdram, p.a);
        }
        end_of_move(rdram, ctx, p.context, 0);
        break;
    case 6: contact_then_end(rdram, ctx, p, 2.0f, contact_angle(rdram, p.a), 2649); break;
    case 7: contact_then_end(rdram, ctx, p, 1.0f, 0, 70); break;
    default: break;
    }
}

// The swung side: its animations by the swinger's flag word and cues, the
// reversal into states 11 and 12, and the contact ends.
void func_801286FC(u8* rdram, guest_context* ctx) {
    const Pair p = pair_of(rdram, ctx);
    const u32 g = status_b(rdram, p.l);
    // The swung side reads the swinger's status word here, not its own. Sub-step 3 is the
    // exception, since the roles have been exchanged by then.
    const bool kept = (g & second_set) == 0;
    switch (sub_step(rdram, p.a)) {
    case 0:
        // These three bits are the outcomes that stay in this pair of routines (0x04, 0x08 and
        // 0x10). The swinger's aim must have set them before this runs, or the swung actor would
        // start the plain turn instead.
        if ((cues(rdram, p.a) & 0x1C) != 0) {
            set_sub_step(rdram, p.a, 4);
            play(rdram, ctx, p.a, partner_next(rdram, p.l), 2);
        } else if ((g & partner_light) != 0) {
            play(rdram, ctx, p.a, (g & second_set) != 0 ? 5832 : 5828, 2);
            set_sub_step(rdram, p.a, 6);
        } else {
            advance(rdram, p.a);
            play(rdram, ctx, p.a, (g & second_set) != 0 ? 5830 : 5820, 2);
        }
        break;
    case 1:
        if (kept) {
            keep_inside(rdram, ctx, p.a, p.l, 1.0f, 2);
        }
        if (frames_left(rdram, p.a) <= 0) {
            if ((read_u8(rdram, p.a + actor::response_bits) & answers) != 0) {
                play(rdram, ctx, p.a, 5823, 0);
                // The actor being swung becomes the one in state 11 and the former swinger goes to
                // 12. The sub-steps are written after this call so that 3 is what stands in both.
                pair_states(rdram, ctx, p.a, 11, p.l, 12);
                set_sub_step(rdram, p.a, 3);
                set_sub_step(rdram, p.l, 3);
                // The new swinger keeps only second_set, so no light or corner bit of the old
                // swing carries over. The style and the quarter are copied the other way, because
                // they are read from the actor being swung, which is now the former swinger.
                set_status_b(rdram, p.a, status_b(rdram, p.l) & second_set);
                write_u16(rdram, p.l + actor::move_style_bits, read_u16(rdram, p.a + actor::move_style_bits));
                write_u16(rdram, p.l + actor::target_quarter, read_u16(rdram, p.a + actor::target_quarter));
            } else {
                play(rdram, ctx, p.a, (g & own_light) != 0 ? 5826 : 5822, 0);
                advance(rdram, p.a);
            }
        }
        break;
    case 2:
        if (kept) {
            keep_inside(rdram, ctx, p.a, p.l, 1.0f, 2);
        }
        // Sub-step 2 is reached from sub-step 1 and, after a reversal, from 3, and those two read
        // own_light from different actors. Testing the animation that was started works for both.
        if (read_s16(rdram, p.a + actor::animation_id) == 5826) {
            end_of_move(rdram, ctx, p.context, 591);
        } else if (frames_left(rdram, p.a) <= 0) {
            // Once 5822 has ended, the counter is cleared and the float result of func_8013DB00 is
            // passed on, with the facing, to fill the velocity. The sub-step is written last,
            // after func_800F4F50, so that 2 is what stands.
            set_half(rdram, p.a + actor::state_counter_a, 0);
            call(rdram, ctx, func_8013DB00, {p.a, 0, 2});
            const u32 s = fpr_bits(ctx, 0);
            call(rdram, ctx, func_8013A0D8, {read_u32(rdram, p.a + actor::facing), s, p.a + actor::velocity});
            call(rdram, ctx, func_800F4F50, {p.a, 3});
            set_sub_step(rdram, p.a, 2);
        }
        break;
    case 3: {
        const u32 own = status_b(rdram, p.a);
        if ((own & second_set) == 0) {
            keep_inside(rdram, ctx, p.a, p.l, 1.0f, 2);
        }
        if (frames_left(rdram, p.a) <= 0) {
            play(rdram, ctx, p.a, (own & own_light) != 0 ? 5826 : 5822, 0);
            set_sub_step(rdram, p.a, sub_step(rdram, p.a) - 1);
        }
        break;
    }
    case 4:
        if ((cues(rdram, p.a) & 0x18) != 0) {
            keep_in_contact(rdram, ctx, p.a, p.l, 2.0f, contact_angle(rdram, p.a));
        }
        // Answers the cue the swinger sets at its animation mark. The next frame goes on in
        // sub-step 5, whose end code is 0 in place of the 2648 used here for cue 0x10.
        if (cue(rdram, p.a, 0x20)) {
            play(rdram, ctx, p.a, own_next(rdram, p.a, 2), 0);
            advance(rdram, p.a);
        }
        end_of_move(rdram, ctx, p.context, cue(rdram, p.a, 0x10) ? 2648 : 2642);
        break;
    case 5: contact_then_end(rdram, ctx, p, 2.0f, contact_angle(rdram, p.a), 0); break;
    case 6: contact_then_end(rdram, ctx, p, 1.0f, 0, 0); break;
    default: break;
    }
}

namespace {

// The position test of swinger a (partner l) for direction code h.
u32 position_test(u8* rdram, guest_context* ctx, u32 a, u32 l, s32 h) {
    const u32 f = status_b(rdram, a);
    // Each return of 0 in this test comes before any cue, action or field of the two actors is
    // written, so a failed test leaves them ready for the ordinary turn. Keep new conditions above
    // those writes.
    if ((f & admits_corner) == 0 && (f & second_reading) == 0) {
        return 0;
    }
    // Codes pair up into quarters: 0 and 1 give 0, 2 and 3 give 1, up to 6 and 7 giving 3. The low
    // bit of h then tells a side from a corner.
    const s32 q = quot_s32(h, 2);
    const auto uq = static_cast<u32>(q);
    // The limits are compared with the base position, while the move itself starts from the
    // actor's position. The target begins as a copy of the latter, so a coordinate that is not
    // replaced below does not change during the move.
    const double x = read_f32(rdram, a + actor::base_x);
    const double z = read_f32(rdram, a + actor::base_z);
    const s32 facing = facing_of(rdram, a);
    const u16 group = read_u16(rdram, a + actor::state_flags);
    const Frame target(ctx, 16);
    const u32 t = target.address();
    write_u32(rdram, t + 0, read_u32(rdram, a + actor::position_x));
    write_u32(rdram, t + 4, read_u32(rdram, a + actor::position_y));
    write_u32(rdram, t + 8, read_u32(rdram, a + actor::position_z));
    s32 angle = 0;
    s32 animation = 0;
    // The swinger must belong to one of the two groups. When both flags are set the edge group
    // wins, because the box branch is taken only with edge_group clear.
    if ((group & edge_group) == 0 && (group & box_group) == 0) {
        return 0;
    }
    if ((group & edge_group) == 0) {
        // The box group: sides only.
        if ((h & 1) != 0) {
            return 0;
        }
        angle = read_s32(rdram, game::direction_codes::quarter_angles_b + 4 * uq);
        if (off_angle(rdram, ctx, angle, facing) > side_reach) {
            return 0;
        }
        struct Box {
            u32 x_low, x_high, z_low, z_high;
            float value;
        };
        // One row for each side, giving the limit offsets in the order low x, high x, low z, high
        // z, then the target coordinate. Some rows name the larger offset first, so the offsets
        // cannot be sorted or derived from the side number.
        static constexpr Box inner[4] = {{0x70, 0x78, 0x60, 0x68, -320.0f},
                                         {0x80, 0x88, 0x90, 0x98, -320.0f},
                                         {0xB0, 0xB8, 0xA8, 0xA0, 320.0f},
                                         {0xC8, 0xC0, 0xD0, 0xD8, 320.0f}};
        const Box& box = inner[uq & 3];
        // All four comparisons are strict, so a point exactly on a limit is outside and is tried
        // against the outer limits instead.
        if (limit(rdram, box.x_low) < x && x < limit(rdram, box.x_high) && limit(rdram, box.z_low) < z &&
            z < limit(rdram, box.z_high)) {
            write_f32(rdram, side_coordinate(t, uq), box.value);
            set_cues(rdram, l, 0x02);
        } else {
            bool hit = false;
            float value = 0.0f;
            // Beyond this z only sides 1 and 3 can hit, with targets of 100 and -100. Nearer in,
            // all four sides can, with 488 or -488.
            const bool high = z > limit(rdram, 0xE0);
            switch (q) {
            case 0:
                hit = !high && z > limit(rdram, 0xF8) && (x < limit(rdram, 0x100) || x > limit(rdram, 0x108));
                value = 488.0f;
                break;
            case 1:
                hit = high ? x > limit(rdram, 0xE8) : x > limit(rdram, 0x110);
                value = high ? 100.0f : 488.0f;
                break;
            case 2:
                hit = !high && z < limit(rdram, 0x118);
                value = -488.0f;
                break;
            case 3:
                hit = high ? x < limit(rdram, 0xF0) : x < limit(rdram, 0x120);
                value = high ? -100.0f : -488.0f;
                break;
            default: break;
            }
            if (!hit) {
                return 0;
            }
            write_f32(rdram, side_coordinate(t, uq), value);
            set_cues(rdram, l, 0x08);
            next_action(rdram, ctx, a, 81);
            count_action(rdram, ctx, a);
            animation = 5837;
        }
    } else if ((h & 1) == 0) {
        // The edge group, a side.
        if ((read_u32(rdram, setup::rule_flags) & settings_no_edges) != 0) {
            return 0;
        }
        angle = read_s32(rdram, game::direction_codes::quarter_angles_b + 4 * uq);
        if (off_angle(rdram, ctx, angle, facing) > side_reach) {
            return 0;
        }
        static constexpr u32 edge_limits[4] = {0x40, 0x48, 0x50, 0x58};
        const double k = limit(rdram, edge_limits[uq & 3]);
        const double along = (uq & 1) == 0 ? z : x;
        // Sides 0 and 1 lie toward positive z and x, sides 2 and 3 toward the negative ones. For
        // code 4 the side is 2, so z must be below its limit and the target z is -190, or -180
        // with second_reading.
        const bool beyond = uq < 2 ? along > k : along < k;
        if (!beyond) {
            return 0;
        }
        const bool near = (f & second_reading) != 0;
        const float edge = near ? 180.0f : 190.0f;
        write_f32(rdram, side_coordinate(t, uq), uq < 2 ? edge : -edge);
        if (near) {
            set_cues(rdram, l, 0x10);
            animation = 6501;
        } else {
            // Checked before the cue is set, so the refusal leaves no outcome on the swung actor.
            // It applies only to the plain edge, not to the second_reading one.
            if ((read_u32(rdram, setup::match_option) & options_no_plain_edge) != 0) {
                return 0;
            }
            set_cues(rdram, l, 0x01);
        }
    } else {
        // The edge group, a corner.
        if ((f & admits_corner) == 0) {
            return 0;
        }
        angle = read_s32(rdram, game::direction_codes::quarter_angles_d + 4 * uq);
        if (off_angle(rdram, ctx, angle, facing) >= corner_reach) {
            return 0;
        }
        bool hit = false;
        switch (q) {
        case 0: hit = x > limit(rdram, 0x10) && z > limit(rdram, 0x10); break;
        case 1: hit = x > limit(rdram, 0x18) && z < limit(rdram, 0x20); break;
        case 2: hit = x < limit(rdram, 0x28) && z < limit(rdram, 0x28); break;
        case 3: hit = x < limit(rdram, 0x30) && z > limit(rdram, 0x38); break;
        default: break;
        }
        if (!hit) {
            return 0;
        }
        // A corner replaces both coordinates. Code 3 is corner 1: x must be above its limit and z
        // below, and the target is x 190, z -190.
        write_f32(rdram, t + 0, q == 0 || q == 1 ? 190.0f : -190.0f);
        write_f32(rdram, t + 8, q == 0 || q == 3 ? 190.0f : -190.0f);
        set_cues(rdram, l, 0x04);
        next_action(rdram, ctx, a, 83);
        count_action(rdram, ctx, a);
        animation = 5837;
    }
    call(rdram, ctx, func_8013A150, {a + actor::position, t, static_cast<u32>(move_steps), a + actor::velocity});
    // Both actors get the quarter because each side later derives its contact angle from its own
    // record.
    set_half(rdram, a + actor::target_quarter, q);
    set_half(rdram, l + actor::target_quarter, q);
    // The remainder is dropped here too: a difference of 1000 gives 66 a step, 990 over the 15
    // steps.
    write_u32(rdram, a + actor::turn_step,
              static_cast<u32>(quot_s32(angle_difference(rdram, ctx, angle, facing), move_steps)));
    set_half(rdram, a + actor::move_frames, move_steps);
    // Cues 0x01 and 0x02 leave animation at 0 and must not play it; their follow-up states start
    // 5833 or 5835 themselves.
    if ((cues(rdram, l) & 0x1C) != 0) {
        play(rdram, ctx, a, animation, 2);
    }
    return 1;
}

} // namespace

// The swing's position test for direction code a1 (0..7): 1 when an
// outcome was chosen and the swinger's timed move toward its target set up.
void func_80128AFC(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    // Only the low half of the register is taken, as a signed value.
    const s32 h = reg_s16(ctx, a1);
    const u32 a = read_u32(rdram, context + frame::current_actor);
    const u32 l = read_u32(rdram, context + frame::linked_actor);
    set_reg(ctx, v0, position_test(rdram, ctx, a, l, h));
}

// Places B beside its reference point and A in front of B, both by B's facing.
void func_80129720(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    const s32 facing = facing_of(rdram, b);
    place_by(rdram, ctx, b + actor::base_position, 1.43f, 27.77f, facing, b + actor::position);
    // Uses the position the line above has just written for B, so the two placements cannot be
    // exchanged.
    place_by(rdram, ctx, b + actor::position, 0.0f, 73.5f, facing, a + actor::position);
}

// The carrying side of the follow-up pairs (states 13 and 15).
void func_801297B0(u8* rdram, guest_context* ctx) {
    const Pair p = pair_of(rdram, ctx);
    const s16 step = sub_step(rdram, p.a);
    if (step != 0 && step != 1) {
        return;
    }
    // The distance is measured before the first step, and the routine then goes on into the move
    // in the same frame, so no frame of the 15 is lost.
    if (step == 0) {
        write_f32(rdram, cp::swing_distance_2_of(p.i),
                  floor_distance(rdram, ctx, p.a + actor::position, p.l + actor::position));
        play(rdram, ctx, p.a, state_of(rdram, p.a) == 13 ? 5833 : 5835, 2);
        advance(rdram, p.a);
    }
    // Relies on position_test having filled the velocity, the turn step and move_frames before the
    // states were changed.
    carried_move(rdram, ctx, p.a, p.l, cp::swing_distance_2_of(p.i));
    keep_in_contact(rdram, ctx, p.a, p.l, 2.0f, contact_angle(rdram, p.a));
    end_of_move(rdram, ctx, p.context, 0);
}

// The following side of the follow-up pairs (states 14 and 16).
void func_80129924(u8* rdram, guest_context* ctx) {
    const Pair p = pair_of(rdram, ctx);
    const bool second = state_of(rdram, p.a) == 16;
    switch (sub_step(rdram, p.a)) {
    case 0:
        // State 16 follows the inner box outcome, and the actor changes here from the box group to
        // the edge group. State 14 comes from an edge outcome and keeps its flags.
        if (second) {
            clear_half(rdram, p.a + actor::state_flags, box_group);
            or_half(rdram, p.a + actor::state_flags, edge_group);
        }
        play(rdram, ctx, p.a, partner_next(rdram, p.l), 2);
        advance(rdram, p.a);
        break;
    case 1:
        or_half(rdram, p.a + actor::state_flags, 0x0100);
        contact_then_end(rdram, ctx, p, 2.0f, contact_angle(rdram, p.a), second ? 2641 : 2640);
        break;
    default: break;
    }
}
