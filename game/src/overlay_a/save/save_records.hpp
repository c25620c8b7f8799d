#pragma once

// Record forms several save routines build alike: bit fields through the
// kernel's field routines, the 3-byte settings record, the option bits of
// block 1, the character records of block 0, and ids against table indices.

#include "game/functions.hpp"
#include "game/overlay_a/character_record.hpp"
#include "game/overlay_a/save/character_save_extension.hpp"
#include "game/overlay_a/save/character_save_record.hpp"
#include "game/overlay_a/save/group_record.hpp"
#include "game/overlay_a/save/options_block.hpp"
#include "game/overlay_a/save/save_image.hpp"
#include "game/overlay_a/save/settings_record.hpp"
#include "save_access.hpp"
#include "zarn/guest.hpp"

namespace game::save_records {

using namespace guest;

GUEST_INLINE void put_field(u8* rdram, guest_context* ctx, u32 value, u32 width, u32 buffer, u32 bit) {
    call(rdram, ctx, func_80007060, {value, width, buffer, bit});
}
GUEST_INLINE u32 get_field(u8* rdram, guest_context* ctx, u32 width, u32 buffer, u32 bit) {
    return call(rdram, ctx, func_800070FC, {width, buffer, bit});
}

// Table index of a character id (0 when no record carries it), and back.
GUEST_INLINE u32 index_of(u8* rdram, guest_context* ctx, u32 id) {
    return call(rdram, ctx, func_80009EF4, {id});
}
GUEST_INLINE u32 id_of(u8* rdram, guest_context* ctx, u32 index) {
    return call(rdram, ctx, func_80009EB4, {index});
}

// Field list of a settings record kind.
GUEST_INLINE u32 settings_fields(const u8* rdram, u32 kind) {
    namespace settings = game::settings_record;
    return read_u32(rdram, game::save_image::settings_field_lists + 4 * (kind & (settings::kind_count - 1)));
}

GUEST_INLINE u32 stock_settings_record(u32 index) {
    return game::save_image::stock_settings + game::settings_record::size * index;
}

// The 3 bytes at packed cleared, then the kind and the fields its list names.
GUEST_INLINE void pack_settings(u8* rdram, guest_context* ctx, u32 packed, u32 record, u32 kind) {
    namespace settings = game::settings_record;
    call(rdram, ctx, func_80031770, {packed, settings::packed_size});
    put_field(rdram, ctx, kind, settings::kind_bits, packed, 0);
    u32 bit = settings::kind_bits;
    for (u32 pair = settings_fields(rdram, kind);; pair += settings::field_pair_size) {
        const u32 width = read_u8(rdram, pair + settings::field_width);
        if (width == 0) {
            break;
        }
        put_field(rdram, ctx, read_u8(rdram, record + read_u8(rdram, pair + settings::field_offset)), width, packed,
                  bit);
        bit += width;
    }
}

// The kind's template with the packed fields put back; returns the kind.
GUEST_INLINE u32 unpack_settings(u8* rdram, guest_context* ctx, u32 packed, u32 record) {
    namespace settings = game::settings_record;
    const u32 kind = get_field(rdram, ctx, settings::kind_bits, packed, 0);
    call(rdram, ctx, func_80031450, {stock_settings_record(kind), record, settings::size});
    u32 bit = settings::kind_bits;
    for (u32 pair = settings_fields(rdram, kind);; pair += settings::field_pair_size) {
        const u32 width = read_u8(rdram, pair + settings::field_width);
        if (width == 0) {
            break;
        }
        const u32 value = get_field(rdram, ctx, width, packed, bit);
        write_u8(rdram, record + read_u8(rdram, pair + settings::field_offset), static_cast<u8>(value));
        bit += width;
    }
    return kind;
}

// The eight option bytes as the u16 block 1 keeps them in.
GUEST_INLINE void store_option_bits(u8* rdram) {
    namespace options = game::options_block;
    u32 bits = 0;
    for (const options::OptionField& field : options::option_fields) {
        bits |= sll(read_u8(rdram, field.live) & field.mask, field.shift);
    }
    write_u16(rdram, game::save_access::image_at(rdram) + options::option_bits, static_cast<u16>(bits));
}

GUEST_INLINE void seal_record(u8* rdram, guest_context* ctx, u32 at, u32 summed) {
    game::save_access::store_checksum(rdram, at + summed, call(rdram, ctx, func_800EFC00, {at, summed}));
}

// A saved record's part at `to` from the 66-byte sub-record at sub: all but
// the sub-record's bytes 28 and 43.
GUEST_INLINE void store_sub_record(u8* rdram, guest_context* ctx, u32 sub, u32 to) {
    namespace saved = game::character_save_record;
    call(rdram, ctx, func_80007158, {to + saved::part_head, sub, saved::part_head_size});
    call(rdram, ctx, func_80007158, {to + saved::part_middle, sub + saved::sub_middle, saved::part_middle_size});
    call(rdram, ctx, func_80031450, {sub + saved::sub_tail, to + saved::part_tail, saved::part_tail_size});
    write_u8(rdram, to + saved::part_look, read_u8(rdram, sub + saved::sub_look));
}

// Part j of character c's saved record at `at` from its sub-record j.
GUEST_INLINE void store_character_part(u8* rdram, guest_context* ctx, u32 c, u32 at, u32 part) {
    namespace saved = game::character_save_record;
    store_sub_record(rdram, ctx, call(rdram, ctx, func_8000A5D4, {c, part}), at + saved::part_size * part);
}

// Part j of the saved record at `at` back into character c's sub-record j;
// the sub-record's bytes 28 and 43 keep their values.
GUEST_INLINE void load_character_part(u8* rdram, guest_context* ctx, u32 c, u32 at, u32 part) {
    namespace saved = game::character_save_record;
    const u32 sub = call(rdram, ctx, func_8000A5D4, {c, part});
    const u32 from = at + saved::part_size * part;
    call(rdram, ctx, func_80007184, {sub, from + saved::part_head, saved::part_head_size});
    call(rdram, ctx, func_80007184, {sub + saved::sub_middle, from + saved::part_middle, saved::part_middle_size});
    call(rdram, ctx, func_80031450, {from + saved::part_tail, sub + saved::sub_tail, saved::part_tail_size});
    write_u8(rdram, sub + saved::sub_look, read_u8(rdram, from + saved::part_look));
}

// The record fields of the saved record at `at` from the CharacterRecord at rec.
GUEST_INLINE void put_character_fields(u8* rdram, u32 at, u32 rec) {
    namespace saved = game::character_save_record;
    namespace record = game::character_record;
    const u32 measures = (read_u16(rdram, rec + record::height) & saved::height_mask) |
                         sll(read_u16(rdram, rec + record::weight), saved::weight_shift);
    write_u16(rdram, at + saved::measures, static_cast<u16>(measures));
    for (u32 i = 0; i < saved::record_bytes_size; i++) {
        write_u8(rdram, at + saved::record_bytes + i, read_u8(rdram, rec + saved::record_bytes_from + i));
    }
}

// The CharacterRecord at rec from the record fields of the saved record at `at`.
GUEST_INLINE void load_character_fields(u8* rdram, u32 at, u32 rec) {
    namespace saved = game::character_save_record;
    namespace record = game::character_record;
    const u32 measures = read_u16(rdram, at + saved::measures);
    write_u16(rdram, rec + record::height, static_cast<u16>(measures & saved::height_mask));
    write_u16(rdram, rec + record::weight, static_cast<u16>(srl(measures, saved::weight_shift)));
    for (u32 i = 0; i < saved::record_bytes_size; i++) {
        write_u8(rdram, rec + saved::record_bytes_from + i, read_u8(rdram, at + saved::record_bytes + i));
    }
}

// The record fields of the saved record at `at` from the CharacterRecord at rec, then its checksum.
GUEST_INLINE void store_character_fields(u8* rdram, guest_context* ctx, u32 at, u32 rec) {
    put_character_fields(rdram, at, rec);
    seal_record(rdram, ctx, at, game::character_save_record::summed);
}

// The item and profile areas of the CharacterRecord at rec into the extension at ext, or back.
GUEST_INLINE void put_character_extension(u8* rdram, guest_context* ctx, u32 ext, u32 rec) {
    namespace extension = game::character_save_extension;
    namespace record = game::character_record;
    call(rdram, ctx, func_80031450, {rec + record::item_area, ext + extension::items, extension::items_size});
    call(rdram, ctx, func_80031450, {rec + record::profile_area, ext + extension::profile, extension::profile_size});
}
GUEST_INLINE void load_character_extension(u8* rdram, guest_context* ctx, u32 ext, u32 rec) {
    namespace extension = game::character_save_extension;
    namespace record = game::character_record;
    call(rdram, ctx, func_80031450, {ext + extension::items, rec + record::item_area, extension::items_size});
    call(rdram, ctx, func_80031450, {ext + extension::profile, rec + record::profile_area, extension::profile_size});
}

// The extension at ext from the CharacterRecord at rec, with its checksum.
GUEST_INLINE void store_character_extension(u8* rdram, guest_context* ctx, u32 ext, u32 rec) {
    put_character_extension(rdram, ctx, ext, rec);
    seal_record(rdram, ctx, ext, game::character_save_extension::summed);
}

// The eight records of a group at `from` packed into their 112-byte forms at `to`.
GUEST_INLINE void pack_group(u8* rdram, guest_context* ctx, u32 from, u32 to) {
    namespace group = game::group_record;
    namespace member = game::group_record::member;
    namespace saved = game::group_record::saved;
    for (u32 k = 0; k < group::per_group; k++) {
        const u32 live = from + group::size * k;
        const u32 packed = to + saved::size * k;
        call(rdram, ctx, func_80007158, {packed + saved::kept, live + group::kept, group::kept_size});
        const u32 value = read_u16(rdram, live + group::value);
        const u32 stored =
            read_u8(rdram, live + group::flag) != 0 ? (value | saved::flag_bit) : (value & saved::value_mask);
        write_u16(rdram, packed + saved::value, static_cast<u16>(stored));
        write_u8(rdram, packed + saved::extra, read_u8(rdram, live + group::extra));
        for (u32 i = 0; i < group::member_count; i++) {
            const u32 m = live + group::member_size * i;
            const u32 q = packed + saved::members + saved::member_size * i;
            call(rdram, ctx, func_80007158, {q + saved::member_kept, m + member::kept, member::kept_size});
            write_u16(rdram, q + saved::member_second, read_u16(rdram, m + member::second));
            const u32 nibbles = add_u32(sll(read_u8(rdram, m + member::high), 4), read_u8(rdram, m + member::low));
            write_u8(rdram, q + saved::member_nibbles, static_cast<u8>(nibbles));
            write_u16(rdram, q + saved::member_first, read_u16(rdram, m + member::first));
            write_u8(rdram, q + saved::member_byte, read_u8(rdram, m + member::byte));
        }
    }
}

} // namespace game::save_records
