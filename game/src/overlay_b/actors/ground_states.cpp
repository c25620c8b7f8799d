// An actor from a fall to the ground and back up: the falls and landings,
// the lying with its stay-down count and get-up attempts, the return to a
// state by the recovery kind, and the limit contact of a struck actor.
#include "game/functions.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/animation/actor_animation.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/actors/state_handlers.hpp"

#include "../handler_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::handler_steps;
using namespace game::state_handlers;
namespace match = game::match_state;
namespace ar = game::action_records;
namespace setup = game::overlay_b_setup_words;

namespace {

// landing_flags bits.
constexpr u16 land_short = 0x0004, land_flat = 0x0008, get_up_now = 0x0010, chance_to_rise = 0x0040, early_end = 0x00B0,
              landing_sound = 0x0100;
// extra_flags bits.
constexpr u16 side_request = 0x0001, side_mirror = 0x0002, mode_branch = 0x0004, held_off = 0x0010;
// state_marks bits.
constexpr u16 rise_allowed = 0x0001, held_down = 0x0002;
// action_entry_flags bits of the ground choice.
constexpr u16 ground_choice = 0x0100, ground_request = 0x0200;
// The timer is zeroed when lying begins and raised before it is compared, so the choice at the end
// of the lying falls on the 61st frame.
constexpr s16 lying_frames = 60;
constexpr u32 rise_chance = 500;
constexpr s16 sound_frame = 41;
constexpr u32 landing_sound_code = 2;
// Contacts on animation frames 0 to 10 may lead to state 123; from frame 11 on the angle test
// decides instead.
constexpr s16 contact_frame_limit = 11;
// Both ends belong to the band: a difference of 768 or 1280 releases the actor to rest, while 767
// and 1281 go on to state 24.
constexpr s32 band_low = 768, band_high = 1280;

GUEST_INLINE bool mode_bit(const u8* rdram) {
    return (read_u8(rdram, match::match_status) & match::mode_bit) != 0;
}
// The result is 0 or 1 and is added straight to an animation number, so the two sides of a pair
// must keep adjacent numbers, as 6332 and 6333 do.
GUEST_INLINE u32 side_bit(const u8* rdram, u32 a) {
    return read_u16(rdram, a + actor::motion_flags) & 1u;
}
GUEST_INLINE u32 second_side_bit(const u8* rdram, u32 a) {
    return (read_u16(rdram, a + actor::motion_flags) >> 1) & 1u;
}
// The table holds one signed 16-bit animation number for each kind, so kind 20 is read 40 bytes
// from its start.
GUEST_INLINE s16 ground_animation(const u8* rdram, u32 kind) {
    return read_s16(rdram, game::actor_animation::follow_on_animations + 2 * kind);
}
// Both ends count as lying. In func_800F0BEC the low bit of such a kind also gives the side, so 46
// is side 0 and 47 is side 1.
GUEST_INLINE bool lying_kind(u32 kind) {
    return kind >= 20 && kind <= 47;
}
GUEST_INLINE void sound(u8* rdram, guest_context* ctx, u32 a) {
    call(rdram, ctx, func_80015E3C, {index_arg(rdram, a), landing_sound_code});
}
// The low byte of the result alone decides, so higher bits left in the returned word do not count
// as a run-out.
GUEST_INLINE bool counted_out(u8* rdram, guest_context* ctx, u32 a) {
    return (call(rdram, ctx, func_8013F06C, {a, pressed(rdram)}) & 0xFF) != 0;
}
GUEST_INLINE bool held_by_other(u8* rdram, guest_context* ctx, u32 a) {
    return triggered(call(rdram, ctx, func_80144560, {a}));
}

// The lying of func_800F0E90 (sub-step 3): up once the count has run out and
// the stick is released.
void lying(u8* rdram, guest_context* ctx, u32 a) {
    set_flags(rdram, a, actor::state_flags, 0x0200);
    keep_inside(rdram, ctx, a, 4.0f, all_limits);
    if (mode_bit(rdram)) {
        // In this mode the branch flag brings the actor up at once, with no look at the count, the
        // stick or another actor's hold.
        if (has(rdram, a, actor::extra_flags, mode_branch)) {
            enter(rdram, ctx, a, 82);
        }
        // A side request stops the test before func_8013F06C is called, so in this mode such an
        // actor is not counted at all and rises through the branch flag above.
        if (!has(rdram, a, actor::extra_flags, side_request) && counted_out(rdram, ctx, a)) {
            if (!stick_pushed(rdram) && !held_by_other(rdram, ctx, a)) {
                enter(rdram, ctx, a, 82);
            } else {
                // The count has run out, but the stick is pushed or another actor holds this one.
                // Writing zero discards the finished count instead of letting the actor up in this
                // frame.
                set_half(rdram, a + actor::recovery_count, 0);
            }
        }
        return;
    }
    // The mark comes from a ground request in func_800F0E90. While the partner keeps state flag
    // 0x0800 the actor stays down uncounted; the frame that clears the mark also returns, so
    // counting begins one frame later.
    if (has(rdram, a, actor::state_marks, held_down)) {
        if (!has(rdram, partner(rdram), actor::state_flags, 0x0800)) {
            clear_flags(rdram, a, actor::state_marks, held_down);
        }
        return;
    }
    if (!counted_out(rdram, ctx, a)) {
        return;
    }
    // Auxiliary flag 0x01 waives the released stick but not the hold by another actor, which must
    // be absent in either case.
    if ((!stick_pushed(rdram) || has_byte(rdram, a, actor::aux_flags, 0x01)) && !held_by_other(rdram, ctx, a)) {
        // State 157 needs the side request and state flag 0x0008 together; with either one missing
        // the actor gets up through state 82.
        const bool side = has(rdram, a, actor::extra_flags, side_request) && has(rdram, a, actor::state_flags, 0x0008);
        enter(rdram, ctx, a, side ? 157 : 82);
    } else {
        set_half(rdram, a + actor::recovery_count, 0);
    }
}

// The animation of func_800F1684's first sub-step, by the action's flags; a
// word naming none keeps the current one.
s32 contact_animation(const u8* rdram, u32 a, u32 f) {
    // This bit is tested first and gives a single animation: the variant bit 0x200000 has no
    // effect on it.
    if ((f & 0x400000) != 0) {
        return 6545;
    }
    s32 base = 0;
    // The order of the tests is the priority when several bits are set: 0x20, then 0x100000,
    // 0x80000 and 0x40000.
    if ((f & 0x20) != 0) {
        base = 5886;
    } else if ((f & 0x100000) != 0) {
        base = 6283;
    } else if ((f & 0x80000) != 0) {
        base = 6281;
    } else if ((f & 0x40000) != 0) {
        base = 6279;
    } else {
        // This returns before the variant is added, so 0x200000 alone leaves the current animation
        // number unchanged.
        return half(rdram, a + actor::animation_id);
    }
    // The variant is the next number after the base: 0x100000 with 0x200000 gives 6283 + 1 = 6284,
    // and 0x20 alone gives 5886.
    return base + ((f & 0x200000) != 0 ? 1 : 0);
}

} // namespace

// State handler: the fall, the landing and the lying with its get-up attempts.
void func_800F06BC(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    keep_inside(rdram, ctx, a, 2.0f, all_limits);
    switch (sub_step(rdram, a)) {
    case 0: {
        call(rdram, ctx, func_8012AA8C, {a, 0, 5});
        const u16 f = read_u16(rdram, a + actor::landing_flags);
        // A flat landing wins over a short one here and skips both the fall animation and the two
        // calls that follow it. Both ways into sub-step 2 set frame flag 0x0001, so a new way in
        // has to set it too.
        if ((f & land_flat) != 0) {
            set_sub_step(rdram, a, 2);
            set_flags(rdram, a, actor::frame_flags, 0x0001);
        } else {
            // A short landing has one animation, 6329; otherwise bit 1 of the motion flags picks
            // 6330 or 6331. The later steps use bit 0 instead.
            play(rdram, ctx, a, (f & land_short) != 0 ? 6329 : 6330 + static_cast<s32>(second_side_bit(rdram, a)), 3);
            advance(rdram, a);
        }
        break;
    }
    case 1:
        if (animation_done(rdram, a)) {
            call(rdram, ctx, func_8013BF8C, {a});
            call(rdram, ctx, func_8013C0E8, {a});
            advance(rdram, a);
            set_flags(rdram, a, actor::frame_flags, 0x0001);
        }
        break;
    case 2:
        set_flags(rdram, a, actor::state_flags, 0x0001);
        play(rdram, ctx, a, ground_animation(rdram, read_u8(rdram, a + actor::posture)), 1);
        advance(rdram, a);
        break;
    case 3:
        play(rdram, ctx, a, 6332 + static_cast<s32>(side_bit(rdram, a)), 6);
        advance(rdram, a);
        break;
    case 4:
        if (animation_done(rdram, a)) {
            play(rdram, ctx, a, 6334 + static_cast<s32>(side_bit(rdram, a)), 6);
            // The frame counter is cleared here because sub-step 5 uses it as the lying timer; a
            // value left from an earlier move would shorten the lying.
            set_half(rdram, a + actor::move_frames, 0);
            set_half(rdram, a + actor::get_up_attempts, half(rdram, a + actor::get_up_attempts) + 1);
            // Without the chance flag rising is always allowed. With it, func_8013B4D4 is asked
            // once for this lying, and a failed roll leaves the mark as it was.
            if (!has(rdram, a, actor::landing_flags, chance_to_rise) ||
                triggered(call(rdram, ctx, func_8013B4D4, {rise_chance}))) {
                set_flags(rdram, a, actor::state_marks, rise_allowed);
            }
            advance(rdram, a);
        }
        break;
    case 5:
        // A press is tested on every lying frame, but it just sets a flag that is read after the
        // timer has run out. An accepted press on frame 10 therefore still waits until frame 61.
        if (has(rdram, a, actor::state_marks, rise_allowed) && (pressed(rdram) & press_buttons) != 0 &&
            triggered(call(rdram, ctx, func_80120BA0, {a, 0, 6}))) {
            set_flags(rdram, a, actor::landing_flags, get_up_now);
        }
        set_half(rdram, a + actor::move_frames, half(rdram, a + actor::move_frames) + 1);
        if (half(rdram, a + actor::move_frames) > lying_frames) {
            // State flag 0x0020 forces the get-up unless the rule word has 0x100 set.
            const bool option_held =
                has(rdram, a, actor::state_flags, 0x0020) && (read_u32(rdram, setup::rule_flags) & 0x100) == 0;
            // The alternatives are tried in order, so func_800F7BD8 is called just for an actor
            // that has actor flag 0x08 and is not already forced up.
            if (option_held || !has_byte(rdram, a, actor::actor_flags, 0x08) ||
                triggered(call(rdram, ctx, func_800F7BD8))) {
                set_flags(rdram, a, actor::landing_flags, get_up_now);
            }
            // The mask covers get_up_now (0x0010) and the bits 0x0020 and 0x0080, so a landing
            // that carries either of those ends standing without a press. The sub-step jumps over
            // 6, which releases to rest.
            if (has(rdram, a, actor::landing_flags, early_end)) {
                set_sub_step(rdram, a, 7);
                play(rdram, ctx, a, 6338 + static_cast<s32>(side_bit(rdram, a)), 6);
            } else {
                advance(rdram, a);
                play(rdram, ctx, a, 6336 + static_cast<s32>(side_bit(rdram, a)), 6);
            }
        }
        break;
    case 6:
        // The equality makes the sound fall on one frame number of the animation, not on every
        // frame after it.
        if (half(rdram, a + actor::animation_frame) == sound_frame) {
            sound(rdram, ctx, a);
        }
        // The flag is set on the last frame and before the release below, so it is already in
        // place when the release is handled.
        if (half(rdram, a + actor::animation_frames_left) == 1) {
            set_flags(rdram, a, actor::extra_flags, 0x0040);
        }
        release(rdram, ctx, release_resting);
        break;
    case 7: release(rdram, ctx, release_standing); break;
    default: break;
    }
}

// State handler: a shorter fall and landing, released to rest.
void func_800F0A28(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    keep_inside(rdram, ctx, a, 2.0f, all_limits);
    switch (sub_step(rdram, a)) {
    case 0: {
        set_flags(rdram, a, actor::state_flags, 0x0001);
        set_byte(rdram, a, actor::contact_options, 0x02);
        call(rdram, ctx, func_8001424C, {index_arg(rdram, a)});
        const u16 f = read_u16(rdram, a + actor::landing_flags);
        // Here the short landing is tested before the flat one, the reverse of func_800F06BC. With
        // both bits set this handler plays 6341 and skips sub-step 1.
        if ((f & land_short) != 0) {
            play(rdram, ctx, a, 6341, 3);
            set_sub_step(rdram, a, 2);
        } else if ((f & land_flat) != 0) {
            play(rdram, ctx, a, ground_animation(rdram, read_u8(rdram, a + actor::posture)), 1);
            advance(rdram, a);
        } else {
            play(rdram, ctx, a, 6340 + static_cast<s32>(second_side_bit(rdram, a)), 3);
            set_sub_step(rdram, a, 2);
        }
        break;
    }
    case 1:
        // Just the flat landing comes through this step. It does not wait for the ground animation
        // to end: 6342 or 6343 follows on the next pass.
        play(rdram, ctx, a, 6342 + static_cast<s32>(side_bit(rdram, a)), 6);
        advance(rdram, a);
        break;
    case 2:
        // The landing sound bit governs both the sound and the two extra flags. Both are timed
        // from the end of the animation, so they fit whichever landing was chosen.
        if (has(rdram, a, actor::landing_flags, landing_sound)) {
            if (half(rdram, a + actor::animation_frames_left) == 20) {
                sound(rdram, ctx, a);
            }
            if (half(rdram, a + actor::animation_frames_left) == 1) {
                set_flags(rdram, a, actor::extra_flags, 0x00C0);
            }
        }
        release(rdram, ctx, release_resting);
        break;
    default: break;
    }
}

// State handler: back to the state the recovery kind names, one frame after
// its animation is chosen.
void func_800F0BEC(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    set_flags(rdram, a, actor::state_flags, 0x0001);
    // Both flags are read before any call below, so the choice of animation and the last argument
    // of play rest on the same values.
    const bool layer_b = has(rdram, a, actor::state_flags, 0x0010);
    const bool side_plane = has(rdram, a, actor::state_flags, 0x0080);
    if (sub_step(rdram, a) == 0) {
        const u8 b = read_u8(rdram, a + actor::anim_end_posture);
        // The end posture is stored now because the next sub-step chooses the new state from the
        // posture field, not from the animation's end posture.
        write_u8(rdram, a + actor::posture, b);
        // This number stands for the kinds that pick nothing of their own, such as 5 or 13, and
        // for kind 4 without state flag 0x0010.
        s32 id = 6257;
        switch (b) {
        case 0:
        case 1:
            // The stance flag comes first, then state flag 0x0010, then 0x0080; the last two
            // matter just when the stance flag is clear.
            if (has_byte(rdram, a, actor::stance_flags, 0x01)) {
                id = chosen_animation(rdram, ctx, purpose_rise);
            } else if (layer_b) {
                call(rdram, ctx, func_8014A9EC, {a});
                id = 5649;
            } else {
                id = side_plane ? 6482 : 6257;
            }
            break;
        case 2: id = 6002; break;
        // This kind plays nothing and changes state in the same frame, so it returns before play
        // and advance could act on the new state.
        case 3: enter(rdram, ctx, a, 54); return;
        case 4:
            if (layer_b) {
                call(rdram, ctx, func_8014A9EC, {a});
                id = 6296;
            }
            break;
        case 9: id = 5925; break;
        case 12:
            // On the partner this is the ground request bit, which the first sub-step of
            // func_800F0E90 turns into the held-down mark.
            set_flags(rdram, partner(rdram), actor::action_entry_flags, 0x0200);
            id = chosen_animation(rdram, ctx, purpose_close);
            break;
        default:
            if (lying_kind(b)) {
                const u16 m = read_u16(rdram, a + actor::motion_flags);
                // The side bit is taken from the kind so that later animation pairs match the
                // posture: kind 47 sets bit 0, kind 46 clears it, and the other bits stay.
                write_u16(rdram, a + actor::motion_flags, static_cast<u16>((m & ~1u) | (b & 1u)));
                id = ground_animation(rdram, b);
            }
            break;
        }
        play(rdram, ctx, a, id, layer_b ? 0 : side_plane ? 9 : 1);
        advance(rdram, a);
        return;
    }
    if (sub_step(rdram, a) != 1) {
        return;
    }
    const u8 c = read_u8(rdram, a + actor::posture);
    switch (c) {
    case 2:
        enter(rdram, ctx, a, 81);
        // The sub-step is written after the state is entered, so that state 81 starts at sub-step
        // 2; kind 9 does the same with sub-step 3 of state 10.
        set_sub_step(rdram, a, 2);
        break;
    case 3: enter(rdram, ctx, a, 54); break;
    case 4: enter(rdram, ctx, a, 53); break;
    case 9:
        enter(rdram, ctx, a, 10);
        set_sub_step(rdram, a, 3);
        set_half(rdram, a + actor::move_frames, 0);
        set_half(rdram, a + actor::step_frames, 0);
        break;
    case 12: enter(rdram, ctx, a, 186); break;
    default:
        if (lying_kind(c)) {
            // Motion flag 0x0010 sends a lying actor straight to the get-up state 82 instead of
            // leaving it on the ground in state 81.
            enter(rdram, ctx, a, has(rdram, a, actor::motion_flags, 0x0010) ? 82 : 81);
        } else {
            enter(rdram, ctx, a, 1);
        }
        break;
    }
    // The flag is cleared after the choice above has read it, so it serves one recovery. Clearing
    // it earlier would send every lying kind to state 81.
    clear_flags(rdram, a, actor::motion_flags, 0x0010);
}

// State handler: on the ground with the stay-down count; up to state 82 or
// 157, or the ground choice's roll.
void func_800F0E90(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    const u32 b = partner(rdram);
    switch (sub_step(rdram, a)) {
    case 0:
        write_u8(rdram, a + actor::contact_count, 0);
        set_half(rdram, a + actor::state_counter_b, 0);
        // The mark starts at -1, apart from the counters around it, which start at zero.
        set_half(rdram, a + actor::rest_mark, -1);
        set_half(rdram, a + actor::landing_count, half(rdram, a + actor::landing_count) + 1);
        set_half(rdram, a + actor::recovery_count, static_cast<s32>(call(rdram, ctx, func_8012062C, {a, b, 0})));
        // The request is used up here: 0x0200 is cleared and 0x0100 set, and the held-down mark
        // makes the lying wait for the partner before it counts.
        if (has(rdram, a, actor::action_entry_flags, ground_request)) {
            const u16 f = read_u16(rdram, a + actor::action_entry_flags);
            write_u16(rdram, a + actor::action_entry_flags, static_cast<u16>((f & ~ground_request) | ground_choice));
            set_flags(rdram, a, actor::state_marks, held_down);
        }
        call(rdram, ctx, func_8013EE44, {a, 0, 0});
        // The tests run from left to right and stop at the first failure, so the later calls are
        // not made for an actor already ruled out. A held-down actor never gets this choice, which
        // keeps the bit set by the request above.
        if (!has(rdram, a, actor::state_marks, held_down) && !triggered(call(rdram, ctx, func_800F7BD8)) &&
            !has_byte(rdram, a, actor::aux_flags, 0x01) && !has(rdram, a, actor::state_flags, 0x0400) &&
            triggered(call(rdram, ctx, func_800F7B8C, {a})) && triggered(call(rdram, ctx, func_80120BA0, {a, 0, 8}))) {
            // The choice bit is flipped, not set. From 0x0000 it becomes 0x0100 and allows the
            // roll; at the next success it returns to 0 and the actor lies as usual.
            const u16 f = static_cast<u16>(read_u16(rdram, a + actor::action_entry_flags) ^ ground_choice);
            write_u16(rdram, a + actor::action_entry_flags, f);
            if ((f & ground_choice) != 0) {
                set_flags(rdram, a, actor::state_marks, rise_allowed);
            }
        }
        // Control runs on into the next case, so the set-up and the ground animation share one
        // frame and the handler leaves at sub-step 2.
        advance(rdram, a);
        [[fallthrough]];
    case 1: {
        set_flags(rdram, a, actor::state_flags, 0x0201);
        // A posture outside 20 to 47 is replaced by 46 or 47 according to the side, so the table
        // below is read with a lying kind.
        if (!lying_kind(read_u8(rdram, a + actor::posture))) {
            write_u8(rdram, a + actor::posture, static_cast<u8>(46 + side_bit(rdram, a)));
        }
        play(rdram, ctx, a, ground_animation(rdram, read_u8(rdram, a + actor::posture)), 1);
        if (has(rdram, a, actor::extra_flags, side_request)) {
            set_flags(rdram, a, actor::extra_flags, side_mirror);
        }
        advance(rdram, a);
        break;
    }
    case 2: {
        set_flags(rdram, a, actor::state_flags, 0x0200);
        // The mark skips the lying and its count altogether: sub-step 4 starts the roll of
        // animation 5993 or 5994.
        if (has(rdram, a, actor::state_marks, rise_allowed)) {
            set_sub_step(rdram, a, 4);
            break;
        }
        const u8 kind = read_u8(rdram, a + actor::posture);
        // These two kinds get an animation of their own for the lying; the other kinds keep the
        // one from the ground table.
        if (kind == 46 || kind == 47) {
            play(rdram, ctx, a, kind == 46 ? 6555 : 6556, 6);
        }
        // The actor is held off when rule bit 0x400 and state flag 0x0020 are set and there is no
        // side request. The sub-step then stays at 2, so this test is repeated each frame until
        // one of them changes.
        if ((read_u32(rdram, setup::rule_flags) & 0x400) == 0 || !has(rdram, a, actor::state_flags, 0x0020) ||
            has(rdram, a, actor::extra_flags, side_request)) {
            advance(rdram, a);
        } else {
            set_flags(rdram, a, actor::state_flags, 0x0001);
            set_flags(rdram, a, actor::extra_flags, held_off);
        }
        break;
    }
    case 3: lying(rdram, ctx, a); break;
    case 4:
        call(rdram, ctx, func_8013C1E4, {a});
        advance(rdram, a);
        break;
    case 5:
        play(rdram, ctx, a, 5993 + static_cast<s32>(side_bit(rdram, a)), 6);
        advance(rdram, a);
        break;
    case 6:
        keep_inside(rdram, ctx, a, 2.0f, all_limits);
        release(rdram, ctx, release_resting);
        break;
    case 7: {
        s32 id = 5941;
        // With the side bit clear the partner's action chooses between 5939 and 5940; with it set
        // the number is 5941 and the action record is not read.
        if (side_bit(rdram, a) == 0) {
            const u32 flags = read_u32(rdram, read_u32(rdram, b + actor::action_record) + ar::action_bits);
            id = (flags & 0x10) != 0 ? 5939 : 5940;
        }
        play(rdram, ctx, a, id, 6);
        advance(rdram, a);
        [[fallthrough]];
    }
    case 8:
        keep_inside(rdram, ctx, a, 2.0f, all_limits);
        release(rdram, ctx, release_standing);
        break;
    default: break;
    }
}

// State handler: on the ground, short form: up through 6295 or 6297 once the
// count has run out with the stick released.
void func_800F1368(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    separate(rdram, ctx, a, 4.0f);
    keep_inside(rdram, ctx, a, 2.0f, floor_limit);
    // The flag splits the whole handler: with it the actor uses 6296 and 6297 and takes its facing
    // from a table; without it, 6294 and 6295 with the stick and button calls.
    const bool layer_b = has(rdram, a, actor::state_flags, 0x0010);
    switch (sub_step(rdram, a)) {
    case 0:
        set_flags(rdram, a, actor::state_flags, 0x0001);
        if (layer_b) {
            play(rdram, ctx, a, 6296, 0);
            // The facing is snapped to the angle of the current quarter, read in four-byte steps:
            // quarter 2 lies 8 bytes into the table.
            const u32 side = widened(half(rdram, a + actor::direction_quarter));
            write_u32(rdram, a + actor::facing, read_u32(rdram, game::direction_codes::quarter_angles_b + 4 * side));
        } else {
            play(rdram, ctx, a, 6294, 1);
        }
        advance(rdram, a);
        break;
    case 1: {
        if (!layer_b) {
            call(rdram, ctx, func_8013DD54, {context::address, held(rdram), 1, partner_distance_bits(rdram)});
            call(rdram, ctx, func_8013F314, {a, held(rdram), pressed(rdram), 1});
        }
        bool rise = false;
        // The mode with its branch flag lifts the actor without calling the count. Otherwise a
        // run-out count needs a released stick; unlike the lying of func_800F0E90, no hold by
        // another actor is tested.
        if (mode_bit(rdram) && has(rdram, a, actor::extra_flags, mode_branch)) {
            rise = true;
        } else if (counted_out(rdram, ctx, a)) {
            if (!stick_pushed(rdram)) {
                rise = true;
            } else {
                // A pushed stick when the count runs out puts it back to zero, and the sub-step
                // stays, so the actor remains down.
                set_half(rdram, a + actor::recovery_count, 0);
            }
        }
        if (rise) {
            if (layer_b) {
                play(rdram, ctx, a, 6297, 0);
            } else {
                play(rdram, ctx, a, 6295, 3);
            }
            advance(rdram, a);
        }
        break;
    }
    case 2:
        if (!layer_b) {
            call(rdram, ctx, func_8013F314, {a, held(rdram), pressed(rdram), 1});
        }
        release(rdram, ctx, release_standing);
        break;
    default: break;
    }
}

// State handler: a two-animation get-up, then standing.
void func_800F156C(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    separate(rdram, ctx, a, 4.0f);
    keep_inside(rdram, ctx, a, 2.0f, all_limits);
    call(rdram, ctx, func_8013F314, {a, held(rdram), pressed(rdram), 1});
    switch (sub_step(rdram, a)) {
    case 0:
        play(rdram, ctx, a, 6300, 1);
        advance(rdram, a);
        break;
    case 1:
        // The second animation waits for the end of the first, and state 1 follows at the end of
        // the second.
        if (animation_done(rdram, a)) {
            play(rdram, ctx, a, 6301, 1);
            advance(rdram, a);
        }
        break;
    case 2: enter_when_done(rdram, ctx, a, 1); break;
    default: break;
    }
}

// State handler: the struck animation the action's flags name; a contact
// with a limit leads to state 24 or 123, or a release to rest.
void func_800F1684(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    if (sub_step(rdram, a) == 0) {
        const u32 f = read_u32(rdram, a + actor::status_bits);
        // A leader link of -1 names no record: nothing to apply.
        if ((f & 0x20000) == 0 && read_s8(rdram, context::address + context::leader_index_copy) != -1) {
            const u32 leader = read_u32(rdram, context::address + context::leader_actor);
            call(rdram, ctx, func_8012018C, {leader, leader, a});
        }
        play(rdram, ctx, a, contact_animation(rdram, a, f), 3);
        advance(rdram, a);
        return;
    }
    if (sub_step(rdram, a) != 1) {
        return;
    }
    call(rdram, ctx, func_8013F314, {a, held(rdram), pressed(rdram), 1});
    separate(rdram, ctx, a, 4.0f);
    // This contact flag ends the handling before the limits are tested, so such an actor can reach
    // neither state 24 nor state 123.
    if ((read_u32(rdram, a + actor::contact_flags) & 0x20000) != 0) {
        release(rdram, ctx, release_resting);
        return;
    }
    // The result is the set of limits touched, with 0 for none. It is kept because func_8012D340
    // needs it below.
    const u32 m = keep_inside(rdram, ctx, a, 2.0f, contact_limits);
    if (m == 0 || !has(rdram, a, actor::state_flags, 0x0008)) {
        release(rdram, ctx, release_resting);
        return;
    }
    // The quarter choice reads the walls crossed as its action code, as the
    // other state bodies hand it on.
    if (half(rdram, a + actor::animation_frame) < contact_frame_limit &&
        (read_u32(rdram, setup::match_option) & 0x20000) == 0 && triggered(call(rdram, ctx, func_8012D340, {a, m}))) {
        enter(rdram, ctx, a, 123);
        return;
    }
    const s16 v = static_cast<s16>(call(rdram, ctx, func_80139CCC, {a, 0, 0}));
    // The quarter is stored before it is tested, so a result of -1 is written to the actor as
    // well.
    set_half(rdram, a + actor::target_quarter, v);
    if (v == -1 || !triggered(call(rdram, ctx, func_8014A8CC, {a}))) {
        release(rdram, ctx, release_resting);
        return;
    }
    // The quarter indexes the table after -1 has been ruled out; with -1 the read would fall
    // before its start.
    const u32 edge = read_u32(rdram, game::direction_codes::quarter_angles_d + 4 * widened(v));
    const s32 o = magnitude(rdram, ctx, angle_difference(rdram, ctx, edge, read_u32(rdram, a + actor::facing)));
    // Inside the band neither side is clear, so the actor rests. A difference of 1000 ends here,
    // while 700 and 1300 go on.
    if (o >= band_low && o <= band_high) {
        release(rdram, ctx, release_resting);
        return;
    }
    const u16 m44 = read_u16(rdram, a + actor::motion_flags);
    // A small difference clears the side bit and a large one sets it: 700 gives 0 and 1300 gives
    // 1. It is written before state 24 is entered, so the new state finds it ready.
    write_u16(rdram, a + actor::motion_flags, static_cast<u16>((m44 & ~1u) | (o > band_high ? 1u : 0u)));
    set_half(rdram, a + actor::move_style_bits, 0);
    enter(rdram, ctx, a, 24);
}
