// Stand-ins for the overlay's third part that the later parts call: the
// condition checks, the timing and class tests, the actor reset, the
// attribute read and the check of one state body.
#include "standin_helpers.hpp"

using namespace overlay_b_test::standin;

namespace {

constexpr u32 profiles = 0x80096280;
constexpr u32 profile_size = 60;
constexpr s16 start_meter = 50;
constexpr float start_height = 90.0f;
constexpr s16 full_gauge = 255;
constexpr s8 even_attribute = 50;

} // namespace

OVERLAY_B_STAND_IN(func_8011FA20) {
    set_v0(ctx, answer, 0);
}

OVERLAY_B_STAND_IN(func_8012018C) {}

OVERLAY_B_STAND_IN(func_8012062C) {
    const u32 a = reg_u32(ctx, a0);
    const bool weakened = (read_u8(rdram, a + actor::meter_flags) & 0x04) != 0;
    set_reg(ctx, v0, reg_u32(ctx, a2) == 0 && weakened ? 0 : answer.value_or(0));
}

OVERLAY_B_STAND_IN(func_80120BA0) {
    set_v0(ctx, answer, 0);
}

// The reset's plain fields; the set-up bytes, the gauge and meter timers and
// the statistics are left to the real reset.
OVERLAY_B_STAND_IN(func_80125B14) {
    const u32 i = reg_u32(ctx, a0);
    const u32 a = actor::at(i);
    write_u8(rdram, a + actor::index, static_cast<u8>(i));
    write_u16(rdram, a + actor::pad_index, reg_u16(ctx, a1));
    write_u16(rdram, a + actor::meter, static_cast<u16>(start_meter));
    write_f32(rdram, a + actor::position_y, start_height);
    if (reg_u32(ctx, a2) == 1) {
        write_u16(rdram, a + actor::gauge, static_cast<u16>(full_gauge));
        write_u16(rdram, a + actor::gauge_max, static_cast<u16>(full_gauge));
        for (u32 n = 0; n < actor::attribute_count; n++) {
            write_u8(rdram, a + actor::attributes + n, static_cast<u8>(even_attribute));
        }
    } else {
        write_u16(rdram, a + actor::state_id, 0);
        write_u16(rdram, a + actor::sub_step, 0);
    }
    write_u32(rdram, a + actor::profile_record, profiles + profile_size * i);
}

OVERLAY_B_STAND_IN(func_8012A650) {
    const u32 a = reg_u32(ctx, a0);
    const s16 slot = reg_s16(ctx, a1);
    const s32 value = (read_u8(rdram, a + actor::meter_flags) & 0x0C) != 0
                          ? even_attribute
                          : read_s8(rdram, a + actor::attributes + static_cast<u32>(static_cast<s32>(slot)));
    set_v0(ctx, answer, static_cast<u32>(value));
}

// The follow-up of a finished action: whether it sent the receiver a2 into
// its reaction is up to code not written; it answers as set (0 without).
OVERLAY_B_STAND_IN(func_8012FB00) {
    set_v0(ctx, answer, 0);
}
