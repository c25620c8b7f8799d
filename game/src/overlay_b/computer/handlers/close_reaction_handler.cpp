// The control handler of the computer player in state 82: R held while
// someone is near or the target is close, a reaction to the target's
// situation after a skill test, and one more once the actor stands again.
#include "game/functions.hpp"
#include "game/overlay_b/computer/handlers/actor_input_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "../../control_handler_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::control_handler;
namespace cc = game::control_context;
namespace data = game::control_handlers;
using game::pad_a;
using game::pad_b;
using game::pad_l;
using game::pad_r;

namespace {

// Step 0 runs on every call during state 82 and branches on the actor's sub-step: before 2 it may
// hold R early, at 2 it weighs distance, flags and facing before reacting, and past 2 it goes
// straight to step 1. A reaction either hands control to handler 0 with buttons still held or
// advances to step 1. Step 1 waits out state 82 and picks a follow-up once the actor reaches state
// 1 or 51. Most paths fall back to handler 0 when the state is none of those expected.
constexpr s16 reacting = 82;
constexpr s16 pressing_sub_step = 2;
constexpr s32 facing_width = 170;
// match_options
constexpr u32 team_rules = 0x200;
constexpr u32 crowd_rules = 0x10400;
// state_flags
constexpr u16 team_posture = 0x0008;
constexpr u16 target_busy = 0x0007;
constexpr u8 target_contact = 0x03;

GUEST_INLINE void stay_reacting(u8* rdram, const Scene& s) {
    if (state_of(rdram, s.a) != reacting) {
        switch_to(rdram, 0);
    }
}
// Handler 0 with the held buttons kept and w added.
GUEST_INLINE void hand_over(u8* rdram, const Scene& s, u16 w) {
    // Read before the switch and written back after it, so the result does not depend on what the
    // switch does to the held buttons.
    const u16 h = read_u16(rdram, s.c + rec::buttons_held);
    switch_to(rdram, 0);
    hold(rdram, s, static_cast<u16>(w | h));
}
// The limit is the guest address of an f64, not a distance. The comparison is strict, so a
// distance equal to the limit is not near.
GUEST_INLINE bool nearer(u8* rdram, guest_context* ctx, u32 x, u32 limit) {
    const Frame out(ctx, 16);
    call(rdram, ctx, func_8013A1A8, {cc::actor_point, x + actor::base_position, out.address()});
    return read_f64(rdram, limit) > static_cast<double>(read_f32(rdram, out.address(4)));
}

// Far from the target: the partner or another actor near.
bool someone_near(u8* rdram, guest_context* ctx, const Scene& s) {
    const u32 options = read_u32(rdram, game::overlay_b_setup_words::match_option);
    const u32 target_index = index_arg(rdram, s.t);
    // Flipping the low bit pairs slots 0 with 1 and 2 with 3, so this is the target's partner, not
    // the actor's own.
    const u32 partner = actor::at(target_index ^ 1);
    if (any(options, team_rules) && any(read_u16(rdram, s.a + actor::state_flags), team_posture) &&
        any(read_u16(rdram, partner + actor::state_flags), team_posture) &&
        nearer(rdram, ctx, partner, data::partner_near)) {
        return true;
    }
    if (!any(options, crowd_rules)) {
        return false;
    }
    const u32 own_index = index_arg(rdram, s.a);
    for (u32 i = 0; i < actor::count; i++) {
        const u32 x = actor::at(i);
        // Empty slots, the actor itself and the target are skipped. The partner is not, so it can
        // still count here under the other limit.
        if (read_s16(rdram, x + actor::pad_index) == actor::no_pad || i == own_index || i == target_index) {
            continue;
        }
        if (nearer(rdram, ctx, x, data::other_actor_near)) {
            return true;
        }
    }
    return false;
}

// Close by and facing the target: the reaction to its situation.
void react(u8* rdram, guest_context* ctx, const Scene& s) {
    if (skill_test(rdram, ctx, s)) {
        switch (target_class(rdram, s)) {
        case 1: hand_over(rdram, s, chance(rdram, ctx, 500) ? game::pad_b : game::pad_a); break;
        case 10: hand_over(rdram, s, game::pad_b); break;
        case 18: hand_over(rdram, s, game::pad_a); break;
        case 6:
            hold(rdram, s, static_cast<u16>(read_u16(rdram, s.c + rec::buttons_held) | game::pad_l));
            advance(rdram, s);
            break;
        case 8: advance(rdram, s); break;
        default:
            // With neither condition met the step stays 0, so the next call that gets here tests
            // again.
            if (any(read_u8(rdram, s.t + actor::contact_block_bits), target_contact) ||
                any(read_u16(rdram, s.t + actor::state_flags), target_busy)) {
                advance(rdram, s);
            }
            break;
        }
        return;
    }
    // After a failed skill test, a draw of 449 hands over with A or B, 450 to 899 adds L, and 900
    // or more releases everything, including the R held by first_step.
    const s16 r = draw(rdram, ctx);
    if (r < 450) {
        hand_over(rdram, s, chance(rdram, ctx, 500) ? game::pad_a : game::pad_b);
    } else if (r < 900) {
        hold(rdram, s, static_cast<u16>(read_u16(rdram, s.c + rec::buttons_held) | game::pad_l));
        advance(rdram, s);
    } else {
        hold(rdram, s, 0);
        advance(rdram, s);
    }
}

void first_step(u8* rdram, guest_context* ctx, const Scene& s) {
    const s16 sub = sub_step(rdram, s.a);
    if (sub == pressing_sub_step) {
        if (!seen_within(rdram, s, data::reaction_near)) {
            // With the target out of range, R is kept up only while someone else is near;
            // otherwise step 1 takes over.
            if (!someone_near(rdram, ctx, s)) {
                advance(rdram, s);
                return;
            }
            hold(rdram, s, game::pad_r);
            call(rdram, ctx, func_80102148);
            return;
        }
        if (!any(control_flags(rdram, s), 0x1010)) {
            stay_reacting(rdram, s);
            return;
        }
        // Held before react, which ORs its button into the held ones: a B reaction leaves R and B
        // together.
        hold(rdram, s, game::pad_r);
        if (angle_gap(rdram, ctx, read_u32(rdram, s.a + actor::facing), read_u32(rdram, s.c + rec::target_angle)) >=
            facing_width) {
            return;
        }
        react(rdram, ctx, s);
        // Overrides an advance made by react if the actor has already left state 82.
        stay_reacting(rdram, s);
        return;
    }
    if (sub > pressing_sub_step) {
        set_step(rdram, s, 1);
        stay_reacting(rdram, s);
        return;
    }
    if (skill_test(rdram, ctx, s) && seen_within(rdram, s, data::early_r_near)) {
        hold(rdram, s, game::pad_r);
    }
    stay_reacting(rdram, s);
}

} // namespace

// State 82: R and the reaction to the target's situation; then, standing
// again, handler 34, 35 or R.
void func_80113258(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0: first_step(rdram, ctx, s); break;
    case 1: {
        const s16 state = state_of(rdram, s.a);
        if (state == 1 || state == 51) {
            if (!skill_test(rdram, ctx, s)) {
                switch_to(rdram, 0);
                break;
            }
            switch (target_class(rdram, s)) {
            // R is held without a switch, so step 1 repeats with a fresh skill test on the next
            // call.
            case 6: hold(rdram, s, game::pad_r); break;
            case 10: switch_to(rdram, chance(rdram, ctx, 500) ? 35 : 34); break;
            default: switch_to(rdram, 0); break;
            }
        } else if (state != reacting) {
            switch_to(rdram, 0);
        }
        break;
    }
    default: break;
    }
}
