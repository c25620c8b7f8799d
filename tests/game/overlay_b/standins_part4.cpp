// Stand-ins for the overlay's fourth part that the first part's helpers
// call: the body zone, the move of a whole figure on the floor and the input
// transitions of a state, whose state-entry form only clears a count.
#include "standin_helpers.hpp"

#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/zone_record.hpp"

using namespace overlay_b_test::standin;
namespace zone = game::zone_record;

namespace {

// The body zone the stand-in builds: half-axes of its own around joint point 2.
constexpr float body_radius_x = 40.0f;
constexpr float body_radius_z = 20.0f;
constexpr u32 body_centre_point = 2;

} // namespace

// A zone tests can tell from the default circle: 40 by 20, turned by the
// side's quarter turns, about the actor's joint point 2.
OVERLAY_B_STAND_IN(func_8013AA20) {
    const u32 a = reg_u32(ctx, a0);
    const u32 z = reg_u32(ctx, a1);
    write_f32(rdram, z + zone::radius_x, body_radius_x);
    write_f32(rdram, z + zone::radius_y, 0.0f);
    write_f32(rdram, z + zone::radius_z, body_radius_z);
    write_u32(rdram, z + zone::zone_angle, static_cast<u32>(1024 * reg_s16(ctx, a2)));
    const u32 centre = a + actor::joint_point(body_centre_point);
    for (u32 w = 0; w < 3; w++) {
        write_u32(rdram, z + zone::zone_centre + 4 * w, read_u32(rdram, centre + 4 * w));
    }
    write_u32(rdram, z + zone::extra_word, 0);
}

OVERLAY_B_STAND_IN(func_8013D9B0) {
    const u32 a = reg_u32(ctx, a0);
    const u32 v = reg_u32(ctx, a1);
    const float x = read_f32(rdram, v + 0);
    const float z = read_f32(rdram, v + 8);
    write_f32(rdram, a + actor::position_x, read_f32(rdram, a + actor::position_x) + x);
    write_f32(rdram, a + actor::position_z, read_f32(rdram, a + actor::position_z) + z);
    for (u32 j = 1; j < actor::joint_point_count; j++) {
        for (const u32 p : {actor::joint_point(j), actor::joint_point_b(j)}) {
            write_f32(rdram, a + p + 0, read_f32(rdram, a + p + 0) + x);
            write_f32(rdram, a + p + 8, read_f32(rdram, a + p + 8) + z);
        }
    }
}

// With the state argument 0 (every state entry's form) it clears the actor's
// quarter-hold count; otherwise it answers as set.
OVERLAY_B_STAND_IN(func_8014904C) {
    const u32 a = reg_u32(ctx, a0);
    if (static_cast<s16>(stack_word(rdram, ctx, 16)) == 0) {
        const s32 i = read_s8(rdram, a + actor::index);
        write_u16(rdram, game::match_state::quarter_hold_frames + static_cast<u32>(2 * i), 0);
        set_reg(ctx, v0, 0);
        return;
    }
    set_v0(ctx, answer, 0);
}

// ---- func_8014416C: the answer of the rule checks its contract gives
// plainly; past them, the test's answer (0 without one).
namespace {

constexpr u32 rule_mode_options = 0x8008DC00;
constexpr u32 rule_play_byte = 0x8009EE1B;

} // namespace

OVERLAY_B_STAND_IN(func_8014416C) {
    const u32 a = actor::at(static_cast<u32>(reg_s32(ctx, a0)));
    const s8 index = read_s8(rdram, a + actor::index);
    u32 result = answer.value_or(0);
    if ((read_u32(rdram, rule_mode_options) & 0x200) == 0 || (read_u8(rdram, rule_play_byte) & 0x40) != 0 ||
        (read_u8(rdram, a + actor::actor_flags) & 0x08) != 0 ||
        read_s8(rdram, a + actor::second_link_index) == index) {
        result = 0;
    } else if ((read_u8(rdram, a + actor::hold_flags) & 0x03) != 0) {
        result = (read_u8(rdram, a + actor::hold_flags) & 0x20) == 0 ? 1 : 0;
    }
    set_reg(ctx, v0, result);
}

// ---- The animation calls of the side-plane code: a new id restarts the
// animation at its frame count (the record's byte +0x42C, which tests set);
// the release does nothing while more than one frame is left.
OVERLAY_B_STAND_IN(func_8013B744) {
    const u32 a = reg_u32(ctx, a0);
    const u16 id = reg_u16(ctx, a1);
    if (read_u16(rdram, a + actor::animation_id) != id) {
        write_u16(rdram, a + actor::animation_frame, 0);
        write_u16(rdram, a + actor::animation_frames_left, read_u8(rdram, a + actor::base_frames));
    }
    write_u16(rdram, a + actor::animation_id, id);
}

OVERLAY_B_STAND_IN(func_8013B87C) {
    const u32 a = reg_u32(ctx, a0);
    write_u16(rdram, a + actor::animation_id, 0xFFFF);
    call(rdram, ctx, func_8013B744, {a, reg_u32(ctx, a1), reg_u32(ctx, a2)});
}

OVERLAY_B_STAND_IN(func_8013B5B0) {
    const u32 a = read_u32(rdram, reg_u32(ctx, a0) + 0x08);
    set_v0(ctx, answer, read_s16(rdram, a + actor::animation_frames_left) > 1 ? 0 : 1);
}

// ---- The bounds keeper, the keeping tests and the separation steps: the
// limits a test gives (none without an answer); no actor overlapped.
OVERLAY_B_STAND_IN(func_80139250) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_80139298) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_801392D0) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_801389B8) {
    set_v0(ctx, answer, 0xFFFFFFFFu);
}
OVERLAY_B_STAND_IN(func_80138A20) {
    set_v0(ctx, answer, 0xFFFFFFFFu);
}

// ---- The move of the position by a vector.
OVERLAY_B_STAND_IN(func_8013DA40) {
    const u32 a = reg_u32(ctx, a0);
    const u32 v = reg_u32(ctx, a1);
    for (u32 k = 0; k < 3; k++) {
        const u32 p = a + actor::position + 4 * k;
        write_f32(rdram, p, read_f32(rdram, p) + read_f32(rdram, v + 4 * k));
    }
}

// ---- The press counters: no press counted unless a test answers; the
// release count falls by one, and by one more for a counted press.
OVERLAY_B_STAND_IN(func_8013EE44) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_8013F06C) {
    const u32 a = reg_u32(ctx, a0);
    s16 count = static_cast<s16>(read_s16(rdram, a + actor::recovery_count) - 1);
    if (call(rdram, ctx, func_8013EE44, {a, reg_u32(ctx, a1), 1}) == 1) {
        count = static_cast<s16>(count - 1);
    }
    write_u16(rdram, a + actor::recovery_count, static_cast<u16>(count));
    set_v0(ctx, answer, count < 0 ? 1 : 0);
}

// ---- The timed move: set up elsewhere; each step counts move_frames down
// and reports its end.
OVERLAY_B_STAND_IN(func_80140570) {}
OVERLAY_B_STAND_IN(func_8014156C) {
    const u32 a = reg_u32(ctx, a0);
    const s16 frames = static_cast<s16>(read_s16(rdram, a + actor::move_frames) - 1);
    write_u16(rdram, a + actor::move_frames, static_cast<u16>(frames));
    set_v0(ctx, answer, frames <= 0 ? 1 : 0);
}

// ---- The side of the floor boundary a line reaches, and the current
// action's hit test: as a test answers (side 0, no hit).
OVERLAY_B_STAND_IN(func_8013E898) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_80144FA8) {
    set_v0(ctx, answer, 0);
}

// ---- The posture hand-over at an animation's end: the resting kind copied.
OVERLAY_B_STAND_IN(func_8013BF8C) {
    const u32 a = reg_u32(ctx, a0);
    write_u8(rdram, a + actor::posture, read_u8(rdram, a + actor::anim_end_posture));
}
