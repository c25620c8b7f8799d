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

// ---- func_8012A9F4: the meter change ----
// The change is refused while the meter is empty, held or weakened, or full
// without state_flags bit 0x0080; the meter then keeps within 0..100.
OVERLAY_B_STAND_IN(func_8012A9F4) {
    const u32 a = reg_u32(ctx, a0);
    const u8 flags = read_u8(rdram, a + actor::meter_flags);
    const bool full_allowed = (read_u16(rdram, a + actor::state_flags) & 0x0080) != 0;
    if ((flags & 0x0D) != 0 || ((flags & 0x02) != 0 && !full_allowed)) {
        return;
    }
    auto m = static_cast<s16>(read_s16(rdram, a + actor::meter) + reg_s32(ctx, a1));
    if (m >= 100) {
        if ((read_u8(rdram, a + actor::actor_flags) & 0x01) != 0) {
            m = 99;
        } else {
            m = 100;
            set_byte_bits(rdram, a + actor::meter_flags, 0x02);
        }
    }
    if (m <= 0) {
        m = 0;
        set_byte_bits(rdram, a + actor::meter_flags, 0x01);
    }
    write_u16(rdram, a + actor::meter, static_cast<u16>(m));
}

// ---- func_8012D8E0: the contact test ----
// Which actor the contact reaches is up to code not written: the answer, -1
// (none) without one.
OVERLAY_B_STAND_IN(func_8012D8E0) {
    set_v0(ctx, answer, 0xFFFFFFFFu);
}

// ---- func_8012F9B8: the facing test ----
// B is marked as facing A when B's facing lies within a quarter turn of the
// direction halfway between A's reference angle and the way from A to B.
OVERLAY_B_STAND_IN(func_8012F9B8) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    set_half_bits(rdram, b + actor::motion_flags, 0, 0x0002);
    const s16 slot = read_s16(rdram, a + actor::action_slot);
    const bool behind = slot == 73 || slot == 219 || slot == 269 || slot == 270 || slot == 271 || slot == 278 ||
                        (slot == 207 && (read_u32(rdram, read_u32(rdram, a + actor::action_record) + 0x1C) & 0x100000) != 0) ||
                        (read_u16(rdram, a + actor::state_flags) & 0x0080) != 0;
    const u32 facing = read_u32(rdram, a + actor::facing);
    const s32 r0 = behind ? static_cast<s32>(call(rdram, ctx, func_80139EB0, {facing, 2048})) : static_cast<s32>(facing);
    const Frame record(ctx, 16);
    call(rdram, ctx, func_8013A1A8, {a + actor::base_position, b + actor::base_position, record.address()});
    const s32 d = static_cast<s32>(call(rdram, ctx, func_80139F9C, {read_u32(rdram, record.address(12)), static_cast<u32>(r0)}));
    const u32 m = call(rdram, ctx, func_80139EB0, {static_cast<u32>(r0), static_cast<u32>(quot_s32(d, 2))});
    const s32 e = static_cast<s32>(call(rdram, ctx, func_80139F9C, {read_u32(rdram, b + actor::facing), m}));
    if ((e < 0 ? -e : e) < 1024) {
        set_half_bits(rdram, b + actor::motion_flags, 0x0002);
        write_u32(rdram, b + actor::contact_flags, read_u32(rdram, b + actor::contact_flags) | 0x10000);
        write_u32(rdram, b + actor::status_bits, read_u32(rdram, b + actor::status_bits) | 0x200000);
    }
}
