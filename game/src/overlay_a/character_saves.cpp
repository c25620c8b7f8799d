// Block 0 of the save image: what the player changed about each character,
// stored one character at a time with the changed pieces written at once, and
// loaded back into the main segment's sub-records and records in one go.
#include "game/character_record.hpp"
#include "game/character_save_extension.hpp"
#include "game/character_save_record.hpp"
#include "game/functions.hpp"
#include "game/overlay_a/character_saves.hpp"
#include "save_access.hpp"
#include "save_records.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::character_saves;
using game::save_access::guarded_write;
using game::save_access::image_at;
using game::save_access::refresh_checksums;
using namespace game::save_records;
namespace saved = game::character_save_record;
namespace extension = game::character_save_extension;
namespace record = game::character_record;

namespace {

constexpr u32 id_family_mask = 0xF00;
constexpr u32 custom_family = 0xC00;

GUEST_INLINE u32 record_offset(u32 index) {
    return records + saved::size * index;
}
GUEST_INLINE u32 extension_offset(u32 index) {
    return extensions + extension::size * index;
}

GUEST_INLINE u32 piece_start(u32 offset) {
    return offset & ~(piece - 1);
}

// Writes the whole pieces from the one holding offset to the one holding offset + reach - 1.
GUEST_INLINE void write_pieces(u8* rdram, guest_context* ctx, u32 offset, u32 reach) {
    const u32 first = piece_start(offset);
    guarded_write(rdram, ctx, first, piece_start(offset + reach) - first);
}

GUEST_INLINE u32 sub_record(u8* rdram, guest_context* ctx, u32 index, u32 part) {
    return call(rdram, ctx, func_8000A5D4, {index, part});
}

GUEST_INLINE void copy(u8* rdram, guest_context* ctx, u32 from, u32 to, u32 count) {
    call(rdram, ctx, func_80031450, {from, to, count});
}

GUEST_INLINE void load_part(u8* rdram, guest_context* ctx, u32 index, u32 at, u32 part) {
    const u32 sub = sub_record(rdram, ctx, index, part);
    const u32 from = at + saved::part_size * part;
    call(rdram, ctx, func_80007184, {sub, from + saved::part_head, saved::part_head_size});
    call(rdram, ctx, func_80007184, {sub + saved::sub_middle, from + saved::part_middle, saved::part_middle_size});
    copy(rdram, ctx, from + saved::part_tail, sub + saved::sub_tail, saved::part_tail_size);
    write_u8(rdram, sub + saved::sub_look, read_u8(rdram, from + saved::part_look));
}

} // namespace

// Stores character a0 into block 0 (sub-record a1, or all four when it is
// negative) and writes the pieces it changed; an index past the block's
// records writes nothing. v0 = 0.
void func_800F1270(u8* rdram, guest_context* ctx) {
    const u32 id = reg_u16(ctx, a0);
    const s32 which = reg_s32(ctx, a1);
    const s32 index = static_cast<s32>(call(rdram, ctx, func_80009EF4, {id}));
    set_reg(ctx, v0, 0);
    // Records past the last would land in the blocks behind block 0.
    if (index < 0 || static_cast<u32>(index) >= saved::count) {
        return;
    }
    const u32 c = static_cast<u32>(index);
    const u32 at = image_at(rdram) + record_offset(c);
    if (which < 0) {
        for (u32 part = 0; part < saved::part_count; part++) {
            store_character_part(rdram, ctx, c, at, part);
        }
    } else {
        store_character_part(rdram, ctx, c, at, static_cast<u32>(which));
    }
    const u32 rec = call(rdram, ctx, func_8000A784, {id});
    store_character_fields(rdram, ctx, at, rec);
    if (index >= extension::first_index) {
        store_character_extension(rdram, ctx, image_at(rdram) + extension_offset(c), rec);
    }
    refresh_checksums(rdram, ctx);

    write_pieces(rdram, ctx, record_offset(c), record_reach);
    if ((id & id_family_mask) == custom_family) {
        write_pieces(rdram, ctx, extension_offset(c), extension_reach);
    }
    guarded_write(rdram, ctx, tail, piece);
}

// Loads the saved characters of index 1 to 66 into their sub-records and
// records; unsaved bytes keep their values. v0 = 0.
void func_800F162C(u8* rdram, guest_context* ctx) {
    for (u32 c = 1; c <= static_cast<u32>(last_loaded); c++) {
        const u32 at = image_at(rdram) + record_offset(c);
        for (u32 part = 0; part < saved::part_count; part++) {
            load_part(rdram, ctx, c, at, part);
        }
        const u32 rec = call(rdram, ctx, func_8000A708, {c});
        const u32 measures = read_u16(rdram, at + saved::measures);
        write_u16(rdram, rec + record::height, static_cast<u16>(measures & saved::height_mask));
        write_u16(rdram, rec + record::weight, static_cast<u16>(srl(measures, saved::weight_shift)));
        for (u32 i = 0; i < saved::record_bytes_size; i++) {
            write_u8(rdram, rec + saved::record_bytes_from + i, read_u8(rdram, at + saved::record_bytes + i));
        }
        if (c >= static_cast<u32>(extension::first_index)) {
            const u32 ext = image_at(rdram) + extension_offset(c);
            copy(rdram, ctx, ext + extension::items, rec + record::item_area, extension::items_size);
            copy(rdram, ctx, ext + extension::profile, rec + record::profile_area, extension::profile_size);
        }
    }
    set_reg(ctx, v0, 0);
}
