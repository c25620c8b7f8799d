// The state in which the stick's direction chooses the actor's action: the
// choice on entry, one re-choice when the stick turns far, the standing
// state's triggers offered every frame, and the countdown of the mode-bit
// path that marks the match flags for the actor the match names.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "game/overlay_b/actors/state_handlers.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "../handler_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::handler_steps;
using namespace game::state_handlers;
namespace match = game::match_state;
namespace profile = game::profile_record;

namespace {

// s32 per actor: the stick direction the choice recorded.
constexpr u32 chosen_directions = 0x801588E0u;
// Set when sub-step 0 takes the mode-bit path, and cleared in sub-step 6 when the count reaches 0
// for the named actor with match flag 0x100 set.
constexpr u8 countdown_running = 0x20; // match_status

// Bits of state_flags. layer_b forces action 234 and rules out the re-choice; layer_c decides
// whether the action is applied at its end.
constexpr u16 layer_b = 0x0010, layer_c = 0x0020;
// rechosen limits the state to one re-choice. keeps_mark makes end_action leave out func_800F6204.
// Taking a stored turn sets both.
constexpr u16 rechosen = 0x0001, keeps_mark = 0x0002;      // state_marks
constexpr u16 action_ended = 0x0080;                       // action_entry_flags
constexpr u8 free_pad = 0x01;                              // actor_flags: the separate animation path
constexpr u8 stored_turn = 0x02, stored_turn_taken = 0x04; // meter_flags
constexpr u8 second_mark = 0x20;                           // meter_flags of the second link
// The turn must exceed this: a difference of exactly 1536 keeps the action.
constexpr s32 far_turn = 1536;
// The re-choice is open for animation frames 0 to 6.
constexpr s16 rechoice_frames = 7;
constexpr s16 linked_frames = 10;
constexpr s16 countdown_mark = 30;
constexpr s16 countdown_floor = -30;

// Four bytes for each actor: index 2 lies at 0x801588E8.
GUEST_INLINE u32 direction_at(const u8* rdram, u32 a) {
    return chosen_directions + 4 * index_arg(rdram, a);
}
// The two stick axes go in as floats through f12 and f14, the first two float argument registers,
// so they are set directly and the call has no integer arguments.
GUEST_INLINE u32 stick_direction(u8* rdram, guest_context* ctx) {
    set_f32(ctx, 12, static_cast<float>(read_s16(rdram, context::address + context::stick_x)));
    set_f32(ctx, 14, static_cast<float>(read_s16(rdram, context::address + context::stick_y)));
    return call(rdram, ctx, func_8013A000);
}
GUEST_INLINE bool named(const u8* rdram, u32 a) {
    return read_s8(rdram, game::match_rules::first_winner) == read_s8(rdram, a + actor::index);
}
GUEST_INLINE void mark_match(u8* rdram, u32 bits) {
    write_u32(rdram, match::match_flags, read_u32(rdram, match::match_flags) | bits);
}
// The result is cut to a signed halfword. In this file the call comes after func_800F653C has been
// given the action, and that order should be kept.
GUEST_INLINE s16 own_animation(u8* rdram, guest_context* ctx, u32 a) {
    return static_cast<s16>(call(rdram, ctx, func_8013CA68, {a, 0}));
}
// The stored turn is taken: bit 1 of meter_flags becomes bit 2 and both marks are set.
GUEST_INLINE void take_stored_turn(u8* rdram, u32 a) {
    // With 0x13 in meter_flags, both turn bits are cleared to give 0x11, then the taken bit is
    // added to give 0x15. The other bits survive.
    const u8 m = read_u8(rdram, a + actor::meter_flags);
    write_u8(rdram, a + actor::meter_flags,
             static_cast<u8>((m & ~(stored_turn | stored_turn_taken)) | stored_turn_taken));
    set_flags(rdram, a, actor::state_marks, rechosen | keeps_mark);
}
GUEST_INLINE void keep_apart(u8* rdram, guest_context* ctx, u32 a) {
    // The limits come second so that they have the last word on a position the separation has
    // moved.
    separate(rdram, ctx, a, 4.0f);
    keep_inside(rdram, ctx, a, 4.0f, all_limits);
}
GUEST_INLINE void apply_action(u8* rdram, guest_context* ctx, u32 a, u32 b) {
    // Skipped in one case only: a has layer_c and b does not.
    if (!has(rdram, a, actor::state_flags, layer_c) || has(rdram, b, actor::state_flags, layer_c)) {
        call(rdram, ctx, func_8012018C, {a, a, b});
    }
}

// The choice of sub-step 0 past the mode bit and the stored turn.
void choose(u8* rdram, guest_context* ctx, u32 a, u32 q) {
    const bool b_layer = has(rdram, a, actor::state_flags, layer_b);
    const bool free = has_byte(rdram, a, actor::actor_flags, free_pad);
    // Turned off only for a free_pad actor with neither layer_b nor a taken turn. That actor gets
    // an animation number directly and no action.
    bool own_set = true;
    u32 action = 0;
    if (has_byte(rdram, a, actor::meter_flags, stored_turn_taken)) {
        action = b_layer ? 234 : 230;
    } else if (!free) {
        // Direction 2 without layer_b does not get here, as func_800EF684 sends it to sub-step 7
        // first. Without layer_b, direction 1 gives 229, 3 gives 228 and 0 gives 227.
        action = b_layer ? 234 : q == 1 ? 229 : q == 3 ? 228 : 227;
    } else if (b_layer) {
        action = 234;
    } else {
        own_set = false;
    }
    s16 animation = 0;
    if (own_set) {
        call(rdram, ctx, func_800F653C, {a, index_arg(rdram, a), action});
        animation = own_animation(rdram, ctx, a);
    } else {
        const u32 second = read_u32(rdram, context::address + context::second_link_actor);
        // The profile bit adds 2, and the second link's mark adds 1 unless the actor linked to
        // that one has the mark too. With the profile bit and only the second link marked, v is 3
        // and the animation 6464.
        s32 v =
            (read_u32(rdram, read_u32(rdram, a + actor::profile_record) + profile::profile_bits) & 0x200) != 0 ? 2 : 0;
        const u32 beyond = actor::linked(read_s8(rdram, second + actor::linked_index));
        if (!has_byte(rdram, beyond, actor::meter_flags, second_mark)) {
            v += has_byte(rdram, second, actor::meter_flags, second_mark) ? 1 : 0;
        }
        animation = static_cast<s16>(6461 + v);
        call(rdram, ctx, func_800F6744, {a, 80});
    }
    // The second link counts only when its index names one of the four
    // actors: with any other index the test is skipped rather than run on
    // whatever lies where that index would point.
    const s8 second_index = read_s8(rdram, a + actor::second_link_index);
    if (!b_layer && second_index >= 0 && second_index < static_cast<s8>(actor::count) &&
        second_index != read_s8(rdram, a + actor::index)) {
        const u32 second = actor::linked(second_index);
        // The second link matters only in state 27 and during its animation frames 0 to 9.
        if (!has_byte(rdram, second, actor::actor_flags, free_pad) && half(rdram, second + actor::state_id) == 27 &&
            half(rdram, second + actor::animation_frame) < linked_frames) {
            // A free_pad actor falls back to action 227, which replaces the animation found above.
            // Another actor changes only if its action equals the one in the second link's slot;
            // then func_800F653C gets the second link's index in place of its own.
            if (free) {
                call(rdram, ctx, func_800F653C, {a, index_arg(rdram, a), 227});
                animation = own_animation(rdram, ctx, a);
            } else if (static_cast<s32>(action) == half(rdram, second + actor::action_slot)) {
                call(rdram, ctx, func_800F653C, {a, widened(second_index), action});
                animation = own_animation(rdram, ctx, a);
            }
        }
    }
    play(rdram, ctx, a, animation, 3);
    call(rdram, ctx, func_800F67DC, {a, 0});
    advance(rdram, a);
}

// The action's end: applied, the actor faced and back to standing.
void end_action(u8* rdram, guest_context* ctx, u32 a, u32 b) {
    set_flags(rdram, a, actor::action_entry_flags, action_ended);
    apply_action(rdram, ctx, a, b);
    call(rdram, ctx, func_800F6124, {a, b});
    call(rdram, ctx, func_8013BF8C, {a});
    // After a stored turn was taken, keeps_mark is set and this call is left out.
    if (!has(rdram, a, actor::state_marks, keeps_mark)) {
        call(rdram, ctx, func_800F6204, {context::address});
    }
    // Both branches lead to state 1. The triggered one goes through func_800F4EC0 and then starts
    // animation 5684 itself.
    if (triggered(call(rdram, ctx, func_800F7AC0, {a}))) {
        call(rdram, ctx, func_800F4EC0, {a, 1});
        play(rdram, ctx, a, 5684, 2);
    } else {
        enter(rdram, ctx, a, 1);
    }
    call(rdram, ctx, func_800F6964, {a});
}

// The action running: one re-choice, the triggers, and the end.
void running(u8* rdram, guest_context* ctx, u32 a, u32 b) {
    if (has(rdram, a, actor::state_flags, layer_b)) {
        set_flags(rdram, a, actor::motion_flags, 0x0800);
    }
    // The flag and frame tests come first, so the stick's direction is worked out only while a
    // re-choice is still possible.
    if (!has_byte(rdram, b, actor::actor_flags, free_pad) && !has(rdram, a, actor::state_marks, rechosen) &&
        !has(rdram, a, actor::state_flags, layer_b) && half(rdram, a + actor::animation_frame) < rechoice_frames &&
        stick_pushed(rdram)) {
        const u32 now = stick_direction(rdram, ctx);
        const u32 recorded = read_u32(rdram, direction_at(rdram, a));
        if (magnitude(rdram, ctx, angle_difference(rdram, ctx, recorded, now)) > far_turn) {
            u32 action = 230;
            if (!has_byte(rdram, b, actor::meter_flags, stored_turn_taken)) {
                // The low two bits give 0 to 3, mapped to 227, 228, 229 and 231. The gap is
                // deliberate in the mapping: 230 is used only when the partner has its stored turn
                // taken.
                const u32 r = call(rdram, ctx, func_8013B484) & 3u;
                action = r == 3 ? 231 : 227 + r;
            }
            call(rdram, ctx, func_800F653C,
                 {a, widened(read_s8(rdram, context::address + context::linked_index_copy)), action});
            play(rdram, ctx, a, own_animation(rdram, ctx, a), 3);
            // The recorded direction is not updated, so without this mark the same far turn would
            // choose again in the next frame.
            set_flags(rdram, a, actor::state_marks, rechosen);
        }
    }
    // Order is priority: the first trigger that fires ends the frame, and the later ones are not
    // tried. It also skips the separation and the end test, since the trigger has taken over.
    for (zarn::GuestFunction* trigger :
         {func_80149844, func_8014A194, func_80149F5C, func_80149CB0, func_8014A364, func_8014A65C}) {
        if (triggered(call(rdram, ctx, trigger, {context::address}))) {
            // func_800F7AC0 follows five of the six triggers; its result is not used here.
            if (trigger != func_80149F5C) {
                call(rdram, ctx, func_800F7AC0, {a});
            }
            return;
        }
    }
    keep_apart(rdram, ctx, a);
    if (!animation_done(rdram, a)) {
        return;
    }
    end_action(rdram, ctx, a, b);
}

// After the direction-2 animation: action 231 with the triggers and release.
void second_action(u8* rdram, guest_context* ctx, u32 a, u32 b) {
    if (triggered(call(rdram, ctx, func_80149844, {context::address}))) {
        return;
    }
    // Here func_8014A194 is offered only with R pressed, while running() offers it without a
    // button test.
    if ((pressed(rdram) & game::pad_r) != 0 && triggered(call(rdram, ctx, func_8014A194, {context::address}))) {
        return;
    }
    for (zarn::GuestFunction* trigger : {func_80149F5C, func_80149CB0, func_8014A364, func_8014A65C}) {
        if (triggered(call(rdram, ctx, trigger, {context::address}))) {
            return;
        }
    }
    keep_apart(rdram, ctx, a);
    // The action is applied only once the release has succeeded; until then this sub-step repeats.
    if (release(rdram, ctx, release_standing)) {
        set_flags(rdram, a, actor::action_entry_flags, action_ended);
        apply_action(rdram, ctx, a, b);
        call(rdram, ctx, func_800F6964, {a});
        call(rdram, ctx, func_800F6124, {a, b});
    }
}

} // namespace

// State handler: the stick's direction chooses the action.
void func_800EF684(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    const u32 b = partner(rdram);
    call(rdram, ctx, func_80143488, {a});
    // Sub-steps 0 and 1 choose and run the action, 2 and 3 handle action 231, 4 to 6 are the
    // mode-bit path, and 7 and 8 play the direction-2 animation before going to 2.
    switch (sub_step(rdram, a)) {
    case 0: {
        clear_flags(rdram, a, actor::action_entry_flags, action_ended);
        const u32 direction = stick_direction(rdram, ctx);
        // Recorded before any path is chosen, because running() later measures the stick's turn
        // from this value.
        write_u32(rdram, direction_at(rdram, a), direction);
        const u32 q = call(rdram, ctx, func_80139F38, {direction});
        // The mode bit is tested first, so it overrides both direction 2 and a stored turn.
        if ((read_u8(rdram, match::match_status) & match::mode_bit) != 0) {
            call(rdram, ctx, func_8014BC98, {a});
            set_sub_step(rdram, a, 4);
            write_u8(rdram, match::match_status,
                     static_cast<u8>(read_u8(rdram, match::match_status) | countdown_running));
            break;
        }
        // A stored turn is not lost on this detour: sub-step 2 tests for it again.
        if (!has(rdram, a, actor::state_flags, layer_b) && !has_byte(rdram, a, actor::actor_flags, free_pad) &&
            q == 2) {
            set_sub_step(rdram, a, 7);
            break;
        }
        if (has_byte(rdram, a, actor::meter_flags, stored_turn)) {
            take_stored_turn(rdram, a);
            const u32 action = has(rdram, a, actor::state_flags, layer_b) ? 234 : 230;
            call(rdram, ctx, func_800F653C, {a, index_arg(rdram, a), action});
            play(rdram, ctx, a, own_animation(rdram, ctx, a), 3);
            call(rdram, ctx, func_800F67DC, {a, 63});
            call(rdram, ctx, func_800F7C68, {context::address});
            set_half(rdram, b + actor::landing_count, 0);
            advance(rdram, a);
            break;
        }
        choose(rdram, ctx, a, q);
        break;
    }
    case 1: running(rdram, ctx, a, b); break;
    case 2:
        call(rdram, ctx, func_800F653C, {a, index_arg(rdram, a), 231});
        play(rdram, ctx, a, own_animation(rdram, ctx, a), 1);
        call(rdram, ctx, func_800F67DC, {a, 0});
        if (has_byte(rdram, a, actor::meter_flags, stored_turn)) {
            take_stored_turn(rdram, a);
            call(rdram, ctx, func_800F7C68, {context::address});
        }
        advance(rdram, a);
        break;
    case 3: second_action(rdram, ctx, a, b); break;
    case 4:
        call(rdram, ctx, func_800F653C, {a, index_arg(rdram, a), 235});
        play(rdram, ctx, a, own_animation(rdram, ctx, a), 3);
        // move_frames counts up from 0 in sub-step 5, then serves as the countdown in sub-step 6.
        set_half(rdram, a + actor::move_frames, 0);
        advance(rdram, a);
        break;
    case 5:
        set_half(rdram, a + actor::move_frames, half(rdram, a + actor::move_frames) + 1);
        // The equality lets this fire in a single frame of the count.
        if (half(rdram, a + actor::move_frames) == countdown_mark && named(rdram, a)) {
            mark_match(rdram, 0x4);
        }
        keep_apart(rdram, ctx, a);
        if (animation_done(rdram, a)) {
            const u8 n = read_u8(rdram, a + actor::base_frames);
            // The countdown starts at 195 less base_frames and never below 15: 100 gives 95, while
            // 180 and 181 both give 15.
            set_half(rdram, a + actor::move_frames, n < 181 ? 195 - n : 15);
            // Marks the flag again, which covers an animation that ends before the count reaches
            // 30.
            if (named(rdram, a)) {
                mark_match(rdram, 0x4);
            }
            call(rdram, ctx, func_8013BF8C, {a});
            play(rdram, ctx, a, chosen_animation(rdram, ctx, 7), 3);
            advance(rdram, a);
        }
        break;
    case 6: {
        const s16 left = static_cast<s16>(half(rdram, a + actor::move_frames) - 1);
        set_half(rdram, a + actor::move_frames, left);
        // Tested only in the frame where the count is exactly 0.
        if (left == 0 && named(rdram, a) && (read_u32(rdram, match::match_flags) & 0x100) != 0) {
            mark_match(rdram, 0x1);
            write_u8(rdram, match::match_status,
                     static_cast<u8>(read_u8(rdram, match::match_status) & ~countdown_running));
        }
        // From -30 on, the count is written back as -30, so it cannot run on and wrap round to 0 a
        // second time.
        if (left < countdown_floor + 1) {
            set_half(rdram, a + actor::move_frames, countdown_floor);
        }
        break;
    }
    case 7:
        // Set in both sub-step 7 and 8, since func_800EE5D0 masks state_flags before each handler
        // call.
        set_flags(rdram, a, actor::state_flags, 0x0001);
        play(rdram, ctx, a, 5999, 3);
        advance(rdram, a);
        break;
    case 8:
        set_flags(rdram, a, actor::state_flags, 0x0001);
        keep_apart(rdram, ctx, a);
        if (animation_done(rdram, a)) {
            call(rdram, ctx, func_8013BF8C, {a});
            // Set explicitly, because advancing from 8 would lead to 9, which has no case.
            set_sub_step(rdram, a, 2);
        }
        break;
    default: break;
    }
}
