// Stand-ins for the match routines not written yet that other code calls: the
// condition checks, the actor reset and the check of one state body.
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

// State bodies reached through the state handlers.
OVERLAY_B_STATE_BODY(func_8011C0F0)
OVERLAY_B_STATE_BODY(func_8011C188)
OVERLAY_B_STATE_BODY(func_8011C200)
OVERLAY_B_STATE_BODY(func_8011C298)
OVERLAY_B_STATE_BODY(func_8011C324)
OVERLAY_B_STATE_BODY(func_8011C460)
OVERLAY_B_STATE_BODY(func_8011C4E4)
OVERLAY_B_STATE_BODY(func_8011C714)
OVERLAY_B_STATE_BODY(func_8011C77C)
OVERLAY_B_STATE_BODY(func_8011CB24)
OVERLAY_B_STATE_BODY(func_8011CBDC)
OVERLAY_B_STATE_BODY(func_8011CD90)
OVERLAY_B_STATE_BODY(func_8011D2BC)
OVERLAY_B_STATE_BODY(func_8011D7A8)
OVERLAY_B_STATE_BODY(func_8011D964)
OVERLAY_B_STATE_BODY(func_8011DA18)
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

// What the standing, strike and ground states call: recorded.
OVERLAY_B_STAND_IN(func_8011EFC0) {}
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

// ---- func_8012E9DC: the proximity sweep ----
// Recorded only.
OVERLAY_B_STAND_IN(func_8012E9DC) {}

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
