// Blocks 2 and 10 of the save image: the eight group records of group 0 in
// their 112-byte form, with the location of each record worked out on load,
// and the eleven member lists with one index byte per member.
#include "game/functions.hpp"
#include "game/menu/editors/character_group_row.hpp"
#include "game/menu/character_group_table.hpp"
#include "game/menu/title_record.hpp"
#include "game/overlay_a/save/group_record.hpp"
#include "game/overlay_a/save/group_records.hpp"
#include "game/overlay_a/save/list_areas.hpp"
#include "game/overlay_a/save/list_entry.hpp"
#include "game/overlay_a/save/list_header.hpp"
#include "game/overlay_a/save/setup_entries.hpp"
#include "save_access.hpp"
#include "save_records.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::group_records;
using game::save_access::image_at;
using game::save_access::write_block;
using game::save_records::id_of;
using game::save_records::pack_group;
namespace group = game::group_record;
namespace member = game::group_record::member;
namespace saved = game::group_record::saved;
namespace row = game::character_group_row;
namespace areas = game::list_areas;
namespace setup = game::setup_entries;

namespace {

GUEST_INLINE u32 member_list(u32 i) {
    return game::character_group_table::table + row::size * i;
}
GUEST_INLINE u32 saved_list(const u8* rdram, u32 i) {
    return image_at(rdram) + saved_member_lists + saved_list_size * i;
}

// Where record k of a group is in use: the stored set-up, an entry of a list
// area that refers to it, or nowhere.
GUEST_INLINE u16 location_of(const u8* rdram, u32 k) {
    const u32 image = image_at(rdram);
    const u32 word = read_u32(rdram, image + setup::setup_word);
    if (word != 0 && (srl(word, setup::word_group_shift) & 15u) == k) {
        return group::location_setup;
    }
    for (u32 j = 0; j < areas::count; j++) {
        const u32 area = image + areas::areas + areas::area_size * j;
        if (read_u8(rdram, area + areas::empty_mark) == game::list_header::empty) {
            continue;
        }
        for (u32 e = 0; e < game::list_entry::count; e++) {
            const u32 packed = area + areas::entries + areas::entry_size * e;
            if (read_u8(rdram, packed) == game::list_entry::group_reference && read_u8(rdram, packed + 1) == 0 &&
                read_u8(rdram, packed + 2) == k) {
                return static_cast<u16>(group::location_list + 16 * j + e);
            }
        }
    }
    return group::location_none;
}

} // namespace

// Packs the eleven member lists into block 10; no write.
void func_800F1044(u8* rdram, guest_context* ctx) {
    for (u32 i = 0; i < member_list_count; i++) {
        const u32 live = member_list(i);
        const u32 packed = saved_list(rdram, i);
        call(rdram, ctx, func_80007158, {packed + saved_list_kept, live + row::name, row::name_size});
        for (u32 d = 0; d < row::slot_count; d++) {
            write_u8(rdram, packed + saved_list_members + d,
                     static_cast<u8>(read_u16(rdram, live + row::slot_size * d + row::slot_companion)));
        }
    }
}

// Packs the member lists and writes block 10; v0 = 0.
void func_800F10D0(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_800F1044);
    write_block(rdram, ctx, member_lists_block);
    set_reg(ctx, v0, 0);
}

// Loads the member lists from block 10, ids from their indices, counted anew; v0 = 0.
void func_800F1190(u8* rdram, guest_context* ctx) {
    for (u32 i = 0; i < member_list_count; i++) {
        const u32 live = member_list(i);
        const u32 packed = saved_list(rdram, i);
        call(rdram, ctx, func_80007184, {live + row::name, packed + saved_list_kept, row::name_size});
        write_u16(rdram, live + row::count, 0);
        for (u32 d = 0; d < row::slot_count; d++) {
            const u32 slot = live + row::slot_size * d;
            const u32 index = read_u8(rdram, packed + saved_list_members + d);
            if (index != 0) {
                write_u16(rdram, slot + row::slot_companion, static_cast<u16>(index));
                write_u16(rdram, slot + row::slot_id, static_cast<u16>(id_of(rdram, ctx, index)));
                write_u16(rdram, live + row::count, static_cast<u16>(read_u16(rdram, live + row::count) + 1));
            } else {
                write_u16(rdram, slot + row::slot_companion, 0);
                write_u16(rdram, slot + row::slot_id, 0);
            }
        }
    }
    set_reg(ctx, v0, 0);
}

// Unpacks the eight saved group records at a1 into the records at a0 and
// works out where each is in use.
void func_800F1B0C(u8* rdram, guest_context* ctx) {
    const u32 destination = reg_u32(ctx, a0);
    const u32 source = reg_u32(ctx, a1);
    for (u32 k = 0; k < group::per_group; k++) {
        const u32 live = destination + group::size * k;
        const u32 packed = source + saved::size * k;
        call(rdram, ctx, func_80007184, {live + group::kept, packed + saved::kept, group::kept_size});
        const u32 value = read_u16(rdram, packed + saved::value);
        write_u16(rdram, live + group::value, static_cast<u16>(value & saved::value_mask));
        write_u8(rdram, live + group::flag, static_cast<u8>(srl(value, saved::flag_shift)));
        write_u8(rdram, live + group::extra, read_u8(rdram, packed + saved::extra));
        write_u16(rdram, live + group::location, location_of(rdram, k));
        for (u32 i = 0; i < group::member_count; i++) {
            const u32 m = live + group::member_size * i;
            const u32 q = packed + saved::members + saved::member_size * i;
            call(rdram, ctx, func_80007184, {m + member::kept, q + saved::member_kept, member::kept_size});
            write_u16(rdram, m + member::second, read_u16(rdram, q + saved::member_second));
            const u32 nibbles = read_u8(rdram, q + saved::member_nibbles);
            write_u8(rdram, m + member::high, static_cast<u8>(srl(nibbles, 4)));
            write_u8(rdram, m + member::low, static_cast<u8>(nibbles & 3u));
            write_u8(rdram, m + member::byte, read_u8(rdram, q + saved::member_byte));
            write_u16(rdram, m + member::first, read_u16(rdram, q + saved::member_first));
        }
    }
}

// Loads group 0 from block 2; v0 = 0.
void func_800F1D08(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_800F1B0C, {game::title_record::area, image_at(rdram) + saved_groups});
    set_reg(ctx, v0, 0);
}

// Packs the eight records of group 0 into block 2 and writes it; v0 = 0.
void func_800F1D38(u8* rdram, guest_context* ctx) {
    pack_group(rdram, ctx, game::title_record::area, image_at(rdram) + saved_groups);
    write_block(rdram, ctx, groups_block);
    set_reg(ctx, v0, 0);
}
