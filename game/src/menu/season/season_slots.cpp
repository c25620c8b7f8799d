// The season slot screen's set-up and the start of a new season in the
// current slot: defaults for an empty slot, then the roster and pairs
// rebuilt around the user's character and partner.
#include "season_rules.hpp"

#include "game/menu/actions.hpp"
#include "game/menu/character_group_table.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/menu/season/season_work_area.hpp"

#include <array>

using namespace guest;
using namespace game::menu_season_rules;
namespace selection = game::menu_selection_state;
namespace groups = game::character_group_table;

namespace {

// Added to the slot number, this is the code func_8015259C receives when a slot button is pressed,
// so a new season opens by the same path.
constexpr u32 open_slot_code = 0x6B00;
constexpr u32 rebuilt_places = 37; // places before the partner and the user
constexpr u32 partner_place = 37;
constexpr u32 user_place = 38;
constexpr u32 checked_pairs = 17; // pairs rebuilt one by one; pair 17 is the user's
constexpr u32 user_pair = 17;
constexpr u32 none = 0xFFFFFFFFu;

GUEST_INLINE void zero(u8* rdram, guest_context* ctx, u32 at, u32 size) {
    call(rdram, ctx, func_80031770, {at, size});
}

// A character without a group, where func_80009FF0 gives 0, is not locked. Otherwise group p is
// tested at bit p - 1 of the unlock mask: group 3 looks at the value 4, and a clear bit means
// locked.
GUEST_INLINE bool locked(u8* rdram, guest_context* ctx, u32 x) {
    const u32 p = call(rdram, ctx, func_80009FF0, {id_of(rdram, ctx, x)});
    return p > 0 && (read_u32(rdram, groups::unlock_mask) & sll(1, p - 1)) == 0;
}

// Fills the roster, the pairs and the title holders from the default tables. It is used for an
// empty slot; a slot that already had a season goes into the next one with its stored lists.
GUEST_INLINE void take_defaults(u8* rdram) {
    for (u32 k = 0; k < work::roster_size; k++) {
        write_u8(rdram, work::roster_place(k),
                 read_u8(rdram, game::menu_match::kind_1_records + season::default_row_size * k + season::row_index));
    }
    for (u32 p = 0; p < work::pair_count; p++) {
        const u32 row = season::default_pairs + season::default_row_size * p;
        write_u8(rdram, work::pair_byte(2 * p), read_u8(rdram, row));
        write_u8(rdram, work::pair_byte(2 * p + 1), read_u8(rdram, row + 1));
    }
    for (u32 k = 0; k < work::holder_count; k++) {
        write_u8(rdram, work::holders + k, read_u8(rdram, season::default_holders + season::default_holder_size * k));
    }
}

// Builds the new roster in a local list, because both loops still read the old one from guest
// memory; nothing is written back until the end.
GUEST_INLINE void rebuild_roster(u8* rdram, guest_context* ctx, u32 a, u32 b) {
    std::array<u8, work::roster_size> list{};
    u32 n = 0;
    // Copies the first 37 members other than the user and the partner, closing the gaps: if the
    // user was at place 4, the member of place 5 moves to 4. If neither was among the first 37,
    // nothing shifts and the members at places 37 and 38 are not copied.
    for (u32 k = 0; k < work::roster_size && n < rebuilt_places; k++) {
        const u32 x = roster(rdram, k);
        if (x != a && x != b) {
            list[n++] = static_cast<u8>(x);
        }
    }
    list[partner_place] = static_cast<u8>(b);
    list[user_place] = static_cast<u8>(a);
    for (u32 k = work::fixed_places; k < work::roster_size; k++) {
        const u32 x = roster(rdram, k);
        // Optional places do not close up; one that drops out becomes 0 where it stands. The id is
        // tested before the lock, so locked is not asked about an index without a character.
        const bool emptied = x == a || x == b || id_of(rdram, ctx, x) == 0 || locked(rdram, ctx, x);
        list[k] = emptied ? 0 : static_cast<u8>(x);
    }
    for (u32 k = 0; k < work::roster_size; k++) {
        write_u8(rdram, work::roster_place(k), list[k]);
    }
}

struct Pair {
    u32 first;
    u32 second;
};

GUEST_INLINE void rebuild_pairs(u8* rdram, u32 a, u32 b) {
    auto user = [&](u32 x) { return x == a || x == b; };
    // Reading past the last pair reads the result groups, zeroed before.
    u32 q = 0;
    // Reads the old pairs in order. Its position q runs ahead of j once a pair has been dropped,
    // so with one dropped, list place 16 receives old pair 17.
    auto next = [&]() {
        const Pair p{pair_byte(rdram, 2 * q), pair_byte(rdram, 2 * q + 1)};
        q++;
        return p;
    };
    std::array<Pair, work::pair_count> list{};
    u32 held = none;
    for (u32 j = 0; j < checked_pairs; j++) {
        const Pair p = next();
        const bool both = (p.first == a && p.second == b) || (p.first == b && p.second == a);
        // If the two already formed a pair, it is dropped here and the following one moves up,
        // since they get pair 17 in any case.
        if (both) {
            list[j] = next();
        } else if (user(p.first) || user(p.second)) {
            // The first pair that loses a member waits in held. When the second turns up, the two
            // members left over are joined: with (a, x) at 3 and (b, y) at 5, place 3 becomes (y,
            // x) and place 5 takes old pair 6.
            if (held == none) {
                list[j] = p;
                held = j;
            } else {
                const u32 other = user(p.first) ? p.second : p.first;
                Pair& h = list[held];
                (user(h.first) ? h.first : h.second) = other;
                held = none;
                list[j] = next();
            }
        } else {
            list[j] = p;
        }
    }
    const u32 spare = (a == season::spare_index_first || b == season::spare_index_first) ? season::spare_index_second
                                                                                         : season::spare_index_first;
    bool spare_first_used = false;
    // Still set when just one of the checked pairs lost a member; the spare then takes exactly the
    // place the user or partner had.
    if (held != none) {
        Pair& h = list[held];
        (user(h.first) ? h.first : h.second) = spare;
        spare_first_used = spare == season::spare_index_first;
    }
    list[user_pair] = Pair{a, b};
    u32 lone = spare_first_used ? season::spare_index_second : season::spare_index_first;
    auto stand_in = [&]() {
        const u32 x = lone;
        lone = lone == season::spare_index_first ? season::spare_index_second : season::spare_index_first;
        return x;
    };
    // These pairs are read by their own number and not through next, so earlier drops do not shift
    // them. A pair made of both chosen characters is replaced by the two spares.
    for (u32 p = user_pair + 1; p < work::pair_count; p++) {
        Pair old{pair_byte(rdram, 2 * p), pair_byte(rdram, 2 * p + 1)};
        if ((old.first == a && old.second == b) || (old.first == b && old.second == a)) {
            old = Pair{season::spare_index_first, season::spare_index_second};
        } else if (user(old.first)) {
            old.first = stand_in();
        } else if (user(old.second)) {
            old.second = stand_in();
        }
        list[p] = old;
    }
    for (u32 p = 0; p < work::pair_count; p++) {
        write_u8(rdram, work::pair_byte(2 * p), static_cast<u8>(list[p].first));
        write_u8(rdram, work::pair_byte(2 * p + 1), static_cast<u8>(list[p].second));
    }
}

} // namespace

// Sets up the slot screen: every slot's summary afresh, no records, the
// three slot buttons at home; v0 = 13.
void func_8014BE24(u8* rdram, guest_context* ctx) {
    write_u8(rdram, game::preset_setup_record::current, 0);
    write_u8(rdram, season::slot, 0);
    write_u16(rdram, season::screen_state, season::state_choosing);
    zero(rdram, ctx, work::at, work::size);
    for (u32 s = 0; s < season::slot_count; s++) {
        call(rdram, ctx, func_800F33B0, {s});
    }
    // Comes after the loop over the slots, so records left by those calls do not stay on the
    // screen.
    zero(rdram, ctx, game::preset_setup_record::table, season::records_size);
    call(rdram, ctx, func_80149EF4, {0xFFFFFFFFu});
    for (u32 j = 0; j < season::item_held_count; j++) {
        set_flags(rdram, slot_item(rdram, j), season::flag_held, 0);
    }
    call(rdram, ctx, func_80149CF4, {0xFFFFFFFFu, 0xFFFFFFFFu});
    write_u16(rdram, game::menu_actions::cancel_buttons, season::footer_closed_state);
    footer(rdram, season::footer_closed, season::footer_closed_state);
    write_u16(rdram, season::cursor, static_cast<u16>(season::item_buttons));
    set_reg(ctx, v0, season::panel);
}

// Starts a new season in the current slot with the two chosen characters;
// v0 = the slot screen's answer to opening the slot.
void func_8014BF54(u8* rdram, guest_context* ctx) {
    const u32 s = slot_number(rdram);
    call(rdram, ctx, func_800F33B0, {s});
    const u32 summary = open_summary(rdram);
    // Must be tested before the new index is stored in the summary below, because a zero here is
    // the mark of an empty slot.
    if (read_u8(rdram, summary + season::summary_index_a) == 0) {
        take_defaults(rdram);
    }
    write_u8(rdram, work::flags, 0);
    write_u8(rdram, work::state_mid, 0);
    write_u8(rdram, work::state_late, 0);
    write_u8(rdram, work::week, 0);
    write_u16(rdram, summary + season::summary_week, 0);
    // Has to happen before rebuild_pairs, whose reading can run on from the last pair into this
    // area and must find zeros there.
    zero(rdram, ctx, work::results, work::result_size * work::result_groups);
    zero(rdram, ctx, work::kept, work::kept_size);

    const u32 first = selection::entry(0);
    const u32 second = selection::entry(1);
    // The ids are stored before index_a and index_b are called, since those receive no id and have
    // to find it in guest memory.
    write_u16(rdram, game::season_work_area::at, read_u16(rdram, first + selection::entry_id));
    write_u8(rdram, work::colour_a, read_u8(rdram, first + selection::entry_colour));
    write_u8(rdram, summary + season::summary_colour_a, read_u8(rdram, first + selection::entry_colour));
    write_u16(rdram, work::id_b, read_u16(rdram, second + selection::entry_id));
    write_u8(rdram, work::colour_b, read_u8(rdram, second + selection::entry_colour));
    write_u8(rdram, summary + season::summary_colour_b, read_u8(rdram, second + selection::entry_colour));
    write_u16(rdram, work::id_c, 0);
    write_u16(rdram, work::id_d, 0);

    const u32 a = index_a(rdram, ctx);
    const u32 b = index_b(rdram, ctx);
    write_u8(rdram, summary + season::summary_index_a, static_cast<u8>(a));
    write_u8(rdram, summary + season::summary_index_b, static_cast<u8>(b));
    rebuild_roster(rdram, ctx, a, b);
    rebuild_pairs(rdram, a, b);

    // Tells open_slot to show the season as it now stands in memory; with another state it would
    // call func_800F33B0 over the lists just built.
    write_u16(rdram, season::screen_state, season::state_new);
    write_u16(rdram, summary + season::summary_week, 1);
    write_u8(rdram, work::week, 1);
    set_reg(ctx, v0, call(rdram, ctx, func_8015259C, {open_slot_code + s}));
}
