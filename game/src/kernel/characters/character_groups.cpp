// The 11 character groups: built from the game's source table, read, set,
// compacted and renamed by the menus.

#include "character_rules.hpp"
#include "game/functions.hpp"
#include "game/menu/editors/character_group_row.hpp"
#include "game/menu/character_group_table.hpp"

using namespace guest;
using namespace game::characters;
namespace row_layout = game::character_group_row;
namespace definition = game::character_definition;

namespace {

GUEST_INLINE u32 row_address(s32 row) {
    return game::character_group_table::table + row_layout::size * static_cast<u32>(row);
}

GUEST_INLINE u32 slot_address(s32 row, s32 slot) {
    return row_address(row) + row_layout::slot_size * static_cast<u32>(slot);
}

// A slot holds a member when the row exists and the slot lies below the count.
GUEST_INLINE bool member_slot(const u8* rdram, s32 row, s32 slot) {
    if (static_cast<u32>(row) > group_count - 1 || slot < 0) {
        return false;
    }
    return slot < read_s16(rdram, row_address(row) + row_layout::count);
}

// One half of a member slot, or the game's default for it.
GUEST_INLINE void slot_value(u8* rdram, guest_context* ctx, u32 half, u32 fallback) {
    const s32 row = reg_s32(ctx, a0);
    const s32 slot = reg_s32(ctx, a1);
    const u32 address = member_slot(rdram, row, slot) ? slot_address(row, slot) + half : fallback;
    set_reg(ctx, v0, read_u16(rdram, address));
}

GUEST_INLINE void copy_name(u8* rdram, u32 row, u32 source) {
    for (u32 i = 0; i < row_layout::name_size; i++) {
        write_u8(rdram, row + row_layout::name + i, read_u8(rdram, source + i));
    }
}

} // namespace

// Id in a group slot, or the default id.
void func_80009F40(u8* rdram, guest_context* ctx) {
    slot_value(rdram, ctx, row_layout::slot_id, group_default_id);
}

// Companion value in a group slot, or the default companion.
void func_80009F98(u8* rdram, guest_context* ctx) {
    slot_value(rdram, ctx, row_layout::slot_companion, group_default_companion);
}

// Builds all groups from the game's source table.
void func_8000A124(u8* rdram, guest_context*) {
    for (s32 r = 0; r < static_cast<s32>(group_count); r++) {
        const u32 row = row_address(r);
        const u32 source = group_source_table + group_source_size * static_cast<u32>(r);
        fill_guest(rdram, row + row_layout::name, 0, row_layout::name_size);
        copy_name(rdram, row, read_u32(rdram, source + group_source_name));
        // A row holds eight members; more would run into the count and the name.
        const u8 count = read_u8(rdram, source + group_source_count);
        const u32 members = count < row_layout::slot_count ? count : row_layout::slot_count;
        write_u16(rdram, row + row_layout::count, static_cast<u16>(members));
        const u32 indices = read_u32(rdram, source + group_source_indices);
        for (u32 e = 0; e < members; e++) {
            const u32 def = definition_of(rdram, read_u8(rdram, indices + e));
            const u32 slot = row + row_layout::slot_size * e;
            write_u16(rdram, slot + row_layout::slot_id, read_u16(rdram, def + definition::id));
            write_u16(rdram, slot + row_layout::slot_companion, read_u16(rdram, def + definition::group_value));
        }
        for (u32 e = members; e < row_layout::slot_count; e++) {
            write_u32(rdram, row + row_layout::slot_size * e, 0);
        }
    }
}

// Puts a character into a group slot; the count stays as it was.
void func_8000A258(u8* rdram, guest_context* ctx) {
    const s32 row = reg_s32(ctx, a0);
    const s32 slot = reg_s32(ctx, a1);
    const u16 id = reg_u16(ctx, a2);
    const u32 address = slot_address(row, slot);
    const s32 index = index_of_id(rdram, id);
    write_u16(rdram, address + row_layout::slot_id, id);
    write_u16(rdram, address + row_layout::slot_companion, static_cast<u16>(index));
}

// Moves a group's members to the front in order and recounts them.
void func_8000A2CC(u8* rdram, guest_context* ctx) {
    const u32 row = row_address(reg_s32(ctx, a0));
    bool moved = true;
    while (moved) {
        moved = false;
        for (u32 i = 0; i + 1 < row_layout::slot_count; i++) {
            const u32 slot = row + row_layout::slot_size * i;
            const u32 next = slot + row_layout::slot_size;
            if (read_u16(rdram, slot + row_layout::slot_id) == 0 && read_u16(rdram, next + row_layout::slot_id) != 0) {
                write_u16(rdram, slot + row_layout::slot_id, read_u16(rdram, next + row_layout::slot_id));
                write_u16(rdram, slot + row_layout::slot_companion, read_u16(rdram, next + row_layout::slot_companion));
                write_u32(rdram, next, 0);
                moved = true;
            }
        }
    }
    u16 count = 0;
    for (u32 i = 0; i < row_layout::slot_count; i++) {
        if (read_u16(rdram, row + row_layout::slot_size * i + row_layout::slot_id) != 0) {
            count++;
        }
    }
    write_u16(rdram, row + row_layout::count, count);
}

// Renames a group: 20 bytes, no terminator added.
void func_8000A3DC(u8* rdram, guest_context* ctx) {
    copy_name(rdram, row_address(reg_s32(ctx, a0)), reg_u32(ctx, a1));
}
