// Blocks 9, 6 and 7 of the save image: the set-up of up to sixteen entries
// under its setup word, and the entry table with one or two characters per
// entry; both keep the sixteen entry option records and the live settings record.
#include "game/functions.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/pair_record.hpp"
#include "game/menu/pairing_record.hpp"
#include "game/menu/drawers/texts.hpp"
#include "game/menu/title_record.hpp"
#include "game/overlay_a/save/entry_option_record.hpp"
#include "game/overlay_a/save/save_image.hpp"
#include "game/overlay_a/save/setup_entries.hpp"
#include "save_access.hpp"
#include "save_records.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::setup_entries;
using namespace game::save_records;
using game::save_access::image_at;
using game::save_access::write_block;
namespace entry_option = game::entry_option_record;
using game::save_image::live_settings;

namespace {

// Reads the mode word afresh on each call, so the answer follows whatever was last written there.
// A load must therefore run apply_setup_word before it relies on this.
GUEST_INLINE bool two_per_entry(const u8* rdram) {
    return (read_u16(rdram, game::menu_selection_state::mode) & mode_double) != 0;
}
// In double mode the entries lie in pairs: set-up t uses entries 2t and 2t + 1, so sixteen set-ups
// reach entry 31.
GUEST_INLINE u32 setup_entry(u32 e) {
    return game::menu_selection_state::entries + setup_entry_size * e;
}
GUEST_INLINE u32 table_entry(u32 i) {
    return game::pair_record::table + table_entry_size * i;
}
GUEST_INLINE u32 option_record(u32 i) {
    return game::pairing_record::table + entry_option::slot_size * i;
}

// The globals the setup word carries.
GUEST_INLINE void apply_setup_word(u8* rdram, u32 word) {
    // Only the mode_kept bits of the live mode survive; the single or double choice is rebuilt
    // from the word.
    const u32 flags = read_u16(rdram, game::menu_selection_state::mode) & mode_kept;
    write_u16(rdram, game::menu_selection_state::mode,
              static_cast<u16>(flags | ((word & word_double) != 0 ? mode_double : mode_single)));
    // The count is stored less one so that 1 to 16 fit four bits: a stored 0 gives 1 and a stored
    // 15 gives 16.
    write_u16(rdram, game::menu_selection_state::entry_count,
              static_cast<u16>((srl(word, word_count_shift) & 15u) + 1));
    const u32 group = srl(word, word_group_shift) & 15u;
    write_u32(rdram, game::title_record::current, group == group_none_stored ? 0xFFFFFFFFu : group);
    write_u8(rdram, game::menu_match::option_match, static_cast<u8>(srl(word, word_option_shift) & 7u));
}

// The counterpart of apply_setup_word: gathers the same four globals into one word.
GUEST_INLINE u32 setup_word_of(const u8* rdram) {
    const u32 flags = read_u16(rdram, game::menu_selection_state::mode);
    u32 word = (flags & mode_double) != 0 ? word_double : 0;
    // Puts the count less one into bits 1 to 4 without a subtraction: a count of 5 gives 10 + 30 =
    // 40, and 40 & 0x1E = 8, which is 4 shifted up by one. A count of 16 gives 62 & 0x1E = 30, or
    // 15 shifted. A count of 0 also gives 30, so it would load as 16.
    word |= add_u32(mul_u32(read_u16(rdram, game::menu_selection_state::entry_count), 2), 30) & 0x1Eu;
    // A current value of 0xFFFFFFFF is cut to 15 by the mask.
    word |= sll(read_u32(rdram, game::title_record::current) & 15u, word_group_shift);
    word |= sll(read_u8(rdram, game::menu_match::option_match) & 7u, word_option_shift);
    // A single set-up with count 1, group 0 and option 0 has no other bit set; word_stored keeps
    // it apart from the zero word that func_800F1FC8 takes as nothing stored.
    return word | word_stored;
}

// Packs all sixteen records whatever the current entry count is. The packed ones lie packed_size
// apart, the live ones slot_size apart.
GUEST_INLINE void pack_options(u8* rdram, guest_context* ctx, u32 packed) {
    for (u32 i = 0; i < entry_count; i++) {
        call(rdram, ctx, func_800F0AB0, {packed + entry_option::packed_size * i, option_record(i)});
    }
}
// Overwrites all sixteen live records, including those past the loaded entry count.
GUEST_INLINE void unpack_options(u8* rdram, guest_context* ctx, u32 packed) {
    for (u32 i = 0; i < entry_count; i++) {
        call(rdram, ctx, func_800F0BB0, {packed + entry_option::packed_size * i, option_record(i)});
    }
}

// Takes one two-bit field out of a flags byte: 0xB6 with shift 2 gives 0x2D, whose low two bits
// are 1.
GUEST_INLINE u8 two_bits(u32 value, u32 shift) {
    return static_cast<u8>(srl(value, shift) & 3u);
}

// The table in one of its two saved forms.
GUEST_INLINE void pack_table(u8* rdram, guest_context* ctx, const TableForm& form) {
    // Everything below goes into the save image in memory only; writing the block is left to the
    // caller.
    const u32 base = image_at(rdram) + form.base;
    // The layout follows the form passed in, not the live mode bit, so the caller has to choose
    // the form that matches the table.
    const bool two = form.block == double_block;
    write_u32(rdram, base + form.word, read_u32(rdram, game::menu_texts::table_word));
    call(rdram, ctx, func_80007158, {base, table_header, table_header_size});
    // The double form always packs the settings with double_kind; the single form takes the kind
    // from the first byte of the live settings record.
    pack_settings(rdram, ctx, base + form.settings, live_settings, two ? double_kind : read_u8(rdram, live_settings));
    for (u32 i = 0; i < entry_count; i++) {
        const u32 e = table_entry(i);
        const u32 p = base + form_entries + form.entry_size * i;
        call(rdram, ctx, func_80007158, {p, e + table_kept, table_kept_size});
        // The 16-bit id is kept as a one-byte index; unpack_table turns it back with id_of.
        write_u8(rdram, p + packed_first_index,
                 static_cast<u8>(index_of(rdram, ctx, read_u16(rdram, e + table_first_id))));
        // The value takes the upper four bits of the flags byte. The cast to a byte below drops
        // anything above them, so only values 0 to 15 survive.
        const u32 value = sll(read_u8(rdram, entry_values + i), 4);
        const u32 flags_at = form.flags;
        if (two) {
            // Double flags byte: first in bits 0 and 1, second in bits 2 and 3, value above. First
            // 2, second 1 and value 11 give 2 | 4 | 0xB0 = 0xB6.
            write_u8(rdram, p + packed_second_index,
                     static_cast<u8>(index_of(rdram, ctx, read_u16(rdram, e + table_second_id))));
            write_u8(rdram, p + flags_at,
                     static_cast<u8>((read_u8(rdram, e + table_first) & 3u) |
                                     sll(read_u8(rdram, e + table_second) & 3u, 2) | value));
        } else {
            // Bits 2 and 3 stay zero here, as there is no second character.
            write_u8(rdram, p + flags_at, static_cast<u8>(value | (read_u8(rdram, e + table_first) & 3u)));
        }
        // The tail follows directly after the flags byte, whose place differs between the two
        // forms.
        for (u32 b = 0; b < table_tail_size; b++) {
            write_u8(rdram, p + flags_at + 1 + b, read_u8(rdram, e + table_tail + b));
        }
    }
    pack_options(rdram, ctx, base + form.options);
}

// Mirrors pack_table field by field; both must change together, or stored blocks will load
// wrongly.
GUEST_INLINE void unpack_table(u8* rdram, guest_context* ctx, const TableForm& form) {
    const u32 base = image_at(rdram) + form.base;
    const bool two = form.block == double_block;
    write_u32(rdram, game::menu_texts::table_word, read_u32(rdram, base + form.word));
    call(rdram, ctx, func_80007184, {table_header, base, table_header_size});
    unpack_settings(rdram, ctx, base + form.settings, live_settings);
    u32 in_use = 0;
    for (u32 i = 0; i < entry_count; i++) {
        const u32 e = table_entry(i);
        const u32 p = base + form_entries + form.entry_size * i;
        const u32 flags_at = form.flags;
        call(rdram, ctx, func_80007184, {e + table_kept, p, table_kept_size});
        for (u32 b = 0; b < table_tail_size; b++) {
            write_u8(rdram, e + table_tail + b, read_u8(rdram, p + flags_at + 1 + b));
        }
        // Tests the live entry, so it has to come after the copy above has filled it. A nonzero
        // first kept byte counts the entry as in use.
        if (read_u8(rdram, e + table_kept) != 0) {
            in_use++;
        }
        const u32 flags = read_u8(rdram, p + flags_at);
        write_u16(rdram, e + table_first_id,
                  static_cast<u16>(id_of(rdram, ctx, read_u8(rdram, p + packed_first_index))));
        if (two) {
            write_u16(rdram, e + table_second_id,
                      static_cast<u16>(id_of(rdram, ctx, read_u8(rdram, p + packed_second_index))));
            write_u8(rdram, e + table_first, two_bits(flags, 0));
            write_u8(rdram, e + table_second, two_bits(flags, 2));
        } else {
            // Clears the second character, so that nothing from an earlier double table stays in
            // the entry.
            write_u8(rdram, e + table_second, 0);
            write_u16(rdram, e + table_second_id, 0);
            write_u8(rdram, e + table_first, two_bits(flags, 0));
        }
        // Two of the stored values are replaced by value_loaded, so a save followed by a load does
        // not bring those two back unchanged.
        const u8 value = static_cast<u8>(srl(flags, 4));
        write_u8(rdram, entry_values + i, value == value_eleven || value == value_twelve ? value_loaded : value);
    }
    write_u16(rdram, game::menu_selection_state::second_count, static_cast<u16>(in_use));
    unpack_options(rdram, ctx, base + form.options);
}

} // namespace

// v0 = the setup word of block 9; a stored one is applied to the globals first.
void func_800F1FC8(u8* rdram, guest_context* ctx) {
    const u32 word = read_u32(rdram, image_at(rdram) + setup_word);
    // With a zero word the globals stay as they are, and the returned 0 tells the caller so.
    if (word != 0) {
        apply_setup_word(rdram, word);
    }
    set_reg(ctx, v0, word);
}

// Loads block 9: the setup word (even when none is stored), the entries'
// characters, the entry option records and the settings record; v0 = 0.
void func_800F2140(u8* rdram, guest_context* ctx) {
    const u32 image = image_at(rdram);
    // Must come before the loop, which asks two_per_entry how to read each triple. A zero word
    // sets single mode, a count of 1 and option 0.
    apply_setup_word(rdram, read_u32(rdram, image + setup_word));
    for (u32 t = 0; t < entry_count; t++) {
        const u32 triple = image + triples + triple_size * t;
        const u32 b0 = read_u8(rdram, triple);
        const u32 b1 = read_u8(rdram, triple + 1);
        const u32 b2 = read_u8(rdram, triple + 2);
        // The third byte holds the first entry's entry_first in bits 0 and 1, the second entry's
        // in bits 2 and 3, and the first entry's entry_second in bits 4 and 5. So 0x1E gives 2, 3
        // and 1. The second entry's entry_second is not stored and keeps its live value.
        if (two_per_entry(rdram)) {
            const u32 first = setup_entry(2 * t);
            const u32 second = setup_entry(2 * t + 1);
            write_u16(rdram, first + entry_id, static_cast<u16>(id_of(rdram, ctx, b0)));
            write_u8(rdram, first + entry_first, two_bits(b2, 0));
            write_u8(rdram, first + entry_second, two_bits(b2, 4));
            write_u16(rdram, second + entry_id, static_cast<u16>(id_of(rdram, ctx, b1)));
            write_u8(rdram, second + entry_first, two_bits(b2, 2));
        } else {
            // Reads the second index and bits 2 and 3; the single store fills both positions
            // alike, so either would give the same result.
            const u32 one = setup_entry(t);
            write_u16(rdram, one + entry_id, static_cast<u16>(id_of(rdram, ctx, b1)));
            write_u8(rdram, one + entry_first, two_bits(b2, 2));
            write_u8(rdram, one + entry_second, two_bits(b2, 4));
        }
    }
    unpack_options(rdram, ctx, image + setup_options);
    unpack_settings(rdram, ctx, image + setup_settings, live_settings);
    set_reg(ctx, v0, 0);
}

// Stores the set-up into block 9 with a fresh setup word and writes it; v0 = 0.
void func_800F23CC_s4(u8* rdram, guest_context* ctx) {
    const u32 image = image_at(rdram);
    // The word and the triples both follow the live mode, so a later load reads the triples in the
    // layout they were stored in.
    write_u32(rdram, image + setup_word, setup_word_of(rdram));
    for (u32 t = 0; t < entry_count; t++) {
        const u32 triple = image + triples + triple_size * t;
        if (two_per_entry(rdram)) {
            const u32 first = setup_entry(2 * t);
            const u32 second = setup_entry(2 * t + 1);
            write_u8(rdram, triple, static_cast<u8>(index_of(rdram, ctx, read_u16(rdram, first + entry_id))));
            write_u8(rdram, triple + 1, static_cast<u8>(index_of(rdram, ctx, read_u16(rdram, second + entry_id))));
            write_u8(rdram, triple + 2,
                     static_cast<u8>((read_u8(rdram, first + entry_first) & 3u) |
                                     sll(read_u8(rdram, second + entry_first) & 3u, 2) |
                                     sll(read_u8(rdram, first + entry_second) & 3u, 4)));
        } else {
            // Index and entry_first are each stored twice, in the places of both double entries.
            // With entry_first 2 and entry_second 1 the third byte is 2 | 8 | 16 = 0x1A.
            const u32 one = setup_entry(t);
            const u8 index = static_cast<u8>(index_of(rdram, ctx, read_u16(rdram, one + entry_id)));
            const u32 first = read_u8(rdram, one + entry_first) & 3u;
            write_u8(rdram, triple, index);
            write_u8(rdram, triple + 1, index);
            write_u8(rdram, triple + 2,
                     static_cast<u8>(first | sll(first, 2) | sll(read_u8(rdram, one + entry_second) & 3u, 4)));
        }
    }
    pack_options(rdram, ctx, image + setup_options);
    // The same choice of kind as in pack_table, but made from the live mode instead of a form.
    const u32 kind = two_per_entry(rdram) ? double_kind : read_u8(rdram, live_settings);
    pack_settings(rdram, ctx, image + setup_settings, live_settings, kind);
    // Comes last, so that the written block holds the word, triples, options and settings of the
    // same set-up.
    write_block(rdram, ctx, setup_block);
    set_reg(ctx, v0, 0);
}

// Clears block 9 (no stored set-up) and writes it; v0 = 0.
void func_800F2664(u8* rdram, guest_context* ctx) {
    // Afterwards func_800F1FC8 finds no stored word and leaves the globals alone, while
    // func_800F2140 would still load the cleared bytes over the live data.
    call(rdram, ctx, func_80031770, {image_at(rdram) + setup_area, setup_area_size});
    write_block(rdram, ctx, setup_block);
    set_reg(ctx, v0, 0);
}

// Loads the entry table from block 6.
void func_800F39E4(u8* rdram, guest_context* ctx) {
    unpack_table(rdram, ctx, single_form);
}

// Loads the entry table from block 7.
void func_800F3C30(u8* rdram, guest_context* ctx) {
    unpack_table(rdram, ctx, double_form);
}

// Loads the entry table from block 6 for a0 = 0, else from block 7; v0 = 0.
void func_800F3E88(u8* rdram, guest_context* ctx) {
    // Any nonzero a0 selects the double form.
    call(rdram, ctx, reg_u32(ctx, a0) == 0 ? func_800F39E4 : func_800F3C30);
    set_reg(ctx, v0, 0);
}

// Packs the entry table into block 6; no write.
void func_800F3EBC(u8* rdram, guest_context* ctx) {
    // The change stays in the image until block 6 is written, as func_800F428C does right after
    // this call.
    pack_table(rdram, ctx, single_form);
}

// Packs the entry table into block 7; no write.
void func_800F4098(u8* rdram, guest_context* ctx) {
    pack_table(rdram, ctx, double_form);
}

// Packs the entry table into block 6 for a0 = 0, else block 7, and writes it; v0 = 0.
void func_800F428C(u8* rdram, guest_context* ctx) {
    // Kept in a local so that the form packed and the block written agree, whatever the call in
    // between leaves in a0.
    const bool single = reg_u32(ctx, a0) == 0;
    call(rdram, ctx, single ? func_800F3EBC : func_800F4098);
    write_block(rdram, ctx, single ? single_block : double_block);
    set_reg(ctx, v0, 0);
}
