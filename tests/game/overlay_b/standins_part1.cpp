// Stand-ins for the rest of the overlay's first part that the later parts
// call: action entries and statistics, the action survey and paired start,
// the selection byte, timed events, the character halves and the view
// routines with their continuations.
#include "standin_helpers.hpp"

using namespace overlay_b_test::standin;

namespace {

// Main-segment action tables, per action table index.
constexpr u32 action_records = 0x8009FDC0;
constexpr u32 action_records_stride = 0x4480;
constexpr u32 slot_records = 0x8009CE50;
constexpr u32 action_kinds = 0x80086210;
constexpr u32 action_record_ids = 0x80096370;
constexpr u32 action_ids_stride = 0x448;
constexpr u32 reach_bytes = 0x80087330;
constexpr u32 reach_bytes_stride = 720;
constexpr u32 action_counts = 0x8009F2D0;  // {chosen, used} words per id
constexpr u32 action_counts_stride = 0x2B8;

constexpr u32 selection_byte = 0x801581E4;
constexpr u32 timed_event = 0x80155460;
constexpr u32 timed_event_shown = 0x80166E66;
constexpr u32 character_lookup = 0x801588D0;
constexpr u32 character_id = 0x801588D2;

u32 actor_index(const u8* rdram, u32 a) {
    return static_cast<u32>(static_cast<s32>(read_s8(rdram, a + actor::index)));
}

void count_action(u8* rdram, u32 word) {
    const u32 n = read_u32(rdram, word);
    if (n != 0xFFFFFFFFu) {
        write_u32(rdram, word, n + 1);
    }
}

// The timed-event record for event n: the parts its entries give plainly.
void fill_timed_event(u8* rdram, guest_context* ctx, u32 n, u32 first_table) {
    if (read_u16(rdram, timed_event_shown) == 0) {
        call(rdram, ctx, func_800EA984);
        return;
    }
    write_u8(rdram, timed_event + 0xA, static_cast<u8>(n));
    write_u8(rdram, timed_event + 0x5, 0);
    write_u8(rdram, timed_event + 0xB, read_u8(rdram, first_table + 4 * n + 1));
    write_u16(rdram, timed_event + 0x2, 0);
}

} // namespace

OVERLAY_B_STAND_IN(func_800E9B60) {
    write_u8(rdram, selection_byte, 0xFF);
    set_v0(ctx, answer, 0xFFFFFFFFu);
}

OVERLAY_B_STAND_IN(func_800E9B70) {
    const s8 value = reg_s8(ctx, a0);
    if (value < 12 && value != read_s8(rdram, selection_byte)) {
        write_u8(rdram, selection_byte, static_cast<u8>(value));
    }
}

OVERLAY_B_STAND_IN(func_800EA5A8) {
    fill_timed_event(rdram, ctx, reg_u32(ctx, a0), 0x8014CB94);
}

OVERLAY_B_STAND_IN(func_800EA658) {
    fill_timed_event(rdram, ctx, 8, 0x8014CB94);
    write_u16(rdram, 0x801567BC, 0);
    // Bit 1 of the match flags word is what func_8013D980 answers.
    if (read_u32(rdram, 0x801586EC) == 0 && (read_u32(rdram, 0x8016EA7C) & 0x2) == 0) {
        write_u32(rdram, 0x801586EC, read_u32(rdram, 0x8014C9E4));
    }
}

OVERLAY_B_STAND_IN(func_800EA984) {
    if (read_u8(rdram, timed_event + 0xA) != 0) {
        write_u8(rdram, timed_event + 0xA, 0);
        write_u8(rdram, timed_event + 0x4, 120);
    }
}

// The answer stands for the character lookup's result.
// Empty in the game.
OVERLAY_B_STAND_IN(func_800EA2C0) {}

OVERLAY_B_STAND_IN(func_800EB20C) {
    const s16 id = reg_s16(ctx, a0);
    write_u16(rdram, character_id, static_cast<u16>(id));
    s16 looked_up = -1;
    if (id >= 0) {
        const u32 r = answer.value_or(0);
        looked_up = r <= 68 ? static_cast<s16>(r + 22) : static_cast<s16>(-1);
    }
    write_u16(rdram, character_lookup, static_cast<u16>(looked_up));
    set_reg(ctx, v0, looked_up > 0 ? 1u : 0u);
}

OVERLAY_B_STAND_IN(func_800EBEFC) {}
OVERLAY_B_STAND_IN(func_800ECD88) {}
OVERLAY_B_STAND_IN(func_800ECE10) {}
OVERLAY_B_STAND_IN(func_800ED464) {}
OVERLAY_B_STAND_IN(func_800ED6D0) {}

OVERLAY_B_STAND_IN(func_800F653C) {
    const u32 a = reg_u32(ctx, a0);
    const u32 table = reg_u32(ctx, a1);
    const s16 slot = reg_s16(ctx, a2);
    const u32 s = static_cast<u32>(static_cast<s32>(slot));
    const bool same = read_u8(rdram, a + actor::action_table) == static_cast<u8>(table);
    const u16 repeat = read_u16(rdram, a + actor::action_repeat);
    write_u16(rdram, a + actor::action_repeat, same ? static_cast<u16>(repeat + 1) : 1);
    write_u8(rdram, a + actor::action_table, static_cast<u8>(table));
    write_u16(rdram, a + actor::action_slot, static_cast<u16>(slot));
    const u32 record = action_records + action_records_stride * table + 32 * s;
    write_u32(rdram, a + actor::action_record, record);
    const u32 entry = action_ids_stride * table + 2 * s;
    write_u16(rdram, a + actor::action_kind, read_u16(rdram, action_kinds + entry));
    write_u16(rdram, a + actor::action_record_id, read_u16(rdram, action_record_ids + entry));
    const u32 profile = read_u32(rdram, a + actor::profile_record);
    u16 flags = static_cast<u16>(read_u16(rdram, a + actor::action_entry_flags) & ~0x0007u);
    if ((read_u32(rdram, record + 0x1C) & 0x8000) != 0) {
        flags |= 0x0001;
    }
    if (slot == read_s16(rdram, profile + 0x1C) || slot == read_s16(rdram, profile + 0x20)) {
        flags |= 0x0002;
    }
    if ((slot >= 70 && slot <= 72) || (slot >= 81 && slot <= 83)) {
        flags |= 0x0004;
    }
    write_u16(rdram, a + actor::action_entry_flags, flags);
}

OVERLAY_B_STAND_IN(func_800F6684) {
    const u32 x = reg_u32(ctx, a0);
    const u32 y = reg_u32(ctx, a1);
    const s16 given = reg_s16(ctx, a2);
    s32 slot = read_s16(rdram, x + actor::action_slot);
    u32 record_id = read_u16(rdram, x + actor::action_record_id);
    if (given != 0) {
        slot = given;
        const u32 entry = action_ids_stride * actor_index(rdram, x) + 2 * static_cast<u32>(given);
        record_id = read_u16(rdram, action_record_ids + entry);
    }
    const s8 k = read_s8(rdram, read_u32(rdram, y + actor::profile_record) + 0x01);
    const u32 row = reach_bytes + static_cast<u32>(static_cast<s32>(reach_bytes_stride) * k);
    const u8 packed = read_u8(rdram, row + record_id / 4);
    const u32 field = (packed >> (6 - 2 * (record_id & 3))) & 3u;
    set_v0(ctx, answer, static_cast<u32>(slot + 1) + field);
}

OVERLAY_B_STAND_IN(func_800F6744) {
    const u32 a = reg_u32(ctx, a0);
    const s16 slot = reg_s16(ctx, a1);
    write_u16(rdram, a + actor::action_slot, static_cast<u16>(slot));
    write_u32(rdram, a + actor::action_record, slot_records + 32 * static_cast<u32>(static_cast<s32>(slot)));
    write_u8(rdram, a + actor::action_table, read_u8(rdram, a + actor::index));
}

// The id the action tables would choose for a1 = 0 is the answer (none without one).
OVERLAY_B_STAND_IN(func_800F67DC) {
    const u32 a = reg_u32(ctx, a0);
    const u16 given = reg_u16(ctx, a1);
    const s16 id = given != 0 ? static_cast<s16>(given) : static_cast<s16>(answer.value_or(actor::no_action));
    write_u16(rdram, a + actor::next_action_id, static_cast<u16>(id));
    if (id != actor::no_action) {
        count_action(rdram, action_counts + action_counts_stride * actor_index(rdram, a) + 8 * static_cast<u32>(id));
    }
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(id)));
}

OVERLAY_B_STAND_IN(func_800F6964) {
    const u32 a = reg_u32(ctx, a0);
    const s16 id = read_s16(rdram, a + actor::next_action_id);
    if (id != actor::no_action) {
        const u32 row = action_counts + action_counts_stride * actor_index(rdram, a);
        count_action(rdram, row + 4 + 8 * static_cast<u32>(id));
    }
    set_v0(ctx, answer, 0);
}

OVERLAY_B_STAND_IN(func_800F6A48) {
    set_v0(ctx, answer, 0);
}

OVERLAY_B_STAND_IN(func_800F6FC0) {
    set_v0(ctx, answer, 0);
}
