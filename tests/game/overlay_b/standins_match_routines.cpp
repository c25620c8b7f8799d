// Stand-ins for the match routines not written yet that other code calls: the
// condition checks, the timing and class tests and the attribute read.
#include "standin_helpers.hpp"

using namespace overlay_b_test::standin;

namespace {

constexpr s8 even_attribute = 50;

} // namespace

// Applies an action; its result (what a repetition adds) answers as set.
OVERLAY_B_STAND_IN(func_8012018C) {
    set_v0(ctx, answer, 0);
}

OVERLAY_B_STAND_IN(func_8012062C) {
    const u32 a = reg_u32(ctx, a0);
    const bool weakened = (read_u8(rdram, a + actor::meter_flags) & 0x04) != 0;
    set_reg(ctx, v0, reg_u32(ctx, a2) == 0 && weakened ? 0 : answer.value_or(0));
}

OVERLAY_B_STAND_IN(func_80120BA0) {
    set_v0(ctx, answer, 0);
}

OVERLAY_B_STAND_IN(func_8012A650) {
    const u32 a = reg_u32(ctx, a0);
    const s16 slot = reg_s16(ctx, a1);
    const s32 value = (read_u8(rdram, a + actor::meter_flags) & 0x0C) != 0
                          ? even_attribute
                          : read_s8(rdram, a + actor::attributes + static_cast<u32>(static_cast<s32>(slot)));
    set_v0(ctx, answer, static_cast<u32>(value));
}

// State bodies reached through the state handlers.

// Mode 4 answers the time left in the actor's strong (+0x55 bit 0x08) or
// full state; the other modes are recorded only.
OVERLAY_B_STAND_IN(func_8012AA8C) {
    if (reg_s16(ctx, a2) != 4) {
        return;
    }
    const u32 a = reg_u32(ctx, a0);
    const u32 i = static_cast<u32>(static_cast<s32>(read_s8(rdram, a + actor::index)));
    const bool strong = (read_u8(rdram, a + actor::meter_flags) & 0x08) != 0;
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(read_s16(rdram, (strong ? 0x80158A58u : 0x80158A50u) + 2 * i))));
}
OVERLAY_B_STAND_IN(func_8012A6BC) {}
OVERLAY_B_STAND_IN(func_8012B390) {}

// What the standing, strike and ground states call: recorded; a result
// answers as set (0 without an answer).
OVERLAY_B_STAND_IN(func_8012A92C) {}
OVERLAY_B_STAND_IN(func_8012A9F4) {
    const u32 a = reg_u32(ctx, a0);
    const u8 flags = read_u8(rdram, a + actor::meter_flags);
    const bool on_plane = (read_u16(rdram, a + actor::state_flags) & 0x0080) != 0;
    if ((flags & 0x0D) != 0 || (!on_plane && (flags & 0x02) != 0)) {
        return;
    }
    s32 meter = read_s16(rdram, a + actor::meter) + reg_s32(ctx, a1);
    u8 set = 0;
    if (meter > 99) {
        meter = (read_u8(rdram, a + actor::actor_flags) & 0x01) != 0 ? 99 : 100;
        set = 0x02;
    } else if (meter < 1) {
        meter = 0;
        set = 0x01;
    }
    write_u16(rdram, a + actor::meter, static_cast<u16>(meter));
    write_u8(rdram, a + actor::meter_flags, static_cast<u8>(flags | set));
}
OVERLAY_B_STAND_IN(func_8012D340) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_8012D5B0) {
    set_v0(ctx, answer, 0);
}

// ---- func_8012A71C: the gauge read ----
// The actor's gauge, or the answer a test gives.
OVERLAY_B_STAND_IN(func_8012A71C) {
    const u32 a = reg_u32(ctx, a0);
    set_v0(ctx, answer, static_cast<u32>(static_cast<s32>(read_s16(rdram, a + actor::gauge))));
}

// ---- func_80119804: the stick push of the shared control routines; its
// effects are left to the code not written.
OVERLAY_B_STAND_IN(func_80119804) {}
// The meter the HUD shows of actor a0 (an index) into the half at a1 and the
// time of its held state into the half at a2: in a held state 100 and the
// state's frames left (B with meter_flags bit 0x08, else A); otherwise the
// meter, 99 once full and 1 when below 1 unless emptied (bit 0x01), time 0.
// v0 = meter_flags bit 4.
OVERLAY_B_STAND_IN(func_8012AEF4) {
    const u32 i = static_cast<u32>(static_cast<s32>(reg_s8(ctx, a0)));
    const u32 a = actor::at(i);
    const u8 flags = read_u8(rdram, a + actor::meter_flags);
    s16 shown = 0;
    s16 time = 0;
    if ((flags & 0x04) != 0) {
        shown = 100;
        time = read_s16(rdram, ((flags & 0x08) != 0 ? 0x80158A58u : 0x80158A50u) + 2 * i);
    } else {
        shown = read_s16(rdram, a + actor::meter);
        if (shown >= 100) {
            shown = 99;
        } else if (shown < 1 && (flags & 0x01) == 0) {
            shown = 1;
        }
    }
    write_u16(rdram, reg_u32(ctx, a1), static_cast<u16>(shown));
    write_u16(rdram, reg_u32(ctx, a2), static_cast<u16>(time));
    set_v0(ctx, answer, (flags >> 4) & 1u);
}

// meter_flags bit 1 (full) and bit 3 (held state B) of actor a0 (an index).
OVERLAY_B_STAND_IN(func_8012B008) {
    const u32 a = actor::at(static_cast<u32>(static_cast<s32>(reg_s8(ctx, a0))));
    set_v0(ctx, answer, (read_u8(rdram, a + actor::meter_flags) >> 1) & 1u);
}
OVERLAY_B_STAND_IN(func_8012B044) {
    const u32 a = actor::at(static_cast<u32>(static_cast<s32>(reg_s8(ctx, a0))));
    set_v0(ctx, answer, (read_u8(rdram, a + actor::meter_flags) >> 3) & 1u);
}

// ---- func_80115B8C: the chance factor of the shared control routines; the
// factor (f0, given as its bits) answers as set, 1.0 without.
OVERLAY_B_STAND_IN(func_80115B8C) {
    set_f32(ctx, 0, guest::bit_cast<float>(answer.value_or(0x3F800000u)));
}
