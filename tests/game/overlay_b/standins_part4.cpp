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
