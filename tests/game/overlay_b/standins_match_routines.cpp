// Stand-ins for the match routines not written yet that other code calls: the
// condition checks, the timing and class tests, the actor reset and the
// attribute read.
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

// State bodies reached through the state handlers.
OVERLAY_B_STATE_BODY(func_8011FBD0)
OVERLAY_B_STATE_BODY(func_8011FE78)
OVERLAY_B_STATE_BODY(func_801213E0)
OVERLAY_B_STATE_BODY(func_80121714)
OVERLAY_B_STATE_BODY(func_80121880)
OVERLAY_B_STATE_BODY(func_80121C28)
OVERLAY_B_STATE_BODY(func_80127580)
OVERLAY_B_STATE_BODY(func_8012779C)
OVERLAY_B_STATE_BODY(func_80127CA0)
OVERLAY_B_STATE_BODY(func_801286FC)
OVERLAY_B_STATE_BODY(func_801297B0)
OVERLAY_B_STATE_BODY(func_80129924)
OVERLAY_B_STATE_BODY(func_80129A30)
OVERLAY_B_STATE_BODY(func_80129D9C)
OVERLAY_B_STATE_BODY(func_8012B3CC)
OVERLAY_B_STATE_BODY(func_8012BAD0)
OVERLAY_B_STATE_BODY(func_8012BEF4)
OVERLAY_B_STATE_BODY(func_8012C270)
OVERLAY_B_STATE_BODY(func_8012C5B8)
OVERLAY_B_STATE_BODY(func_8012C6A4)
OVERLAY_B_STATE_BODY(func_8012C774)
OVERLAY_B_STATE_BODY(func_8012C8A4)
OVERLAY_B_STATE_BODY(func_8012CBF8)
OVERLAY_B_STATE_BODY(func_8012D0D0)
OVERLAY_B_STATE_BODY(func_8012FE34)
OVERLAY_B_STATE_BODY(func_8013005C)
OVERLAY_B_STATE_BODY(func_801304B0)
OVERLAY_B_STATE_BODY(func_80130730)
OVERLAY_B_STATE_BODY(func_80130DAC)
OVERLAY_B_STATE_BODY(func_80130FE8)
OVERLAY_B_STATE_BODY(func_801311E8)
OVERLAY_B_STATE_BODY(func_801313EC)
OVERLAY_B_STATE_BODY(func_801317EC)

// The shared timers of the state step: recorded only.
OVERLAY_B_STAND_IN(func_8012FDBC) {}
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
OVERLAY_B_STAND_IN(func_8012D780) {}

// What the paired, contest and repeated states call: recorded; a result
// answers as set (0 without an answer).
OVERLAY_B_STAND_IN(func_8012F87C) {
    set_v0(ctx, answer, 0);
}

// The actor mask over the actors in play: bit 6 + i for actor i's +0x4F bit
// 0; otherwise bit i for its +0x50 bit 3, with 0x10 for +0x58 bits 0..1 and
// 0x20 for +0x41 bit 5. An answer stands in for the whole mask.
OVERLAY_B_STAND_IN(func_80122C88) {
    u32 m = 0;
    for (u32 i = 0; i < actor::count; i++) {
        const u32 a = actor::at(i);
        if (read_s16(rdram, a + actor::pad_index) == actor::no_pad) {
            continue;
        }
        if ((read_u8(rdram, a + 0x4F) & 0x01) != 0) {
            m |= 0x40u << i;
        } else if ((read_u8(rdram, a + actor::actor_flags) & 0x08) != 0) {
            m |= 1u << i;
            m |= (read_u8(rdram, a + actor::contact_block_bits) & 0x03) != 0 ? 0x10u : 0u;
            m |= (read_u8(rdram, a + 0x41) & 0x20) != 0 ? 0x20u : 0u;
        }
    }
    set_v0(ctx, answer, m);
}

// The follow-up of a finished action: whether it sent the receiver a2 into
// its reaction is up to code not written; it answers as set (0 without).
OVERLAY_B_STAND_IN(func_8012FB00) {
    set_v0(ctx, answer, 0);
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

// ---- func_8012E710: the candidate list ----
// The list the answer packs (a byte an entry, first in the top byte), or
// without one every other actor in play in index order, its partner first.
OVERLAY_B_STAND_IN(func_8012E710) {
    const u32 a = reg_u32(ctx, a0);
    const u32 list = reg_u32(ctx, a2);
    for (u32 k = 0; k < 4; k++) {
        write_u8(rdram, list + k, 0xFF);
    }
    if (answer) {
        for (u32 k = 0; k < 4; k++) {
            write_u8(rdram, list + k, static_cast<u8>(*answer >> (24 - 8 * k)));
        }
        return;
    }
    u32 n = 0;
    const s8 partner = read_s8(rdram, a + actor::linked_index);
    if (partner >= 0 && partner <= 3 && actor::at(static_cast<u32>(partner)) != a &&
        read_s16(rdram, actor::at(static_cast<u32>(partner)) + actor::pad_index) != actor::no_pad) {
        write_u8(rdram, list + n++, static_cast<u8>(partner));
    }
    for (u32 i = 0; i < actor::count; i++) {
        const u32 x = actor::at(i);
        if (x != a && static_cast<s32>(i) != partner && read_s16(rdram, x + actor::pad_index) != actor::no_pad) {
            write_u8(rdram, list + n++, static_cast<u8>(i));
        }
    }
}

// ---- func_8012EB24: the contact reaction ----
// Recorded only: what the reaction does to the receiver is left to it.
OVERLAY_B_STAND_IN(func_8012EB24) {}

// ---- func_8012A71C: the gauge read ----
// The actor's gauge, or the answer a test gives.
OVERLAY_B_STAND_IN(func_8012A71C) {
    const u32 a = reg_u32(ctx, a0);
    set_v0(ctx, answer, static_cast<u32>(static_cast<s32>(read_s16(rdram, a + actor::gauge))));
}

// ---- func_8012E9DC: the proximity sweep ----
// Recorded only.
OVERLAY_B_STAND_IN(func_8012E9DC) {}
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

// The overlay's start-up as the top loop needs it: the phase and status
// bytes cleared and the model ids taken from the hand-over table (its files
// and the random seed are the phase machine's own).
OVERLAY_B_STAND_IN(func_80122180) {
    write_u8(rdram, 0x801589D6, 0);
    write_u8(rdram, 0x8016ED29, 0);
    write_u8(rdram, 0x8016ED2A, 0);
    write_u16(rdram, 0x8016F148, 0);
    for (u32 i = 0; i < 4; i++) {
        write_u16(rdram, 0x8016ECC2 + 2 * i, static_cast<u16>(read_u32(rdram, 0x8009B0C0 + 4 * i)));
    }
}

// One step of the phase machine: recorded; a test scripts what it does.
OVERLAY_B_STAND_IN(func_801226A0) {}

// The post-match step: recorded.
OVERLAY_B_STAND_IN(func_80122F2C) {}

// The match abandoned: the abandon half set, v0 = 1.
OVERLAY_B_STAND_IN(func_80122EBC) {
    write_u16(rdram, 0x801589E2, 1);
    set_reg(ctx, v0, 1);
}

// The actors with a pad whose mode byte's bits 2-3 read 8.
OVERLAY_B_STAND_IN(func_80122E34) {
    u32 m = 0;
    for (u32 i = 0; i < actor::count; i++) {
        const u32 a = actor::at(i);
        if (read_s16(rdram, a + actor::pad_index) != actor::no_pad &&
            (read_u8(rdram, a + actor::actor_flags) & 0x0C) == 0x08) {
            m |= 1u << i;
        }
    }
    set_v0(ctx, answer, m);
}

// Whether actor a0 is held in state 76: up to code not written; 0 unless answered.
OVERLAY_B_STAND_IN(func_80122D68) {
    set_v0(ctx, answer, 0);
}

// ---- func_80115B8C: the chance factor of the shared control routines; the
// factor (f0, given as its bits) answers as set, 1.0 without.
OVERLAY_B_STAND_IN(func_80115B8C) {
    set_f32(ctx, 0, guest::bit_cast<float>(answer.value_or(0x3F800000u)));
}
