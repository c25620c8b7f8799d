// Stand-ins for the overlay's second part that the later parts call: the
// posture hand-over, the option and event tests, the release counter, the
// slot availability test and the joint point builder.
#include "standin_helpers.hpp"

using namespace overlay_b_test::standin;

namespace {

constexpr u32 mode_options = 0x8008DC00;
constexpr u32 play_options = 0x8009EE18;
constexpr u32 match_status = 0x8016ED2A;
constexpr u32 shared_event_bits = 0x8016EE60;
constexpr u32 reference_angles = 0x8014E5F0;  // s32 per quarter
constexpr u32 joint_shifts = 0x8014D210;      // s8 [row][quarter]
constexpr u32 shift_below = 0x8014FA90;
constexpr u32 shift_above = 0x8014FA98;
constexpr u32 shift_unit = 0x8014FAA0;

bool all_of(u32 value, u32 bits) {
    return (value & bits) != 0;
}

} // namespace

OVERLAY_B_STAND_IN(func_800F76E8) {
    const u32 a = reg_u32(ctx, a0);
    const u8 posture = read_u8(rdram, a + actor::anim_end_posture);
    write_u8(rdram, a + actor::posture, posture);
    if (posture <= 2) {
        write_u16(rdram, a + actor::state_id, 51);
        for (u32 field : {actor::sub_step, actor::state_marks, actor::pair_step_bits, actor::state_frames}) {
            write_u16(rdram, a + field, 0);
        }
        set_half_bits(rdram, a + actor::motion_flags, 0x0010);
    }
}

OVERLAY_B_STAND_IN(func_800F7B8C) {
    const u32 a = reg_u32(ctx, a0);
    u32 result = 1;
    if (all_of(read_u32(rdram, mode_options), 0x400) && all_of(read_u32(rdram, play_options), 0x400) &&
        all_of(read_u8(rdram, a + actor::actor_flags), 0x08)) {
        result = all_of(read_u16(rdram, a + actor::state_flags), 0x0020) ? 0 : 1;
    }
    set_v0(ctx, answer, result);
}

OVERLAY_B_STAND_IN(func_800F7BD8) {
    bool any_pad = false;
    for (u32 i = 0; i < actor::count; i++) {
        any_pad = any_pad || read_s16(rdram, actor::at(i) + actor::pad_index) != actor::no_pad;
    }
    const bool result =
        all_of(read_u8(rdram, match_status), 0x40) || (all_of(read_u16(rdram, shared_event_bits), 0x0200) && any_pad);
    set_v0(ctx, answer, result ? 1 : 0);
}

OVERLAY_B_STAND_IN(func_800F7C68) {
    const u32 context = reg_u32(ctx, a0);
    const u32 current = read_u32(rdram, context + 0x08);
    const u32 linked = read_u32(rdram, context + 0x0C);
    const s16 state = read_s16(rdram, linked + actor::state_id);
    if (state == 52 || state == 53) {
        write_u16(rdram, linked + actor::recovery_count,
                  static_cast<u16>(read_u16(rdram, linked + actor::recovery_count) +
                                   read_u8(rdram, current + actor::base_frames)));
    }
}

// The slots and class codes whose conditions the contract gives; any other
// slot answers as set (0 without an answer).
OVERLAY_B_STAND_IN(func_800F7C9C) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    const s16 slot = reg_s16(ctx, a2);
    const u32 presence = read_u32(rdram, read_u32(rdram, a + actor::profile_record) + 0x38);
    const bool weakened = all_of(read_u8(rdram, a + actor::meter_flags), 0x04);
    const u16 b_state = b != 0 ? read_u16(rdram, b + actor::state_flags) : 0;
    u32 result = answer.value_or(0);
    switch (slot) {
    case 257: result = all_of(presence, 0x2000) && weakened && !all_of(b_state, 0x0200); break;
    case 262: result = all_of(presence, 0x4000) && weakened && all_of(b_state, 0x0200); break;
    case 275: result = all_of(presence, 0x8000) && weakened && !all_of(b_state, 0x0200); break;
    case 102:
    case 103:
        result = all_of(presence, 0x0010) && weakened && all_of(b_state, 0x0800) &&
                 all_of(read_u16(rdram, b + actor::move_style_bits), 0x0220) &&
                 all_of(read_u16(rdram, a + actor::state_flags) & b_state, 0x0028);
        break;
    default: break;
    }
    set_reg(ctx, v0, result);
}

OVERLAY_B_STAND_IN(func_800F9BA8) {
    const u32 a = reg_u32(ctx, a0);
    const u32 row = reg_u32(ctx, a1);
    const u32 k = reg_u32(ctx, a2);
    const u32 out = reg_u32(ctx, a3);
    const u32 q = static_cast<u32>(static_cast<s32>(read_s16(rdram, a + actor::direction_quarter)));
    const u32 r = call(rdram, ctx, func_80139F9C, {0, read_u32(rdram, reference_angles + 4 * q)});
    call(rdram, ctx, func_8013A758, {0, a + actor::joint_point(k), r, out});
    write_u32(rdram, out + 8, read_u32(rdram, a + actor::joint_point(k) + 4));
    const s8 o = read_s8(rdram, joint_shifts + 4 * row + q);
    const double x = read_f32(rdram, out);
    double moved = 0.0;
    if (o == 2) {
        moved = x < 0.0 ? x + read_f64(rdram, shift_below) : x - read_f64(rdram, shift_above);
    } else {
        moved = x + static_cast<double>(o) * read_f64(rdram, shift_unit);
    }
    write_f32(rdram, out, static_cast<float>(moved));
}

// State bodies reached through the state handlers.
OVERLAY_B_STATE_BODY(func_800F842C)
OVERLAY_B_STATE_BODY(func_800F8674)
OVERLAY_B_STATE_BODY(func_800F87E0)
OVERLAY_B_STATE_BODY(func_800F896C)
OVERLAY_B_STATE_BODY(func_800F8A4C)
OVERLAY_B_STATE_BODY(func_800F8B58)
OVERLAY_B_STATE_BODY(func_800F8C58)
OVERLAY_B_STATE_BODY(func_800F8D00)
OVERLAY_B_STATE_BODY(func_800F8E94)
OVERLAY_B_STATE_BODY(func_800F9138)
OVERLAY_B_STATE_BODY(func_800F94DC)
OVERLAY_B_STATE_BODY(func_800F9690)
OVERLAY_B_STATE_BODY(func_800F9808)
OVERLAY_B_STATE_BODY(func_800F9B0C)
OVERLAY_B_STATE_BODY(func_80107950)
OVERLAY_B_STATE_BODY(func_80107F1C)
OVERLAY_B_STATE_BODY(func_80108404)
OVERLAY_B_STATE_BODY(func_80108508)
OVERLAY_B_STATE_BODY(func_801086BC)
OVERLAY_B_STATE_BODY(func_80108B6C)
OVERLAY_B_STATE_BODY(func_80108F08)
OVERLAY_B_STATE_BODY(func_80109178)
OVERLAY_B_STATE_BODY(func_80109254)
OVERLAY_B_STATE_BODY(func_80109948)

// The side-plane movement step and its edge trigger: answer as set (0).
OVERLAY_B_STAND_IN(func_800F8000) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_800F8310) {
    set_v0(ctx, answer, 0);
}

// The follow-up test after a stick-chosen action: answers as set (0).
OVERLAY_B_STAND_IN(func_800F7AC0) {
    set_v0(ctx, answer, 0);
}

// The partner link of actor a0: its signed byte +0x41B.
OVERLAY_B_STAND_IN(func_800F7A58) {
    const u32 a = actor::table + actor::size * static_cast<u32>(static_cast<s32>(reg_s16(ctx, a0)));
    set_v0(ctx, answer, static_cast<u32>(static_cast<s32>(read_s8(rdram, a + actor::linked_index))));
}

// The state class of actor a0: answers as set (0).
OVERLAY_B_STAND_IN(func_800F799C) {
    set_v0(ctx, answer, 0);
}
