// Stand-ins for the overlay's fourth part that the first part's helpers
// call: the body zone, the move of a whole figure on the floor, the input
// transitions of a state, whose state-entry form only clears a count, the
// animation setter, the facing and settling of an actor at an animation's
// end, and the shared timers and checks of the state step.
#include "standin_helpers.hpp"

#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/zone_record.hpp"

#include <cstddef>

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

// State bodies reached through the state handlers.
OVERLAY_B_STATE_BODY(func_80131A54)
OVERLAY_B_STATE_BODY(func_80131C40)
OVERLAY_B_STATE_BODY(func_80131F10)
OVERLAY_B_STATE_BODY(func_80132128)
OVERLAY_B_STATE_BODY(func_80132340)
OVERLAY_B_STATE_BODY(func_80132558)
OVERLAY_B_STATE_BODY(func_801326A4)
OVERLAY_B_STATE_BODY(func_80132974)
OVERLAY_B_STATE_BODY(func_80133020)
OVERLAY_B_STATE_BODY(func_80133358)
OVERLAY_B_STATE_BODY(func_801337D0)
OVERLAY_B_STATE_BODY(func_801350A0)
OVERLAY_B_STATE_BODY(func_801355D0)
OVERLAY_B_STATE_BODY(func_80136DF0)
OVERLAY_B_STATE_BODY(func_80137190)
OVERLAY_B_STATE_BODY(func_801373BC)
OVERLAY_B_STATE_BODY(func_801379D4)
OVERLAY_B_STATE_BODY(func_801380E4)
OVERLAY_B_STATE_BODY(func_80138280)
OVERLAY_B_STATE_BODY(func_801383C4)
OVERLAY_B_STATE_BODY(func_8013854C)
OVERLAY_B_STATE_BODY(func_8013F620)
OVERLAY_B_STATE_BODY(func_8013F6EC)
OVERLAY_B_STATE_BODY(func_8013F828)
OVERLAY_B_STATE_BODY(func_8013F8E4)
OVERLAY_B_STATE_BODY(func_8013FDF0)
OVERLAY_B_STATE_BODY(func_8014025C)
OVERLAY_B_STATE_BODY(func_801418C0)
OVERLAY_B_STATE_BODY(func_80142088)
OVERLAY_B_STATE_BODY(func_801424F4)
OVERLAY_B_STATE_BODY(func_80142814)
OVERLAY_B_STATE_BODY(func_80143BD4)
OVERLAY_B_STATE_BODY(func_80143D9C)
OVERLAY_B_STATE_BODY(func_80143F00)
OVERLAY_B_STATE_BODY(func_801458C8)
OVERLAY_B_STATE_BODY(func_80145FA0)
OVERLAY_B_STATE_BODY(func_801462B0)
OVERLAY_B_STATE_BODY(func_8014656C)
OVERLAY_B_STATE_BODY(func_801467F4)
OVERLAY_B_STATE_BODY(func_80146BB0_s9)
OVERLAY_B_STATE_BODY(func_80146F78)
OVERLAY_B_STATE_BODY(func_8014AAE8)
OVERLAY_B_STATE_BODY(func_8014ADD0)
OVERLAY_B_STATE_BODY(func_8014B274)
OVERLAY_B_STATE_BODY(func_8014C36C)

// Starts the record the test gave for the id (Neighbours::animations) when
// the id changes, with the contract's completion of its event frames.
OVERLAY_B_STAND_IN(func_8013B744) {
    const u32 a = reg_u32(ctx, a0);
    const s16 id = reg_s16(ctx, a1);
    const u32 i = static_cast<u32>(static_cast<s32>(read_s8(rdram, a + actor::index)));
    const s16 previous = read_s16(rdram, a + actor::animation_id);
    write_u16(rdram, 0x80158B70 + 2 * i, static_cast<u16>(previous));
    write_u16(rdram, a + actor::animation_id, static_cast<u16>(id));
    if (id == previous) {
        return;
    }
    std::array<u8, actor::anim_record_size> record{};
    const auto& animations = overlay_b_test::neighbours().animations;
    if (auto it = animations.find(id); it != animations.end()) {
        record = it->second;
    }
    for (std::size_t n = 0; n < record.size(); n++) {
        write_u8(rdram, a + actor::anim_record + static_cast<u32>(n), record[n]);
    }
    const u8 frames = read_u8(rdram, a + actor::base_frames);
    const auto complete = [&](u32 field, u8 from, u8 to) {
        if (read_u8(rdram, a + field) == from) {
            write_u8(rdram, a + field, to);
        }
    };
    complete(actor::anim_frame_mark_a, 0, 1);
    complete(actor::anim_frame_mark_a, 0xFF, frames);
    complete(actor::anim_frame_mark_b, 0, 1);
    complete(actor::anim_frame_mark_b, 0xFF, frames);
    complete(actor::anim_frame_mark_e, 0xFF, frames);
    complete(actor::anim_frame_mark_c, 0, 1);
    complete(actor::anim_frame_mark_f, 0, 1);
    complete(actor::anim_key_frame, 0, frames);
    write_u16(rdram, a + actor::animation_frame, 0);
    write_u16(rdram, a + actor::animation_frames_left, frames);
    write_u32(rdram, 0x80158BA8 + 4 * i, reg_u32(ctx, a2));
}

// The animation of the current action kind: the kind's half of the table at
// 0x80168440, plus a1 and the first action animation.
OVERLAY_B_STAND_IN(func_8013CA68) {
    const u32 a = reg_u32(ctx, a0);
    const s32 kind = read_s16(rdram, a + actor::action_kind);
    const s32 base = read_s16(rdram, 0x80168440 + static_cast<u32>(2 * kind));
    set_v0(ctx, answer, static_cast<u32>(static_cast<s32>(static_cast<s16>(base + reg_s32(ctx, a1) + 6619))));
}

// The facing at an animation's end: the posture copied, the turn added, the
// actor settled (the side-bit update is left out).
OVERLAY_B_STAND_IN(func_8013BF8C) {
    const u32 a = reg_u32(ctx, a0);
    write_u8(rdram, a + actor::posture, read_u8(rdram, a + actor::anim_end_posture));
    const u32 facing = call(rdram, ctx, func_80139EB0,
                            {read_u32(rdram, a + actor::facing), read_u32(rdram, a + actor::anim_facing_offset)});
    write_u32(rdram, a + actor::facing, facing);
    call(rdram, ctx, func_8013BFD4, {a});
}

// The height by the level class (the follow-up call is left out).
OVERLAY_B_STAND_IN(func_8013BFD4) {
    const u32 a = reg_u32(ctx, a0);
    const u8 level = read_u8(rdram, a + actor::anim_level);
    if (level == 2) {
        write_f32(rdram, a + actor::position_y, 0.0f);
    } else if (level == 1 || level == 3) {
        write_f32(rdram, a + actor::position_y, 90.0f);
    }
}

// The shared timers and checks of the state step: recorded only.
OVERLAY_B_STAND_IN(func_80138C28) {}
OVERLAY_B_STAND_IN(func_8013F314) {}
OVERLAY_B_STAND_IN(func_801433AC) {}
OVERLAY_B_STAND_IN(func_8014343C) {}

// The animation id the next animation call always restarts from.
OVERLAY_B_STAND_IN(func_8013B738) {
    write_u16(rdram, reg_u32(ctx, a0) + actor::animation_id, 0xFFFF);
}

// The release: nothing while more than one frame is left (v0 = 0); then the
// actor faced, its partner slots emptied and, by bit 9 of the code, state 51
// or the resting state of its recovery kind (v0 = 1). Bit 10 lets the paired
// start end it; the code's other effects are left out.
OVERLAY_B_STAND_IN(func_8013B5B0) {
    const u32 a = read_u32(rdram, reg_u32(ctx, a0) + 0x08);
    const u32 code = reg_u32(ctx, a1);
    if (read_s16(rdram, a + actor::animation_frames_left) > 1) {
        set_reg(ctx, v0, 0);
        return;
    }
    if ((code & 0x400) != 0 && (call(rdram, ctx, func_800F6FC0, {reg_u32(ctx, a0)}) & 0xFF) != 0) {
        set_reg(ctx, v0, 1);
        return;
    }
    call(rdram, ctx, func_8013BF8C, {a});
    call(rdram, ctx, func_800F511C, {a});
    if ((code & 0x200) == 0) {
        call(rdram, ctx, func_800F4F50, {a, 51});
    } else {
        call(rdram, ctx, func_800F76E8, {a});
    }
    set_reg(ctx, v0, 1);
}

// The stay-down count: one a frame, one more for a counted press; v0 = 1
// once it is negative.
OVERLAY_B_STAND_IN(func_8013F06C) {
    const u32 a = reg_u32(ctx, a0);
    s16 n = static_cast<s16>(read_s16(rdram, a + actor::recovery_count) - 1);
    write_u16(rdram, a + actor::recovery_count, static_cast<u16>(n));
    if (call(rdram, ctx, func_8013EE44, {a, reg_u32(ctx, a1), 1}) != 0) {
        n = static_cast<s16>(n - 1);
        write_u16(rdram, a + actor::recovery_count, static_cast<u16>(n));
    }
    set_reg(ctx, v0, n < 0 ? 1 : 0);
}

// Counts a press of A, B, L or R in mode 1 (v0 = 1 when one is pressed).
OVERLAY_B_STAND_IN(func_8013EE44) {
    const bool counted = reg_u32(ctx, a2) == 1 && (reg_u32(ctx, a1) & 0xC030) != 0;
    set_reg(ctx, v0, counted ? 1 : 0);
}

// The animation the chooser gives purpose a1: 7100 + a1 unless answered.
OVERLAY_B_STAND_IN(func_8013C3C0) {
    set_v0(ctx, answer, 7100 + reg_u32(ctx, a1));
}

// The keepers and the reach and separation tests: no limit touched and no
// actor reached or overlapped unless answered.
OVERLAY_B_STAND_IN(func_80139250) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_80139390) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_801389B8) {
    set_v0(ctx, answer, 0xFFFFFFFFu);
}
OVERLAY_B_STAND_IN(func_80138900) {
    set_v0(ctx, answer, 0xFFFFFFFFu);
}
OVERLAY_B_STAND_IN(func_80139CCC) {
    set_v0(ctx, answer, 0xFFFFFFFFu);
}

// The free movement step: no limit touched unless answered.
OVERLAY_B_STAND_IN(func_8013DD54) {
    set_v0(ctx, answer, 0);
}

// The standing state's checks and triggers: nothing taken over unless answered.
OVERLAY_B_STAND_IN(func_801432F4) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_80148E20) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_801494FC) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_80149844) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_801499F8) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_80149CB0) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_80149F5C) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_8014A194) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_8014A364) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_8014A65C) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_8014A7B8) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_8014A858) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_8014BF70) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_8014A8CC) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_80144560) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_8013C0E8) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_8014156C) {
    set_v0(ctx, answer, 0);
}

// Recorded only.
OVERLAY_B_STAND_IN(func_80140570) {}
OVERLAY_B_STAND_IN(func_8014BC98) {}
OVERLAY_B_STAND_IN(func_8013C1E4) {}
OVERLAY_B_STAND_IN(func_8014A9EC) {}
OVERLAY_B_STAND_IN(func_80143488) {}

// The effect points and pair placements of the paired states: recorded.
OVERLAY_B_STAND_IN(func_8014C0B8) {}
OVERLAY_B_STAND_IN(func_8014C320) {}
OVERLAY_B_STAND_IN(func_80138B14) {}
OVERLAY_B_STAND_IN(func_8014BC30) {}

// The placement of a three-actor action: prepared with its frame count
// cleared, then ten frames of the step vector and turn step, and on the
// eleventh call the actor set on its target (v0 = 1).
OVERLAY_B_STAND_IN(func_8013867C) {
    write_u16(rdram, read_u32(rdram, reg_u32(ctx, a0) + 0x08) + actor::step_frames, 0);
}
OVERLAY_B_STAND_IN(func_80138840) {
    const u32 a = read_u32(rdram, reg_u32(ctx, a0) + 0x08);
    const s16 n = read_s16(rdram, a + actor::step_frames);
    if (n < 10) {
        write_f32(rdram, a + actor::position_x, read_f32(rdram, a + actor::position_x) + read_f32(rdram, a + actor::velocity_x));
        write_f32(rdram, a + actor::position_z, read_f32(rdram, a + actor::position_z) + read_f32(rdram, a + actor::velocity_z));
        write_u32(rdram, a + actor::facing, read_u32(rdram, a + actor::facing) + read_u32(rdram, a + actor::turn_step));
        write_u16(rdram, a + actor::step_frames, static_cast<u16>(n + 1));
        set_reg(ctx, v0, 0);
        return;
    }
    write_u32(rdram, a + actor::facing, read_u32(rdram, a + actor::pair_facing));
    write_u32(rdram, a + actor::position_x, read_u32(rdram, a + actor::pair_offset));
    write_u32(rdram, a + actor::position_z, read_u32(rdram, a + actor::pair_offset + 8));
    set_reg(ctx, v0, 1);
}

// The HUD-hide flag: bit 1 of the match flags word.
OVERLAY_B_STAND_IN(func_8013D980) {
    set_v0(ctx, answer, (read_u32(rdram, 0x8016EA7C) >> 1) & 1u);
}
