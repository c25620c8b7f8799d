// Single properties of a character by id: record addresses, record fields, shown
// values and places in the groups.

#include "character_rules.hpp"
#include "game/functions.hpp"
#include "game/menu/editors/character_group_row.hpp"
#include "game/menu/character_group_table.hpp"
#include "game/menu/match_character_list.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"

using namespace guest;
using namespace game::characters;
namespace record = game::character_record;
namespace sub_record = game::character_sub_record;
namespace row_layout = game::character_group_row;

namespace {

// Frame of func_80009B7C, released by its shared tail.
constexpr u32 style_frame_size = 24;
constexpr u32 style_frame_ra = 20;
constexpr u32 group_search_flag = 0x1000;
constexpr u32 group_search_id_mask = 0xFFF;

struct GroupPlace {
    s32 row;
    s32 slot;
};

// First slot holding the id, rows in the given direction; rows without members are skipped.
GUEST_INLINE GroupPlace find_in_groups(const u8* rdram, u32 id, bool from_last) {
    for (s32 n = 0; n < static_cast<s32>(group_count); n++) {
        const s32 row = from_last ? static_cast<s32>(group_count) - 1 - n : n;
        const u32 address = game::character_group_table::table + row_layout::size * static_cast<u32>(row);
        const s32 count = read_s16(rdram, address + row_layout::count);
        for (s32 slot = 0; slot < count; slot++) {
            if (read_u16(rdram, address + row_layout::slot_size * static_cast<u32>(slot)) == id) {
                return {row, slot};
            }
        }
    }
    return {-1, -1};
}

// The flagged form searches the low twelve bits from the last row up.
GUEST_INLINE GroupPlace find_flagged_in_groups(const u8* rdram, u32 v) {
    if ((v & group_search_flag) != 0) {
        return find_in_groups(rdram, v & group_search_id_mask, true);
    }
    return find_in_groups(rdram, v, false);
}

GUEST_INLINE void report_group_place(guest_context* ctx, GroupPlace place) {
    set_reg(ctx, v0, place.row < 0 ? 0xFFFFFFFFu : static_cast<u32>(place.row * 256 + place.slot));
}

// Maps 60..95 onto 0..255; larger values count in twelfths above 96.
GUEST_INLINE s32 display_scale(s32 value) {
    const s32 v = value > 95 ? 12 * value - 1092 : value;
    return quot_s32(255 * (v - 60), 35);
}

// Entry of the match's character table holding the id, or -1.
GUEST_INLINE s32 match_entry(const u8* rdram, u16 id) {
    for (u32 i = 0; i < match_id_count; i++) {
        if (read_u16(rdram, game::match_character_list::ids + 2 * i) == id) {
            return static_cast<s32>(i);
        }
    }
    return -1;
}

GUEST_INLINE u32 record_of(u8* rdram, guest_context* ctx, u32 id) {
    return call(rdram, ctx, func_8000A784, {id});
}

GUEST_INLINE void pick_style_byte(u8* rdram, guest_context* ctx) {
    const u32 rec = reg_u32(ctx, v0);
    const s32 n = read_s32(rdram, game::attract_screens::pair_word);
    const u32 address =
        n > 0 ? overlay_style_bytes + overlay_style_entry_size * static_cast<u32>(n - 1) : rec + record::style;
    set_reg(ctx, v0, read_u8(rdram, address));
    func_80009BEC(rdram, ctx);
}

} // namespace

// Row * 256 + slot of the first group slot holding the id; -1 when absent.
void func_80009870(u8* rdram, guest_context* ctx) {
    report_group_place(ctx, find_in_groups(rdram, reg_u16(ctx, a0), false));
}

// The same, searching from the last row.
void func_800098EC(u8* rdram, guest_context* ctx) {
    report_group_place(ctx, find_in_groups(rdram, reg_u16(ctx, a0), true));
}

// Sub-record of an id.
void func_80009964(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_8000A63C, {reg_u32(ctx, a0), reg_u32(ctx, a1)});
}

// Short name of a colour variant.
void func_80009980(u8* rdram, guest_context* ctx) {
    const u32 address = call(rdram, ctx, func_8000A63C, {reg_u32(ctx, a0), reg_u32(ctx, a1)});
    set_reg(ctx, v0, address + sub_record::short_name);
}

// Packed colours of a colour variant.
void func_800099A0(u8* rdram, guest_context* ctx) {
    const u32 address = call(rdram, ctx, func_8000A63C, {reg_u32(ctx, a0), reg_u32(ctx, a1)});
    set_reg(ctx, v0, address + sub_record::colours);
}

// Height as shown.
void func_800099C0(u8* rdram, guest_context* ctx) {
    const u32 rec = record_of(rdram, ctx, reg_u32(ctx, a0));
    set_reg(ctx, v0, static_cast<u32>(read_s16(rdram, rec + record::height) + 60));
}

// A height-like value on a 0..255 scale.
void func_800099E4(u8*, guest_context* ctx) {
    set_reg(ctx, v0, static_cast<u32>(display_scale(reg_s32(ctx, a0))));
}

// Height on a 0..255 scale; during a match, from the match's table.
void func_80009A34(u8* rdram, guest_context* ctx) {
    const u16 id = reg_u16(ctx, a0);
    s32 result;
    if (read_u32(rdram, regular_record_block) != 0) {
        const u32 rec = record_of(rdram, ctx, id);
        result = display_scale(read_s16(rdram, rec + record::height) + 60);
    } else {
        const s32 i = match_entry(rdram, id);
        result = i < 0 ? match_height_missing : read_u8(rdram, match_height + match_entry_size * static_cast<u32>(i));
    }
    set_reg(ctx, v0, static_cast<u32>(result));
}

// Weight as shown.
void func_80009B00(u8* rdram, guest_context* ctx) {
    const u32 rec = record_of(rdram, ctx, reg_u32(ctx, a0));
    set_reg(ctx, v0, static_cast<u32>(read_s16(rdram, rec + record::weight) + 100));
}

// Bytes 5 and 4 of the record as one value; a1 stands for the record while no block exists.
void func_80009B24(u8* rdram, guest_context* ctx) {
    const u32 fallback = reg_u32(ctx, a1);
    const u32 rec = read_u32(rdram, regular_record_block) != 0 ? record_of(rdram, ctx, reg_u32(ctx, a0)) : fallback;
    set_reg(ctx, v0,
            static_cast<u32>(read_u8(rdram, rec + record::byte_5)) << 8 | read_u8(rdram, rec + record::byte_4));
}

// Style of a character, as mode overlay A overrides it; during a match from the
// match's table; -1 when not found.
void func_80009B7C(u8* rdram, guest_context* ctx) {
    const u16 id = reg_u16(ctx, a0);
    const u32 frame = reg_u32(ctx, sp) - style_frame_size;
    set_reg(ctx, sp, frame);
    write_u32(rdram, frame + style_frame_ra, reg_u32(ctx, ra));
    if (read_u32(rdram, regular_record_block) != 0) {
        record_of(rdram, ctx, id);
        // Continues in the code block after the data, which ends in this function's tail.
        call_address(rdram, ctx, style_continuation);
        return;
    }
    const s32 i = match_entry(rdram, id);
    set_reg(ctx, v0,
            i < 0 ? 0xFFFFFFFFu
                  : read_u8(rdram, game::match_character_list::records + match_entry_size * static_cast<u32>(i)));
    func_80009BF0(rdram, ctx);
}

// Tail of func_80009B7C: restores the return address and releases the frame.
void func_80009BEC(u8* rdram, guest_context* ctx) {
    set_reg(ctx, ra, read_u32(rdram, reg_u32(ctx, sp) + style_frame_ra));
    func_80009BF0(rdram, ctx);
}

// Releases the frame of func_80009B7C.
void func_80009BF0(u8*, guest_context* ctx) {
    set_reg(ctx, sp, reg_u32(ctx, sp) + style_frame_size);
}

// Second style byte.
void func_80009BF8(u8* rdram, guest_context* ctx) {
    const u32 rec = record_of(rdram, ctx, reg_u32(ctx, a0));
    set_reg(ctx, v0, read_u8(rdram, rec + record::style_extra));
}

// Attribute word.
void func_80009C18(u8* rdram, guest_context* ctx) {
    const u32 rec = record_of(rdram, ctx, reg_u32(ctx, a0));
    set_reg(ctx, v0, read_u32(rdram, rec + record::attributes));
}

// One field of the packed profile, read by mode overlay A.
void func_80009C38(u8* rdram, guest_context* ctx) {
    const u32 field = reg_u32(ctx, a1);
    const u32 rec = record_of(rdram, ctx, reg_u32(ctx, a0));
    call_address(rdram, ctx, overlay_read_profile, {rec + record::profile_area, field});
}

// One field of the packed items, read by mode overlay A.
void func_80009C70(u8* rdram, guest_context* ctx) {
    const u32 field = reg_u32(ctx, a1);
    const u32 rec = record_of(rdram, ctx, reg_u32(ctx, a0));
    call_address(rdram, ctx, overlay_read_item, {rec + record::item_area, field});
}

void func_80009CA8(u8*, guest_context* ctx) {
    set_reg(ctx, v0, 0);
}

void func_80009CB0(u8*, guest_context* ctx) {
    set_reg(ctx, v0, 0);
}

void func_80009CB8(u8*, guest_context* ctx) {
    set_reg(ctx, v0, 0);
}

void func_80009CC0(u8*, guest_context* ctx) {
    set_reg(ctx, v0, 0);
}

// Group slot holding a character; 255 when absent.
void func_80009CC8(u8* rdram, guest_context* ctx) {
    const GroupPlace place = find_flagged_in_groups(rdram, reg_u16(ctx, a0));
    set_reg(ctx, v0, place.row < 0 ? 255u : static_cast<u32>(place.slot));
}

// Group row holding a character; 15 when absent.
void func_80009DBC(u8* rdram, guest_context* ctx) {
    const GroupPlace place = find_flagged_in_groups(rdram, reg_u16(ctx, a0));
    set_reg(ctx, v0, place.row < 0 ? 15u : static_cast<u32>(place.row));
}

// Character index of an id.
void func_80009EF4(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, static_cast<u32>(index_of_id(rdram, reg_u16(ctx, a0))));
}

// Record of an index.
void func_8000A708(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, record_of_index(rdram, reg_s32(ctx, a0)));
}

// Record of an id.
void func_8000A784(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, record_of_index(rdram, index_of_id(rdram, reg_u16(ctx, a0))));
}

// Continuation of func_80009B7C: the style byte, overridden by mode overlay A's entry.
void func_8003B4D0_s2(u8* rdram, guest_context* ctx) {
    pick_style_byte(rdram, ctx);
}

// The same block in the other section.
void func_8003B4D0_s3(u8* rdram, guest_context* ctx) {
    pick_style_byte(rdram, ctx);
}
