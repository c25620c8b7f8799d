// The match character list: the slots filled from the selection for a
// many-entry match, the random fill from the groups, the partners of two
// single entries, the rebuild with each character's match record and the
// bytes derived per listed character.
#include "slot_tables.hpp"

#include "game/menu/match/random_pick.hpp"

#include "game/functions.hpp"
#include "game/menu/editors/character_group_row.hpp"
#include "game/menu/character_group_table.hpp"
#include "game/menu/match_character_list.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/season/season_work_area.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <algorithm>
#include <vector>

using namespace guest;
namespace groups = game::character_group_table;
namespace row_layout = game::character_group_row;
namespace list = game::match_character_list;
namespace match = game::menu_match;
namespace random_pick = game::menu_random;
namespace selection = game::menu_selection_state;
namespace words = game::overlay_b_setup_words;
using game::menu_slot_tables::slot_from_entry;
using game::menu_slot_tables::slot_word;

namespace {

// The guest addresses of func_80144F58 and func_80147228. Each pick call passes the one whose work
// it is drawing for.
constexpr u32 fill_at = 0x80144F58u;
constexpr u32 partner_at = 0x80147228u;
constexpr u32 first_random_entry = 4;
constexpr u32 colour_choices = 2;

constexpr u32 partner_field = 34;
constexpr u32 related_fields[] = {31, 32, 33};
// The limits are cumulative over 0 to 99: 0 to 29 takes field 31, 30 to 49 field 32, 50 to 59
// field 33, and 60 to 99 leaves no field, which leads to the open pick.
constexpr u32 related_limits[] = {30, 50, 60}; // pick(100) below each picks its field
constexpr u32 related_range = 100;
constexpr u32 open_indexes = 51;      // pick(51); index 0 gives no character
constexpr u32 open_pick_tries = 4096; // assumed bound on the open pick's retries
constexpr u32 default_code = 1;
constexpr u32 partner_rule = 0x200;

GUEST_INLINE u32 entry(u32 n) {
    return selection::entry(n);
}

GUEST_INLINE u16 entry_id(const u8* rdram, u32 n) {
    return read_u16(rdram, entry(n) + selection::entry_id);
}

GUEST_INLINE u8 entry_colour(const u8* rdram, u32 n) {
    return read_u8(rdram, entry(n) + selection::entry_colour);
}

// The id is cut to 16 bits and the colour to 8, so callers may pass whole slot words. The entry's
// match record is not touched; prepare_record has to follow where one is needed.
GUEST_INLINE void set_list(u8* rdram, u32 i, u32 id, u32 colour) {
    write_u16(rdram, list::id_at(i), static_cast<u16>(id));
    write_u8(rdram, list::colour_at(i), static_cast<u8>(colour));
}

// Searches the half-open range from..to-1, so passing the next free entry as to covers just the
// entries filled so far.
GUEST_INLINE bool listed(const u8* rdram, u32 id, u32 from, u32 to) {
    for (u32 i = from; i < to; i++) {
        if (read_u16(rdram, list::id_at(i)) == id) {
            return true;
        }
    }
    return false;
}

GUEST_INLINE bool selectable(u8* rdram, guest_context* ctx, u32 id) {
    return call(rdram, ctx, func_80147AAC, {id}) != 0;
}

// One visit of group row r: the first shuffled candidate not yet listed goes
// into list entry s. True when one was added.
GUEST_INLINE bool add_from_row(u8* rdram, guest_context* ctx, u32 r, u32 s) {
    const u32 count = read_u16(rdram, groups::table + row_layout::size * r + row_layout::count);
    if (count == 0) {
        return false;
    }
    std::vector<u16> candidates;
    for (u32 j = 0; j < count; j++) {
        const u32 id = call(rdram, ctx, func_80009F40, {r, j}) & 0xFFFFu;
        // Candidates are checked here against the four selected entries only. Characters added by
        // earlier visits still get in and take part in the shuffle, and are passed over
        // afterwards.
        if (selectable(rdram, ctx, id) && call(rdram, ctx, func_8000A078, {id}) == 0 &&
            !listed(rdram, id, 0, first_random_entry)) {
            candidates.push_back(static_cast<u16>(id));
        }
    }
    const u32 c = static_cast<u32>(candidates.size());
    // Shuffles with as many random swaps as there are candidates; x and y may be equal, which
    // leaves the order alone. With no candidates the loop does not run, so pick is not asked for a
    // range of 0.
    for (u32 t = 0; t < c; t++) {
        const u32 x = random_pick::pick(rdram, ctx, c, fill_at);
        const u32 y = random_pick::pick(rdram, ctx, c, fill_at);
        std::swap(candidates[x], candidates[y]);
    }
    for (u16 id : candidates) {
        // This check runs up to s and so includes the random entries already added. Without it a
        // row visited a second time could list the same character twice.
        if (!listed(rdram, id, 0, s)) {
            set_list(rdram, s, id, random_pick::pick(rdram, ctx, colour_choices, fill_at));
            return true;
        }
    }
    return false;
}

// Tops the list up to length entries, one character per row visit, rows in
// turn; a whole round of rows adding none ends it.
GUEST_INLINE void random_fill(u8* rdram, guest_context* ctx, u32 s, u32 length) {
    u32 r = 0;
    u32 idle_visits = 0;
    // An added character resets the idle count, so only row_count failed visits in succession end
    // the loop early. The list then stays shorter than length, and the entries from s on keep what
    // they held.
    while (s < length && idle_visits < groups::row_count) {
        if (add_from_row(rdram, ctx, r, s)) {
            s++;
            idle_visits = 0;
        } else {
            idle_visits++;
        }
        r = (r + 1) % groups::row_count;
    }
}

// Reads id and colour back from the list, so set_list must have run for entry i first.
GUEST_INLINE void prepare_record(u8* rdram, guest_context* ctx, u32 i) {
    call(rdram, ctx, func_8000B048,
         {read_u16(rdram, list::id_at(i)), read_u8(rdram, list::colour_at(i)), list::record_at(i)});
}

// Turns the listed id into its character index and looks for that index in the season roster; the
// first position that matches supplies the code, and a character found nowhere gets default_code.
GUEST_INLINE u32 code_of(u8* rdram, guest_context* ctx, u32 i) {
    const u32 index = call(rdram, ctx, func_80009EF4, {read_u16(rdram, list::id_at(i))});
    for (u32 n = 0; n < match::season_roster_size; n++) {
        // Positions below season_list_size are compared through the roster bytes, later ones
        // through the index byte in their own record. The code is read from record n in both
        // cases.
        const u32 at = n < match::season_list_size
                           ? game::season_work_area::roster + n
                           : match::kind_1_records + match::kind_1_record_size * n + match::kind_1_record_index;
        if (read_u8(rdram, at) == index) {
            return read_u8(rdram, match::kind_1_records + match::kind_1_record_size * n + match::kind_1_record_code);
        }
    }
    return default_code;
}

// ---- Partners ----

GUEST_INLINE u32 related_id(u8* rdram, guest_context* ctx, u32 slot, u32 field) {
    // The field of a character yields an index, not an id; func_80009EB4 turns it into the id that
    // the list and the slot words use.
    const u32 index =
        call(rdram, ctx, func_80009C38, {static_cast<u32>(slot_word(rdram, words::slot_ids, slot)), field});
    return call(rdram, ctx, func_80009EB4, {index});
}

GUEST_INLINE bool in_roster(const u8* rdram, u32 index) {
    for (u32 n = 0; n < match::season_roster_size; n++) {
        if (read_u8(rdram, game::season_work_area::roster + n) == index) {
            return true;
        }
    }
    return false;
}

// A drawn partner for slot s: selectable, in the season roster in kind 1,
// and none of the two slots' characters or the other partner.
GUEST_INLINE bool fits(u8* rdram, guest_context* ctx, u32 p, u32 s) {
    // The other slot of the pair; this holds for s 0 and 1 only.
    const u32 o = 1 - s;
    if (!selectable(rdram, ctx, p)) {
        return false;
    }
    if ((read_u16(rdram, selection::mode) & selection::kind_mask) == 1 &&
        !in_roster(rdram, call(rdram, ctx, func_80009EF4, {p}))) {
        return false;
    }
    // List entry 2 + o is the other partner, or 0 while it has none, because func_80147228 clears
    // both entries before it looks for partners.
    return static_cast<s32>(p) != slot_word(rdram, words::slot_ids, s) &&
           static_cast<s32>(p) != slot_word(rdram, words::slot_ids, o) && p != read_u16(rdram, list::id_at(2 + o));
}

GUEST_INLINE u32 colour_for(const u8* rdram, u32 p, u32 s) {
    const u32 o = 1 - s;
    const s32 id = static_cast<s32>(p);
    // Starts at colour 0, or 1 if the partner is slot s's own character in colour 0, and then
    // steps up once for each match below. For example, if slot s has the same character in colour
    // 0 and slot o has it in colour 1, c goes from 1 to 2. For a drawn partner neither of these
    // two slots can match, since fits has turned their characters down.
    s32 c = id == slot_word(rdram, words::slot_ids, s) && slot_word(rdram, words::slot_colours, s) == 0 ? 1 : 0;
    if (id == slot_word(rdram, words::slot_ids, o) && c == slot_word(rdram, words::slot_colours, o)) {
        c++;
    }
    if (id == slot_word(rdram, words::slot_ids, 2 + o) && c == slot_word(rdram, words::slot_colours, 2 + o)) {
        c++;
    }
    return static_cast<u32>(c);
}

// Writes the partner to both the list entry and the slot words. The slot words matter for the
// second partner, whose colour_for compares against them.
GUEST_INLINE void set_partner(u8* rdram, u32 s, u32 p) {
    const u32 c = colour_for(rdram, p, s);
    set_list(rdram, 2 + s, p, c);
    write_u32(rdram, words::slot(words::slot_ids, 2 + s), p);
    write_u32(rdram, words::slot(words::slot_colours, 2 + s), c);
}

// The open pick; when no index passes, none (0). The retries are bounded:
// past the bound the first passing index is taken.
GUEST_INLINE u32 open_pick(u8* rdram, guest_context* ctx, u32 s) {
    u32 first_fit = 0;
    // This scan proves that some index passes before anything is drawn. If none does, the function
    // returns 0 without using a single pick.
    for (u32 index = 1; index < open_indexes && first_fit == 0; index++) {
        const u32 p = call(rdram, ctx, func_80009EB4, {index});
        if (p != 0 && fits(rdram, ctx, p, s)) {
            first_fit = p;
        }
    }
    if (first_fit == 0) {
        return 0;
    }
    // A miss draws again, so the result is spread over the passing indexes rather than tied to the
    // lowest. If only one index passes and the draws are even, each try hits it 1 time in 51, so
    // 4096 misses in a row are very unlikely.
    for (u32 t = 0; t < open_pick_tries; t++) {
        const u32 p = call(rdram, ctx, func_80009EB4, {random_pick::pick(rdram, ctx, open_indexes, partner_at)});
        if (p != 0 && fits(rdram, ctx, p, s)) {
            return p;
        }
    }
    return first_fit;
}

GUEST_INLINE u32 drawn_partner(u8* rdram, guest_context* ctx, u32 s) {
    const u32 o = 1 - s;
    // A related character that does not fit discards the draw, and a new one chooses the field
    // again. Draws of 60 and above end the loop, as the open pick returns in every case, with 0 if
    // nobody fits.
    for (;;) {
        const u32 r = random_pick::pick(rdram, ctx, related_range, partner_at);
        u32 field = 0;
        for (u32 f = 0; f < 3 && field == 0; f++) {
            if (r < related_limits[f]) {
                field = related_fields[f];
            }
        }
        if (field == 0) {
            return open_pick(rdram, ctx, s);
        }
        // The relation is looked up from the other slot's character, not from the one being given
        // a partner.
        const u32 p = related_id(rdram, ctx, o, field);
        if (fits(rdram, ctx, p, s)) {
            return p;
        }
    }
}

} // namespace

// Slots from entries 0..3 and the list from the entries or topped up at random.
void func_80144F58(u8* rdram, guest_context* ctx) {
    const s32 length = read_s16(rdram, selection::second_count);
    const u32 m = read_u16(rdram, selection::mode);
    if (length == 4) {
        for (u32 i = 0; i < words::slot_count; i++) {
            slot_from_entry(rdram, i, i);
            set_list(rdram, i, entry_id(rdram, i), entry_colour(rdram, i));
        }
        return;
    }
    // The list holds 40 characters; a longer count stops there.
    const u32 bounded = static_cast<u32>(std::clamp<s32>(length, 0, static_cast<s32>(list::count)));
    // Here the whole list comes from the selection and nothing is drawn. A length of 0 or less
    // copies no list entries, but the slots are still filled.
    if ((m & selection::copy_entries) != 0) {
        for (u32 i = 0; i < bounded; i++) {
            set_list(rdram, i, entry_id(rdram, i), entry_colour(rdram, i));
        }
        for (u32 i = 0; i < words::slot_count; i++) {
            slot_from_entry(rdram, i, i, 3);
        }
        return;
    }
    for (u32 i = 0; i < words::slot_count; i++) {
        set_list(rdram, i, entry_id(rdram, i), entry_colour(rdram, i));
        slot_from_entry(rdram, i, i);
    }
    // The selected entries must be in the list by now, since the fill compares its candidates with
    // them. A length of 10 draws for entries 4 to 9, and a length of 50 is held to 40 and draws
    // for 4 to 39.
    if (length >= 5) {
        random_fill(rdram, ctx, first_random_entry, bounded);
    }
}

// One byte per listed character (and one halfword per slot) from the code table.
void func_801465C8(u8* rdram, guest_context* ctx) {
    const bool kind_1 = (read_u16(rdram, selection::mode) & selection::kind_mask) == 1;
    for (u32 i = 0; i < list::count; i++) {
        // In kind 1 the code depends on the character, so the list must be complete before this
        // runs. In other kinds every entry shares the code in option_0.
        const u32 k = kind_1 ? code_of(rdram, ctx, i) : read_u8(rdram, match::option_0);
        const u8 value = read_u8(rdram, match::code_values + k);
        write_u8(rdram, list::entry_bytes + i, value);
        if (i < words::slot_count) {
            write_u16(rdram, words::slot_halfwords + 2 * i, value);
        }
    }
}

// Partners of the two single entries in entries 2 and 3, from the characters'
// records or, with the rule, drawn.
void func_80147228(u8* rdram, guest_context* ctx) {
    // Id 0 marks a missing partner for the rest of this function: the drawing step, the comparison
    // in fits and the record step all test it.
    set_list(rdram, 2, 0, 0);
    set_list(rdram, 3, 0, 0);
    for (u32 s = 0; s < 2; s++) {
        const u32 p = related_id(rdram, ctx, s, partner_field);
        if (selectable(rdram, ctx, p)) {
            set_partner(rdram, s, p);
        }
    }
    // Both partners from the records are settled before any draw, so a draw for slot 0 already
    // avoids the partner that slot 1 has.
    if ((read_u32(rdram, words::rule_flags) & partner_rule) != 0) {
        for (u32 s = 0; s < 2; s++) {
            if (read_u16(rdram, list::id_at(2 + s)) != 0) {
                continue;
            }
            const u32 p = drawn_partner(rdram, ctx, s);
            if (p != 0) {
                set_partner(rdram, s, p);
            }
        }
    }
    // Records come last, when id and colour are final. An entry without a partner keeps id 0 and
    // gets no record here.
    for (u32 s = 0; s < 2; s++) {
        if (read_u16(rdram, list::id_at(2 + s)) != 0) {
            prepare_record(rdram, ctx, 2 + s);
        }
    }
}

// Rebuilds the match character list and its records, then the per-entry bytes.
void func_80147838(u8* rdram, guest_context* ctx) {
    // Covers the whole record area, one record for each list entry, and so has to come before the
    // first prepare_record.
    call(rdram, ctx, func_80031770, {list::records, list::record_size * list::count});
    const u32 m = read_u16(rdram, selection::mode);
    u32 first_empty = 4;
    if ((m & selection::sub_many) != 0) {
        // At most the list's 40 entries.
        const s32 count = std::clamp<s32>(read_s32(rdram, words::argument), 0, static_cast<s32>(list::count));
        // The ids and colours are taken as they already stand in the list; only the records are
        // made anew. With an argument of 12, entries 0 to 11 get records and 12 to 39 are emptied
        // below.
        for (u32 i = 0; i < static_cast<u32>(count); i++) {
            prepare_record(rdram, ctx, i);
        }
        first_empty = static_cast<u32>(count);
    } else if ((m & selection::sub_single) != 0) {
        for (u32 k = 0; k < 2; k++) {
            set_list(rdram, k, read_u32(rdram, words::slot(words::slot_ids, k)),
                     read_u32(rdram, words::slot(words::slot_colours, k)));
            prepare_record(rdram, ctx, k);
        }
        // Handles entries 2 and 3 from the slot words of the two singles; first_empty stays 4, so
        // the clearing below leaves its results alone.
        call(rdram, ctx, func_80147228);
    } else {
        for (u32 k = 0; k < words::slot_count; k++) {
            const s32 id = read_s32(rdram, words::slot(words::slot_ids, k));
            // The slot word is read as signed, so both 0 and negative ids count as an empty slot.
            if (id > 0) {
                set_list(rdram, k, static_cast<u32>(id), read_u32(rdram, words::slot(words::slot_colours, k)));
                prepare_record(rdram, ctx, k);
            } else {
                set_list(rdram, k, list::empty_id, list::empty_colour);
            }
        }
    }
    for (u32 i = first_empty; i < list::count; i++) {
        set_list(rdram, i, list::empty_id, list::empty_colour);
    }
    // Must follow the clearing, because it reads the ids of the whole list in kind 1.
    call(rdram, ctx, func_801465C8);
}
