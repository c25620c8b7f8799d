// Block 0 of the save image: what the player changed about each character,
// stored one character at a time with the changed pieces written at once, and
// loaded back into the main segment's sub-records and records in one go.
#include "game/functions.hpp"
#include "game/overlay_a/character_record.hpp"
#include "game/overlay_a/save/character_save_extension.hpp"
#include "game/overlay_a/save/character_save_record.hpp"
#include "game/overlay_a/save/character_saves.hpp"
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
            load_character_part(rdram, ctx, c, at, part);
        }
        const u32 rec = call(rdram, ctx, func_8000A708, {c});
        load_character_fields(rdram, at, rec);
        if (c >= static_cast<u32>(extension::first_index)) {
            load_character_extension(rdram, ctx, image_at(rdram) + extension_offset(c), rec);
        }
    }
    set_reg(ctx, v0, 0);
}
