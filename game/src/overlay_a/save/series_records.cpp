// Block 4 of the save image: three slots for the series state with the
// participants of the first ten list entries, kept as positions in the state's
// own index lists; the derived tallies are worked out afresh on load.
#include "game/functions.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/menu/season.hpp"
#include "game/menu/season/season_work_area.hpp"
#include "game/overlay_a/save/list_areas.hpp"
#include "game/overlay_a/save/list_entry.hpp"
#include "game/overlay_a/save/list_header.hpp"
#include "game/overlay_a/save/series_records.hpp"
#include "save_access.hpp"
#include "save_records.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::series_records;
using namespace game::save_records;
using game::save_access::image_at;
using game::save_access::write_block;
namespace entry = game::list_entry;
namespace header = game::list_header;
namespace areas = game::list_areas;

namespace {

// The low three bits of an entry's kind byte decide which index list its participants are looked
// up in: the value 1 takes list B, every other value list A.
constexpr u32 list_kind_mask = 7;
constexpr u32 list_b_kind = 1;

// Does not check n, so callers must test it against slot_count first. The image pointer is read
// again on each call.
GUEST_INLINE u32 record_at(const u8* rdram, u32 n) {
    return image_at(rdram) + records + record_size * n;
}
GUEST_INLINE u32 tally(u32 i) {
    return game::season_work_area::results + tally_size * i;
}
GUEST_INLINE u32 entry_at(u32 m) {
    return game::preset_setup_record::table + entry::size * m;
}
// Field widths come from a byte table in guest memory. Packing and unpacking both read it, so
// their bit positions agree as long as both walk the fields in the same order.
GUEST_INLINE u32 width(const u8* rdram, u32 field) {
    return read_u8(rdram, field_widths + field);
}

// The order of the nine entry fields.
enum Field : u32 { last_value_field = 0, list_field = 1, first_position = 2, first_value_field = 6 };
constexpr u32 last_value = 3;     // entry value 53
constexpr u32 leading_values = 3; // entry values 50 to 52

// A list of one-byte table indices. Entries store a position in such a list instead of the
// participant's id.
struct IndexList {
    u32 at;
    u32 size;
};
// The flag is packed ahead of the positions because they mean nothing until the list is known.
GUEST_INLINE IndexList index_list(u32 flag) {
    return flag != 0 ? IndexList{game::season_work_area::pairs, list_b_size}
                     : IndexList{game::season_work_area::roster, list_a_size};
}

// Where a participant's table index stands in the chosen list; 63 for none.
GUEST_INLINE u32 position_of(const u8* rdram, u32 index, IndexList list) {
    // Index 0 means that no record carries the id. Without this test a zero byte in the list would
    // match and be saved as a real position.
    if (index == 0) {
        return no_position;
    }
    // The first match wins, so a duplicate index is saved at its lowest position and still loads
    // as the same id.
    for (u32 p = 0; p < list.size; p++) {
        if (read_u8(rdram, list.at + p) == index) {
            return p;
        }
    }
    // A participant missing from the chosen list is saved like an empty place and comes back as id
    // 0.
    return no_position;
}

// The id at a saved position; 0 for none, and for a position past the list's end.
GUEST_INLINE u32 id_at(u8* rdram, guest_context* ctx, u32 position, IndexList list) {
    // The range test keeps a saved position that is too large for this list from reading the bytes
    // behind it.
    if (position == no_position || position >= list.size) {
        return 0;
    }
    return id_of(rdram, ctx, read_u8(rdram, list.at + position));
}

// Share of the first count in the sum of the tally's first three, rounded down: counts 2, 1 and 0
// give 200 / 3 = 66. A sum of zero gives 0 instead of a division by zero.
GUEST_INLINE void percentage(u8* rdram, u32 i) {
    const u32 at = tally(i);
    const u32 a = read_u8(rdram, at);
    const u32 sum = add_u32(add_u32(a, read_u8(rdram, at + 1)), read_u8(rdram, at + 2));
    const u32 share = sum == 0 ? 0 : quot_u32(mul_u32(a, 100), sum);
    write_u8(rdram, at + tally_percentage, static_cast<u8>(share));
}

// Tallies 4 and 5 as the byte-wise sums of 2 and 3, and of 0 and 1.
GUEST_INLINE void sum_tallies(u8* rdram) {
    // The sums are stored as bytes and wrap: 200 + 100 is kept as 44.
    for (u32 c = 0; c < tally_counts; c++) {
        write_u8(rdram, tally(pair_sum_tally) + c,
                 static_cast<u8>(add_u32(read_u8(rdram, tally(2) + c), read_u8(rdram, tally(3) + c))));
        write_u8(rdram, tally(first_sum_tally) + c,
                 static_cast<u8>(add_u32(read_u8(rdram, tally(0) + c), read_u8(rdram, tally(1) + c))));
    }
    // The percentages read the counts just written, so they must follow the loop.
    percentage(rdram, pair_sum_tally);
    percentage(rdram, first_sum_tally);
}

// Writes the fields back to back, with bit as the running offset. unpack_entry must mirror this
// order exactly, since nothing in the packed form marks where a field starts.
GUEST_INLINE void pack_entry(u8* rdram, guest_context* ctx, u32 live, u32 packed) {
    u32 bit = 0;
    put_field(rdram, ctx, read_u8(rdram, live + entry::values + last_value), width(rdram, last_value_field), packed,
              bit);
    bit += width(rdram, last_value_field);
    // Kind 9 gives 9 & 7 = 1 and so flag 1; kind 2 gives flag 0. This one flag is all that is
    // saved of the kind, and unpack_entry does not write the kind byte.
    const u32 flag = (read_u8(rdram, live + entry::kind) & list_kind_mask) == list_b_kind ? 1 : 0;
    put_field(rdram, ctx, flag, width(rdram, list_field), packed, bit);
    bit += width(rdram, list_field);
    for (u32 k = 0; k < entry::participant_count; k++) {
        // Each participant goes from id to table index to position in the live list. The slot
        // saves the same lists through runs, which is what lets the position be resolved on load.
        const u32 index = index_of(rdram, ctx, read_u16(rdram, live + entry::participants + 2 * k));
        put_field(rdram, ctx, position_of(rdram, index, index_list(flag)), width(rdram, first_position + k), packed,
                  bit);
        bit += width(rdram, first_position + k);
    }
    for (u32 v = 0; v < leading_values; v++) {
        put_field(rdram, ctx, read_u8(rdram, live + entry::values + v), width(rdram, first_value_field + v), packed,
                  bit);
        bit += width(rdram, first_value_field + v);
    }
}

// Needs the live roster and pairs lists already restored, because the positions are turned into
// ids through them.
GUEST_INLINE void unpack_entry(u8* rdram, guest_context* ctx, u32 packed, u32 live) {
    u32 bit = 0;
    write_u8(rdram, live + entry::values + last_value,
             static_cast<u8>(get_field(rdram, ctx, width(rdram, last_value_field), packed, bit)));
    bit += width(rdram, last_value_field);
    // Read before the participants, as it selects the list for all of their positions.
    const u32 flag = get_field(rdram, ctx, width(rdram, list_field), packed, bit);
    bit += width(rdram, list_field);
    for (u32 k = 0; k < entry::participant_count; k++) {
        const u32 position = get_field(rdram, ctx, width(rdram, first_position + k), packed, bit);
        write_u16(rdram, live + entry::participants + 2 * k,
                  static_cast<u16>(id_at(rdram, ctx, position, index_list(flag))));
        bit += width(rdram, first_position + k);
    }
    for (u32 v = 0; v < leading_values; v++) {
        write_u8(rdram, live + entry::values + v,
                 static_cast<u8>(get_field(rdram, ctx, width(rdram, first_value_field + v), packed, bit)));
        bit += width(rdram, first_value_field + v);
    }
}

// Takes the source before the destination, the reverse of how func_80007158 is called in the
// shared record helpers.
GUEST_INLINE void copy(u8* rdram, guest_context* ctx, u32 from, u32 to, u32 size) {
    call(rdram, ctx, func_80031450, {from, to, size});
}

// The state's runs of bytes, between the state and the record at r.
struct Run {
    // A full guest address, while saved is an offset from the start of the slot's record.
    u32 live;
    u32 saved;
    u32 size;
};
// One table serves both directions, so a run added here is saved and loaded alike. The last two
// rows are the lists that entry positions refer to.
constexpr Run runs[] = {
    {game::season_work_area::events, saved_run_nine, run_nine_size},
    {game::season_work_area::holders, saved_run_six, run_six_size},
    {game::season_work_area::roster, saved_list_a, list_a_size},
    {game::season_work_area::pairs, saved_list_b, list_b_size},
};

} // namespace

// Packs the series state and entries 0 to 9 into slot a0 of block 4 and
// writes it; a slot outside 0 to 2 writes nothing.
void func_800F2E58(u8* rdram, guest_context* ctx) {
    // Read as unsigned, so a negative slot number becomes a huge one and is refused too.
    const u32 n = reg_u32(ctx, a0);
    // Slots past the third would land in block 5.
    if (n >= slot_count) {
        return;
    }
    const u32 r = record_at(rdram, n);
    call(rdram, ctx, func_80031770, {r, record_size});
    for (u32 k = 0; k < id_count; k++) {
        // Ids shrink from two bytes to a one-byte table index; an id that no record carries is
        // saved as 0.
        write_u8(rdram, r + saved_ids + k,
                 static_cast<u8>(index_of(rdram, ctx, read_u16(rdram, game::season_work_area::at + 2 * k))));
    }
    u32 pairs = 0;
    for (u32 k = 0; k < pair_value_count; k++) {
        // Two bits per value, the first lowest: 1 and 2 pack to 1 | 8 = 9. Higher bits of a value
        // are dropped.
        pairs |= sll(read_u8(rdram, pair_values[k]) & 3u, 2 * k);
    }
    write_u8(rdram, r + saved_pairs, static_cast<u8>(pairs));
    write_u8(rdram, r + saved_value_a, read_u8(rdram, game::season_work_area::week));
    write_u8(rdram, r + saved_value_b, read_u8(rdram, game::season_work_area::appearances));
    write_u8(rdram, r + saved_value_c, read_u8(rdram, game::season_work_area::flags));
    for (u32 i = 0; i < run_five_size; i++) {
        write_u8(rdram, r + saved_run_five + i, read_u8(rdram, game::season_work_area::block_counters + i));
    }
    // Percentages are left out here, since loading computes them again from the counts.
    for (u32 i = 0; i < saved_tallies; i++) {
        for (u32 c = 0; c < tally_counts; c++) {
            write_u8(rdram, r + saved_tally_counts + tally_counts * i + c, read_u8(rdram, tally(i) + c));
        }
    }
    for (u32 p = 0; p < nibble_pair_count; p++) {
        // The even byte goes into the low nibble and the odd one into the high: 5 and 9 become
        // 0x95. Just the low four bits of each survive.
        const u32 low = read_u8(rdram, game::season_work_area::kept + 2 * p) & 15u;
        const u32 high = sll(read_u8(rdram, game::season_work_area::kept + 2 * p + 1), 4);
        write_u8(rdram, r + saved_nibbles + p, static_cast<u8>(low | high));
    }
    for (const Run& run : runs) {
        copy(rdram, ctx, run.live, r + run.saved, run.size);
    }
    for (u32 m = 0; m < saved_entry_count; m++) {
        pack_entry(rdram, ctx, entry_at(m), r + saved_entries + saved_entry_size * m);
    }
    // Sends the whole block, so the other slots go out as they stand in the image. The write
    // refreshes the checksums itself; while writes are inhibited, the slot changes in the image
    // alone.
    write_block(rdram, ctx, block);
}

// Percentage of tally a0 afresh; for a negative a0 tallies 4 and 5 as sums
// with their percentages.
void func_800F3254(u8* rdram, guest_context* ctx) {
    // A value of 0 or more goes straight into the tally's address, so it must name an existing
    // tally.
    const s32 i = reg_s32(ctx, a0);
    if (i >= 0) {
        percentage(rdram, static_cast<u32>(i));
    } else {
        sum_tallies(rdram);
    }
}

// Loads slot a0 of block 4 into the cleared state and entries (nothing for a0
// of 3 or more), then rebuilds the list header of the slot, or of the header
// named at 0x8009FDB4, from the state.
void func_800F33B0(u8* rdram, guest_context* ctx) {
    const u32 n = reg_u32(ctx, a0);
    if (n < slot_count) {
        const u32 r = record_at(rdram, n);
        // Clearing first leaves zero in whatever the slot does not hold, including the entries
        // after the saved ones.
        call(rdram, ctx, func_80031770, {game::season_work_area::at, state_size});
        call(rdram, ctx, func_80031770, {game::preset_setup_record::table, entry::size * entry::count});
        for (u32 k = 0; k < id_count; k++) {
            write_u16(rdram, game::season_work_area::at + 2 * k,
                      static_cast<u16>(id_of(rdram, ctx, read_u8(rdram, r + saved_ids + k))));
        }
        const u32 pairs = read_u8(rdram, r + saved_pairs);
        for (u32 k = 0; k < pair_value_count; k++) {
            write_u8(rdram, pair_values[k], static_cast<u8>(srl(pairs, 2 * k) & 3u));
        }
        write_u8(rdram, game::season_work_area::week, read_u8(rdram, r + saved_value_a));
        write_u8(rdram, game::season_work_area::appearances, read_u8(rdram, r + saved_value_b));
        write_u8(rdram, game::season_work_area::flags, read_u8(rdram, r + saved_value_c));
        for (u32 i = 0; i < run_five_size; i++) {
            write_u8(rdram, game::season_work_area::block_counters + i, read_u8(rdram, r + saved_run_five + i));
        }
        for (u32 i = 0; i < saved_tallies; i++) {
            for (u32 c = 0; c < tally_counts; c++) {
                write_u8(rdram, tally(i) + c, read_u8(rdram, r + saved_tally_counts + tally_counts * i + c));
            }
            percentage(rdram, i);
        }
        // Has to wait until the loop has restored tallies 0 to 3, which it adds up.
        sum_tallies(rdram);
        for (u32 p = 0; p < nibble_pair_count; p++) {
            const u32 both = read_u8(rdram, r + saved_nibbles + p);
            write_u8(rdram, game::season_work_area::kept + 2 * p, static_cast<u8>(both & 15u));
            write_u8(rdram, game::season_work_area::kept + 2 * p + 1, static_cast<u8>(srl(both, 4)));
        }
        // Must come before the entries are unpacked: their positions would otherwise be looked up
        // in the lists just cleared.
        for (const Run& run : runs) {
            copy(rdram, ctx, r + run.saved, run.live, run.size);
        }
        for (u32 m = 0; m < saved_entry_count; m++) {
            unpack_entry(rdram, ctx, r + saved_entries + saved_entry_size * m, entry_at(m));
        }
    }
    // With no valid slot in a0, the state stays as it is and a signed byte names the header, so
    // 0xFF reads as -1 and ends the routine below.
    const s32 t = n < slot_count ? static_cast<s32>(n) : read_s8(rdram, game::menu_season::slot);
    // A header number outside 0 to 2 names no list header.
    if (t < 0 || t >= static_cast<s32>(slot_count)) {
        return;
    }
    const u32 head = game::menu_entry::slot_records + header::size * static_cast<u32>(t);
    call(rdram, ctx, func_80031770, {head, header::size});
    write_u16(rdram, head + header::value, read_u8(rdram, game::season_work_area::week));
    // The header keeps the state's first two ids as table indices, converted the same way as when
    // a slot is saved.
    write_u8(rdram, head + header::first_index,
             static_cast<u8>(index_of(rdram, ctx, read_u16(rdram, game::season_work_area::at))));
    write_u8(rdram, head + header::second_index,
             static_cast<u8>(index_of(rdram, ctx, read_u16(rdram, game::season_work_area::at + 2))));
    write_u8(rdram, head + header::first_value, read_u8(rdram, pair_values[0]));
    write_u8(rdram, head + header::second_value, read_u8(rdram, pair_values[1]));
}
