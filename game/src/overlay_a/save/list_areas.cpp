// Block 5 of the save image: three saved lists, each a header and fifteen
// entries packed into 32 bytes (verbatim bytes or a group reference, thirteen
// bit fields, a packed settings record), moved to and from the list being edited.
#include "game/functions.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/overlay_a/save/list_areas.hpp"
#include "game/overlay_a/save/list_entry.hpp"
#include "game/overlay_a/save/list_header.hpp"
#include "save_access.hpp"
#include "save_records.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::list_areas;
using namespace game::save_records;
using game::save_access::image_at;
using game::save_access::write_block;
namespace header = game::list_header;
namespace entry = game::list_entry;

namespace {

GUEST_INLINE u32 area_at(const u8* rdram, u32 j) {
    return image_at(rdram) + areas + area_size * j;
}
GUEST_INLINE u32 header_at(u32 j) {
    return game::menu_entry::slot_records + header::size * j;
}
GUEST_INLINE u32 entry_at(u32 e) {
    return game::preset_setup_record::table + entry::size * e;
}
GUEST_INLINE u32 width(const u8* rdram, u32 field) {
    return read_u8(rdram, field_widths + field);
}

// The order of the thirteen fields: the kind byte, index and value of each
// participant, then the four values.
enum Field : u32 { kind_field = 0, first_participant = 1, first_value = 9 };
constexpr u32 value_count = 4; // entry bytes 50 to 53

GUEST_INLINE void pack_entry(u8* rdram, guest_context* ctx, u32 live, u32 packed) {
    if (read_u8(rdram, live + entry::group_mark) == entry::group_reference) {
        write_u8(rdram, packed, entry::group_reference);
        write_u8(rdram, packed + 1, 0);
        write_u8(rdram, packed + 2, read_u8(rdram, live + entry::group_number));
    } else {
        call(rdram, ctx, func_80007158, {packed, live + entry::kept, entry::kept_size});
    }
    pack_settings(rdram, ctx, packed + entry_settings, live + entry::settings, read_u8(rdram, live + entry::settings));
    const u32 fields = packed + entry_fields;
    u32 bit = 0;
    put_field(rdram, ctx, read_u8(rdram, live + entry::kind), width(rdram, kind_field), fields, bit);
    bit += width(rdram, kind_field);
    for (u32 k = 0; k < entry::participant_count; k++) {
        const u32 index_width = width(rdram, first_participant + 2 * k);
        const u32 value_width = width(rdram, first_participant + 2 * k + 1);
        const u32 id = read_u16(rdram, live + entry::participants + 2 * k);
        put_field(rdram, ctx, index_of(rdram, ctx, id), index_width, fields, bit);
        bit += index_width;
        put_field(rdram, ctx, read_u8(rdram, live + entry::participant_values + k), value_width, fields, bit);
        bit += value_width;
    }
    for (u32 v = 0; v < value_count; v++) {
        put_field(rdram, ctx, read_u8(rdram, live + entry::values + v), width(rdram, first_value + v), fields, bit);
        bit += width(rdram, first_value + v);
    }
}

GUEST_INLINE void unpack_entry(u8* rdram, guest_context* ctx, u32 packed, u32 live) {
    if (read_u8(rdram, packed) == entry::group_reference && read_u8(rdram, packed + 1) == 0) {
        write_u8(rdram, live + entry::group_mark, entry::group_reference);
        write_u8(rdram, live + entry::group_number, read_u8(rdram, packed + 2));
    } else {
        call(rdram, ctx, func_80007184, {live + entry::kept, packed, entry::kept_size});
    }
    const u32 fields = packed + entry_fields;
    u32 bit = 0;
    write_u8(rdram, live + entry::kind, static_cast<u8>(get_field(rdram, ctx, width(rdram, kind_field), fields, bit)));
    bit += width(rdram, kind_field);
    for (u32 k = 0; k < entry::participant_count; k++) {
        const u32 index_width = width(rdram, first_participant + 2 * k);
        const u32 value_width = width(rdram, first_participant + 2 * k + 1);
        const u32 index = get_field(rdram, ctx, index_width, fields, bit);
        write_u16(rdram, live + entry::participants + 2 * k, static_cast<u16>(id_of(rdram, ctx, index)));
        bit += index_width;
        write_u8(rdram, live + entry::participant_values + k,
                 static_cast<u8>(get_field(rdram, ctx, value_width, fields, bit)));
        bit += value_width;
    }
    for (u32 v = 0; v < value_count; v++) {
        write_u8(rdram, live + entry::values + v,
                 static_cast<u8>(get_field(rdram, ctx, width(rdram, first_value + v), fields, bit)));
        bit += width(rdram, first_value + v);
    }
    unpack_settings(rdram, ctx, packed + entry_settings, live + entry::settings);
}

} // namespace

// Packs list header a0 and the fifteen entries into list area a0 and writes
// block 5; an area number outside 0 to 2 writes nothing.
void func_800F27D8(u8* rdram, guest_context* ctx) {
    const u32 j = reg_u32(ctx, a0);
    // Areas past the third would land in block 6 and beyond.
    if (j >= count) {
        return;
    }
    const u32 area = area_at(rdram, j);
    const u32 head = header_at(j);
    call(rdram, ctx, func_80031770, {area, area_size});
    call(rdram, ctx, func_80007158, {area + title, head + header::title, header::title_size});
    write_u16(rdram, area + value, read_u16(rdram, head + header::value));
    write_u8(rdram, area + empty_mark, read_u8(rdram, head + header::empty_mark));
    call(rdram, ctx, func_80007158, {area + tail, head + header::tail, header::tail_size});
    for (u32 e = 0; e < entry::count; e++) {
        pack_entry(rdram, ctx, entry_at(e), area + entries + entry_size * e);
    }
    write_block(rdram, ctx, block);
}

// The 20 title bytes of list area a0 to a1, without loading the list; nothing
// for an area number outside 0 to 2.
void func_800F2AEC(u8* rdram, guest_context* ctx) {
    const u32 j = reg_u32(ctx, a0);
    const u32 destination = reg_u32(ctx, a1);
    if (j < count) {
        call(rdram, ctx, func_80007184, {destination, area_at(rdram, j) + title, header::title_size});
    }
}

// Clears list header a0 and the fifteen entries and loads list area a0 into
// them; nothing for an area number outside 0 to 2.
void func_800F2B30(u8* rdram, guest_context* ctx) {
    const u32 j = reg_u32(ctx, a0);
    // Headers past the third would be some other record.
    if (j >= count) {
        return;
    }
    const u32 area = area_at(rdram, j);
    const u32 head = header_at(j);
    call(rdram, ctx, func_80031770, {head, header::size});
    call(rdram, ctx, func_80031770, {game::preset_setup_record::table, entry::size * entry::count});
    call(rdram, ctx, func_80007184, {head + header::title, area + title, header::title_size});
    write_u16(rdram, head + header::value, read_u16(rdram, area + value));
    write_u8(rdram, head + header::empty_mark, read_u8(rdram, area + empty_mark));
    call(rdram, ctx, func_80007184, {head + header::tail, area + tail, header::tail_size});
    for (u32 e = 0; e < entry::count; e++) {
        unpack_entry(rdram, ctx, area + entries + entry_size * e, entry_at(e));
    }
}
