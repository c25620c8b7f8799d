// An actor outside any exchange: the wait for the match start, the standing
// state every other state returns to, the start pose and two short
// one-animation states.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/actors/state_handlers.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "../handler_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::handler_steps;
using namespace game::state_handlers;
namespace match = game::match_state;
namespace setup = game::overlay_b_setup_words;

namespace {

// state_flags bits of the mode-dependent follow-ups.
constexpr u16 layer_a = 0x0008, layer_b = 0x0010, layer_c = 0x0020, side_plane = 0x0080;
constexpr u16 layers_abc = layer_a | layer_b | layer_c;
// Layer B is left out: on it the standing state does not turn the actor toward its partner.
constexpr u16 turning_layers = layer_a | layer_c;
// extra_flags bits.
constexpr u16 side_request = 0x0001, side_mirror = 0x0002, mode_branch = 0x0004, held_off = 0x0010, scan_done = 0x0200;
// The turn toward the partner and what it sets on arrival.
constexpr u32 partner_turn = 341;
constexpr u32 turn_arrived = 0x0200;
constexpr u16 standing_mark = 0x0100; // motion_flags

// True when at least one of the given bits is set, so 0x10200 asks for 0x10000 or 0x200. It reads
// match_option, while option_flag reads rule_flags; the same bit value, such as 0x100, is a
// different setting in each.
GUEST_INLINE bool option(const u8* rdram, u32 bits) {
    return (read_u32(rdram, setup::match_option) & bits) != 0;
}
GUEST_INLINE bool option_flag(const u8* rdram, u32 bits) {
    return (read_u32(rdram, setup::rule_flags) & bits) != 0;
}

GUEST_INLINE void turn_to_partner(u8* rdram, guest_context* ctx, u32 a) {
    call(rdram, ctx, func_800F5610, {a, partner_angle(rdram), partner_turn, turn_arrived});
}

// States 121 and 122 head for target_quarter, so this has to run before they are entered to keep
// the actor on its present side.
GUEST_INLINE void keep_side(u8* rdram, u32 a) {
    set_half(rdram, a + actor::target_quarter, half(rdram, a + actor::direction_quarter));
}

// Leaves for state s in layer a, or for 121 along the kept side in layer b;
// false when the actor is in neither.
bool leave_by_layer(u8* rdram, guest_context* ctx, u32 a, u32 s) {
    if (has(rdram, a, actor::state_flags, layer_a)) {
        enter(rdram, ctx, a, s);
        return true;
    }
    // State s counts for layer A alone. A call with 154 on layer B still enters 121, and on layer
    // C it returns false so that the caller carries on.
    if (has(rdram, a, actor::state_flags, layer_b)) {
        keep_side(rdram, a);
        enter(rdram, ctx, a, 121);
        return true;
    }
    return false;
}

// The standing state while the mode bit is set: the mode-dependent states.
void standing_in_mode(u8* rdram, guest_context* ctx, u32 a) {
    // With this bit set the frame ends here, without the turn or the movement call below, even if
    // no layer matches.
    if (has(rdram, a, actor::extra_flags, mode_branch)) {
        if (has(rdram, a, actor::state_flags, layer_a)) {
            enter(rdram, ctx, a, 27);
        }
        if (has(rdram, a, actor::state_flags, layer_b)) {
            keep_side(rdram, a);
            enter(rdram, ctx, a, 122);
        }
        if (has(rdram, a, actor::state_flags, layer_c)) {
            enter(rdram, ctx, a, option_flag(rdram, 0x100) || option(rdram, 0x20000) ? 27 : 137);
        }
        return;
    }
    if (!has(rdram, a, actor::state_flags, layers_abc)) {
        enter(rdram, ctx, a, 173);
        return;
    }
    if (has(rdram, a, actor::state_flags, turning_layers)) {
        turn_to_partner(rdram, ctx, a);
    }
    // Zeros stand where the normal path passes the held buttons, so the actor is moved without
    // player input. The result is dropped, and no trigger runs in this mode.
    call(rdram, ctx, func_8013DD54, {context::address, 0, 0, partner_distance_bits(rdram)});
}

// Whether every other actor stands with layer c, its side request and its
// input, outside state 169.
bool others_all_ready(const u8* rdram, u32 a) {
    const u32 own = index_arg(rdram, a);
    for (u32 j = 0; j < actor::count; j++) {
        if (j == own) {
            continue;
        }
        const u32 y = actor::at(j);
        // One actor failing one condition settles the answer. The aux_flags bit 0x01 is the one
        // for which the standing state calls hide_input.
        if (!has(rdram, y, actor::state_flags, layer_c) || !has(rdram, y, actor::extra_flags, side_request) ||
            has_byte(rdram, y, actor::aux_flags, 0x01) || half(rdram, y + actor::state_id) == 169) {
            return false;
        }
    }
    return true;
}

// The edge triggers of a movement result's low half; true when one took over.
bool edge_triggered(u8* rdram, guest_context* ctx, u32 a, u32 low) {
    if (triggered(call(rdram, ctx, func_8014904C, {a, held(rdram), pressed(rdram), low, 1}))) {
        return true;
    }
    // The order is a priority, as the first trigger to answer ends the frame. func_801499F8 may
    // change target_quarter even when it declines, and func_801494FC, which runs later, sets its
    // own quarter before starting a state.
    for (zarn::GuestFunction* trigger : {func_801499F8, func_80148E20, func_801494FC, func_800F8310}) {
        if (triggered(call(rdram, ctx, trigger, {context::address, low}))) {
            return true;
        }
    }
    return false;
}

// Runs the button checks in order of priority until one takes the frame. The order differs by
// plane: with 0x4000 and 0x0010 both held, func_80149CB0 wins on the side plane, while elsewhere
// func_8014A194 comes first. Off the side plane, 0x0004 beats both, since func_80149844 starts a
// state whenever it is held.
void action_triggers(u8* rdram, guest_context* ctx, u32 a) {
    if (has(rdram, a, actor::state_flags, side_plane)) {
        for (zarn::GuestFunction* trigger : {func_80149F5C, func_80149CB0, func_8014A194}) {
            if (triggered(call(rdram, ctx, trigger, {context::address}))) {
                return;
            }
        }
        call(rdram, ctx, func_8014A7B8, {context::address});
        return;
    }
    for (zarn::GuestFunction* trigger :
         {func_80149844, func_8014A194, func_80149F5C, func_80149CB0, func_8014A364, func_8014A65C, func_8014A858}) {
        if (triggered(call(rdram, ctx, trigger, {context::address}))) {
            return;
        }
    }
    // The stick comes last, so a push counts only when no button check took the frame; nothing
    // follows, so its answer is not read.
    call(rdram, ctx, func_8014A7B8, {context::address});
}

} // namespace

// State handler: waits for the match start in the opening pose, then stands.
void func_800EEA8C(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    // Step 0 runs once, because advance moves the actor on to step 1, which then polls the match
    // status each frame.
    switch (sub_step(rdram, a)) {
    case 0:
        call(rdram, ctx, func_8013B738, {a});
        play(rdram, ctx, a, has(rdram, a, actor::state_flags, layer_b) ? 5649 : 5648, 0);
        if (has_byte(rdram, a, actor::contact_options, 0x01)) {
            call(rdram, ctx, func_80013CBC, {index_arg(rdram, a)});
        }
        if (has_byte(rdram, a, actor::contact_options, 0x02)) {
            call(rdram, ctx, func_8001424C, {index_arg(rdram, a)});
        }
        advance(rdram, a);
        break;
    case 1:
        // Only the match flag ends the wait; the pose animation's progress is not looked at.
        if ((read_u8(rdram, match::match_status_b) & match::match_started) != 0) {
            call(rdram, ctx, func_8012D780, {a});
            call(rdram, ctx, func_800F4EC0, {a, 1});
        }
        break;
    default: break;
    }
}

// State handler: the standing state; leaves for a mode, partner or option
// state, or turns, moves and offers the frame to the action triggers.
void func_800EEB98(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    set_flags(rdram, a, actor::motion_flags, standing_mark);
    // Mode states replace the whole standing routine, so this comes before the input, link and
    // trigger work.
    if ((read_u8(rdram, match::match_status) & match::mode_bit) != 0) {
        standing_in_mode(rdram, ctx, a);
        return;
    }
    if (has(rdram, a, actor::extra_flags, side_request)) {
        set_flags(rdram, a, actor::extra_flags, side_mirror);
    }
    if (triggered(call(rdram, ctx, func_800F6440, {a, pressed(rdram)}))) {
        return;
    }
    // A side request leads to 154 on layer A and 121 on layer B. On layer C the actor stays and
    // the frame continues.
    if (has(rdram, a, actor::extra_flags, side_request) && leave_by_layer(rdram, ctx, a, 154)) {
        return;
    }
    if (has_byte(rdram, a, actor::aux_flags, 0x10)) {
        // Cleared before the scan, so one setting of the bit gives one scan. If the others are not
        // all ready, the frame simply goes on.
        clear_byte(rdram, a, actor::aux_flags, 0x10);
        if (others_all_ready(rdram, a)) {
            set_flags(rdram, a, actor::extra_flags, scan_done);
            return;
        }
    }
    if (triggered(call(rdram, ctx, func_801432F4, {a}))) {
        enter(rdram, ctx, a, 150);
        return;
    }
    // On layer C, rule bit 0x4 leads to 137 in two ways: option 0x100 together with the actor's
    // own 0x08 bit, or option 0x10000 or 0x200 by itself.
    if (option_flag(rdram, 0x4) && has(rdram, a, actor::state_flags, layer_c) &&
        ((option(rdram, 0x100) && has_byte(rdram, a, actor::actor_flags, 0x08)) || option(rdram, 0x10200))) {
        enter(rdram, ctx, a, 137);
        return;
    }
    // Either of the two low bits is enough, but the actor leaves only while func_8012D5B0 does not
    // pass, the same test that permits the step off in func_801494FC.
    if (has_byte(rdram, a, actor::actor_flags, 0x03) && !triggered(call(rdram, ctx, func_8012D5B0, {a})) &&
        leave_by_layer(rdram, ctx, a, 170)) {
        return;
    }
    if (has_byte(rdram, a, actor::aux_flags, 0x01)) {
        hide_input(rdram);
    }
    // The side request exempts the actor; without it the actor is flagged as held off and
    // hide_input is called before the movement and triggers read the buttons.
    if (option_flag(rdram, 0x400) && has(rdram, a, actor::state_flags, layer_c) &&
        !has(rdram, a, actor::extra_flags, side_request)) {
        set_flags(rdram, a, actor::state_flags, 0x0001);
        set_flags(rdram, a, actor::extra_flags, held_off);
        hide_input(rdram);
    }
    // Past this point the actor really stands this frame, so what earlier states left behind is
    // reset. The link must go before the triggers, because func_80149844 skips the actor named in
    // target_index.
    write_u8(rdram, a + actor::target_index, actor::no_link);
    set_half(rdram, a + actor::rest_mark, -1);
    set_half(rdram, a + actor::landing_count, 0);
    set_half(rdram, a + actor::state_counter_b, 0);
    if (has(rdram, a, actor::state_flags, turning_layers)) {
        turn_to_partner(rdram, ctx, a);
    }
    call(rdram, ctx, func_8012A92C, {a, 1});
    call(rdram, ctx, func_8012AA8C, {a, partner(rdram), 1});
    call(rdram, ctx, func_80143488, {a});
    // The result packs two direction codes: 0x20000010 gives 0x0010 to the edge triggers and
    // 0x2000 to func_8014BF70.
    const u32 r =
        has(rdram, a, actor::state_flags, side_plane)
            ? call(rdram, ctx, func_800F8000, {context::address, held(rdram)})
            : call(rdram, ctx, func_8013DD54, {context::address, held(rdram), 0, partner_distance_bits(rdram)});
    // The calls above may already have started another state. Going on would let a trigger start a
    // second one in the same frame.
    if (half(rdram, a + actor::state_id) != 1) {
        return;
    }
    write_u32(rdram, a + actor::quarter_test_bits, r);
    const u32 low = r & 0xFFFF;
    if (low != 0 && edge_triggered(rdram, ctx, a, low)) {
        return;
    }
    const u32 high = r >> 16;
    if (high != 0 && triggered(call(rdram, ctx, func_8014BF70, {context::address, high}))) {
        return;
    }
    // Reached only when neither half of the movement result started something, so edges take
    // precedence over plain button actions.
    action_triggers(rdram, ctx, a);
}

// State handler: one animation, by the layer and side bits, released to the
// standing state; on the side plane the actor faces along its saved side.
void func_800EF228(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    if (sub_step(rdram, a) == 0) {
        const bool mirrored = has(rdram, a, actor::motion_flags, 0x0004);
        if (has(rdram, a, actor::state_flags, layer_b)) {
            play(rdram, ctx, a, mirrored ? 5685 : 5686, 0);
        } else {
            play(rdram, ctx, a, mirrored ? 6490 : 6491, 14);
            call(rdram, ctx, func_8012A9F4, {a, widened(-3)});
        }
        advance(rdram, a);
    }
    // The sub-step is read again, so the frame that starts the animation also runs step 1.
    if (sub_step(rdram, a) != 1) {
        return;
    }
    if (has(rdram, a, actor::state_flags, side_plane)) {
        set_half(rdram, a + actor::direction_quarter, half(rdram, a + actor::target_quarter));
    }
    // The release is tested first so that it runs on every layer; the facing changes only once it
    // succeeds.
    if (release(rdram, ctx, release_standing) && has(rdram, a, actor::state_flags, side_plane)) {
        const u32 side = widened(half(rdram, a + actor::target_quarter));
        // Angles are four bytes apart, so side 3 reads at offset 12. target_quarter must hold a
        // plain quarter here, without the 0x2000 mark.
        write_u32(rdram, a + actor::facing, read_u32(rdram, game::direction_codes::quarter_angles_a + 4 * side));
    }
}

// State handler: animation 5742 inside the play area, then standing.
void func_800EF418(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    // Both calls stand before the switch, so the limits apply on the starting frame as well as
    // while the animation plays.
    keep_inside(rdram, ctx, a, 2.0f, all_limits);
    call(rdram, ctx, func_80143488, {a});
    switch (sub_step(rdram, a)) {
    case 0:
        play(rdram, ctx, a, 5742, 2);
        advance(rdram, a);
        break;
    case 1: enter_when_done(rdram, ctx, a, 1); break;
    default: break;
    }
}

// State handler: the start pose at the floor's centre, chosen by the held
// D-pad buttons, then standing.
void func_800F4DF0(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    switch (sub_step(rdram, a)) {
    case 0: {
        write_f32(rdram, a + actor::position_x, 0.0f);
        write_f32(rdram, a + actor::position_y, 90.0f);
        write_f32(rdram, a + actor::position_z, 0.0f);
        write_u32(rdram, a + actor::facing, 0);
        // The buttons are read once, in step 0; changing them later does not alter the pose.
        const u16 h = held(rdram);
        s32 id = 0;
        // Left beats the other buttons, then down beats right, and up counts only without those
        // three. Right with down gives 6592, right with up gives 5748, and no button gives 8019.
        if ((h & game::pad_left) != 0) {
            id = 6075;
        } else if ((h & (game::pad_right | game::pad_down)) != 0) {
            id = (h & game::pad_down) != 0 ? 6592 : 5748;
        } else {
            id = (h & game::pad_up) != 0 ? 5747 : 8019;
        }
        play(rdram, ctx, a, id, 0);
        advance(rdram, a);
        break;
    }
    case 1: enter_when_done(rdram, ctx, a, 1); break;
    default: break;
    }
}
