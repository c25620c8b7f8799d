// The marks of a week's card: which places are the user's characters and
// which are title holders, and the line-ups of the many-entrant and the
// eight-entrant matches.
#include "season_rules.hpp"

#include "game/menu/match_character_list.hpp"
#include "game/menu/season/season_work_area.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <array>
#include <utility>

using namespace guest;
using namespace game::menu_season_rules;
namespace list = game::match_character_list;
namespace words = game::overlay_b_setup_words;

namespace {

// Assumed: the break trap of a pick names the entry of its routine.
constexpr u32 many_at = 0x8014ED34u;
// Passed to pick along with the range, so each routine's draws carry their own address.
constexpr u32 eight_at = 0x8014F1B8u;

constexpr u32 many_entrants = 30;
// Equals the number of optional roster places, 39 to 48. The array q in func_8014ED34 has this
// size, so it must grow if the roster does.
constexpr u32 optional_count = 10;
constexpr u32 optional_swaps = 5;
// Swaps touch the first five entries of q only. With more than five filled places, the ones past
// the fifth are never drawn.
constexpr u32 optional_swap_range = 5;
constexpr u32 eight_entrants = 8;
constexpr u32 eight_fixed_first = 6; // roster places 6..11
constexpr u32 eight_fixed = 6;
// One draw covers two separate roster ranges, since places 6 to 11 between them are already fixed
// entrants.
constexpr u32 eight_candidates = 16; // roster places 0..5, then 12..21
constexpr u32 eight_percentage_needed = 70;
constexpr u32 season_results = 5;
constexpr u8 outside_line_up = 0x50;
// Lies outside the entrant indices 0 to 29, so it cannot be mistaken for a position in the
// line-up.
constexpr u32 none = 0xFFFFFFFFu;

// Assumed bound: draws of an optional place before a scan of places 39..48.
constexpr u32 optional_draws = 64;

// Roster places of the many-entrant line-up in order; -1 and -2 stand for
// the first and the second drawn optional place.
constexpr std::array<s32, many_entrants> many_places = {27, 26, 25, 24, 23, 22, -1, 21, 20, 19, 18, 17, 16, 15, 14,
                                                        13, 12, -2, 11, 10, 9,  8,  7,  6,  5,  4,  3,  2,  1,  0};

GUEST_INLINE u32 roster_id(u8* rdram, guest_context* ctx, u32 k) {
    return id_of(rdram, ctx, roster(rdram, k)) & 0xFFFFu;
}

GUEST_INLINE u32 id_a(const u8* rdram) {
    return read_u16(rdram, game::season_work_area::at);
}

GUEST_INLINE u8 colour_a(const u8* rdram) {
    return read_u8(rdram, work::colour_a);
}

// With scale false, the controller and scale words stay untouched and the controller argument is
// ignored. That is the user's case; func_80150184 fills in the controller word afterwards.
GUEST_INLINE void set_slot(u8* rdram, u32 o, u32 id, u32 colour, u32 controller, bool scale) {
    write_u32(rdram, words::slot(words::slot_ids, o), id);
    write_u32(rdram, words::slot(words::slot_colours, o), colour);
    if (scale) {
        write_u32(rdram, words::slot(words::slot_controllers, o), controller);
        write_u32(rdram, words::slot(words::slot_scales, o), static_cast<u32>(words::scale_class));
    }
}

} // namespace

// Lines up the 30 entrants of the many-entrant match at a0; with a1
// nonzero records whether the user takes part.
void func_8014ED34(u8* rdram, guest_context* ctx) {
    const u32 rec = reg_u32(ctx, a0);
    const u32 setting_up = reg_u32(ctx, a1);

    std::array<u32, optional_count> q{};
    u32 filled = 0;
    for (u32 k = work::fixed_places; k < work::roster_size; k++) {
        // Filled optional places are packed to the front of q in roster order, so filled is both
        // the count and the end of the later search.
        const u32 x = roster(rdram, k);
        if (x != 0) {
            q[filled++] = x;
        }
    }
    for (u32 n = 0; n < optional_swaps; n++) {
        const u32 i = pick(rdram, ctx, optional_swap_range, many_at);
        const u32 j = pick(rdram, ctx, optional_swap_range, many_at);
        std::swap(q[i], q[j]);
    }
    // Places past the filled ones count as empty and are not searched.
    u32 drawn[2] = {0, 0};
    u32 found = 0;
    // A swap can move an empty entry forward, so zeros are skipped. With three filled places A, B,
    // C and one swap of entries 1 and 4, q is A, 0, C, 0, B and the search takes A and C.
    for (u32 i = 0; i < filled && found < 2; i++) {
        if (q[i] != 0) {
            drawn[found++] = q[i];
        }
    }

    std::array<u32, many_entrants> ids{};
    u32 user = none;
    for (u32 n = 0; n < many_entrants; n++) {
        const s32 k = many_places[n];
        // A negative k selects a drawn place through -k - 1: -1 reads drawn[0] and -2 reads
        // drawn[1].
        ids[n] = k >= 0 ? roster_id(rdram, ctx, static_cast<u32>(k)) : id_of(rdram, ctx, drawn[-k - 1]) & 0xFFFFu;
        // Keeps the first position that holds the user's id and ignores any later one.
        if (user == none && ids[n] == id_a(rdram)) {
            user = n;
        }
    }

    // o is the output position and runs apart from n. A participating user goes to position 0 and
    // the entrants before the user's old position move back by one: for a user found at n = 3,
    // entrants 0 to 2 land at 1 to 3 and entrant 4 stays at 4.
    u32 o = 0;
    if (user != none) {
        write_u16(rdram, list::id_at(0), static_cast<u16>(id_a(rdram)));
        write_u8(rdram, list::colour_at(0), colour_a(rdram));
        write_u16(rdram, place_at(rec, 0), static_cast<u16>(id_a(rdram)));
        write_u8(rdram, rec + season::record_controls, static_cast<u8>(colour_a(rdram) | season::control_a));
        set_slot(rdram, 0, id_a(rdram), colour_a(rdram), 0, false);
        o = 1;
    }
    for (u32 n = 0; n < many_entrants; n++) {
        if (n == user) {
            continue;
        }
        write_u16(rdram, list::id_at(o), static_cast<u16>(ids[n]));
        write_u8(rdram, list::colour_at(o), 0);
        // The character list takes all 30 entrants, but the record and the hand-over words have
        // room only for the first few places.
        if (o < season::places) {
            write_u16(rdram, place_at(rec, o), static_cast<u16>(ids[n]));
            write_u8(rdram, rec + season::record_controls + o, 0);
            set_slot(rdram, o, ids[n], 0, 0, true);
        }
        o++;
    }

    // When only marking, a user who is not in the line-up is still noted in place 1, with control
    // 0x50 plus the colour: colour 2 gives 0x52. The character list is not changed. Place 0 keeps
    // control 0, which is how func_80150FF8 sees that the user is not taking part.
    if (setting_up == 0) {
        if (user == none) {
            write_u16(rdram, place_at(rec, 1), static_cast<u16>(id_a(rdram)));
            write_u8(rdram, rec + season::record_controls + 1, static_cast<u8>(colour_a(rdram) | outside_line_up));
        }
        return;
    }
    write_u8(rdram, work::state_late, user != none ? 2 : 1);
}

// Chooses the eight entrants of the eight-entrant match at a0; with a1
// nonzero records whether the user takes part and fills the selection.
void func_8014F1B8(u8* rdram, guest_context* ctx) {
    const u32 rec = reg_u32(ctx, a0);
    const u32 setting_up = reg_u32(ctx, a1);

    std::array<u32, eight_entrants> e{};
    for (u32 i = 0; i < eight_fixed; i++) {
        e[i] = roster_id(rdram, ctx, eight_fixed_first + i);
    }
    const u32 c = pick(rdram, ctx, eight_candidates, eight_at);
    // Maps the draw around the fixed block: 0 to 5 stay as they are, while 6 becomes 12 and 15
    // becomes 21, so none of the places 6 to 11 is entered twice.
    e[eight_fixed] = roster_id(rdram, ctx, c < eight_fixed ? c : c + eight_fixed);

    bool user = false;
    for (u32 i = 0; i <= eight_fixed; i++) {
        user = user || e[i] == id_a(rdram);
    }
    // The limit is inclusive: 70 brings the user in, 69 does not.
    const bool user_wins =
        read_u8(rdram, work::result(season_results) + work::result_percentage) >= eight_percentage_needed;
    // Place 0 holds what a marking call left there, the user's id or id_b. If place 1 has the
    // user's id, equality repeats the decision to include the user when the match is set up. It
    // must be read before the marking branch below rewrites place 0.
    const bool same_places = read_u16(rdram, place_at(rec, 0)) == read_u16(rdram, place_at(rec, 1));
    // The last seat goes to the user only if the first seven do not already include them, so the
    // user is not entered twice by this step.
    if (!user && (user_wins || same_places)) {
        e[eight_entrants - 1] = id_a(rdram);
        user = true;
    } else {
        u32 id = 0;
        // A draw that hits an empty place gives id 0 and is repeated, up to 64 times. The scan
        // that follows then takes the first optional place with a nonzero id, which keeps the loop
        // bounded. The id stays 0 only if the scan finds nothing either.
        for (u32 draw = 0; draw < optional_draws && id == 0; draw++) {
            id = roster_id(rdram, ctx, work::fixed_places + pick(rdram, ctx, optional_count, eight_at));
        }
        for (u32 k = work::fixed_places; k < work::roster_size && id == 0; k++) {
            id = roster_id(rdram, ctx, k);
        }
        e[eight_entrants - 1] = id;
    }

    if (setting_up == 0) {
        // Marking writes just the id of place 0 and the control of place 1, then returns before
        // the shuffle and the selection calls. The holder bit is added when the user is not among
        // the eight.
        write_u16(rdram, place_at(rec, 0), static_cast<u16>(user ? id_a(rdram) : read_u16(rdram, work::id_b)));
        write_u8(rdram, rec + season::record_controls + 1,
                 static_cast<u8>(colour_a(rdram) | season::control_a | (user ? 0 : season::control_holder)));
        return;
    }
    write_u8(rdram, work::state_mid, user ? 2 : 1);
    // Eight swaps of drawn positions mix the seats. i and j may be equal, which changes nothing.
    for (u32 n = 0; n < eight_entrants; n++) {
        const u32 i = pick(rdram, ctx, eight_entrants, eight_at);
        const u32 j = pick(rdram, ctx, eight_entrants, eight_at);
        std::swap(e[i], e[j]);
    }
    for (u32 i = 0; i < eight_entrants; i++) {
        // The user is recognised by id, since the shuffle may have moved them to another seat. The
        // other entrants get control 0.
        const u32 control = e[i] == id_a(rdram) ? (colour_a(rdram) | season::control_a) : 0u;
        call(rdram, ctx, func_80120670, {i, 0, e[i], control, 0, 0});
    }
}

// Marks the places of the week's ten matches from the event row entries
// from a0 on; the two special kinds get their line-ups.
void func_8014F6A0(u8* rdram, guest_context* ctx) {
    // Runs on records whose kinds come from func_8014FF40 and whose places come from
    // func_8014F890. The row base a0 must be the one used for those.
    const u32 n = reg_u32(ctx, a0);
    const u32 a = id_a(rdram);
    const u32 b = read_u16(rdram, work::id_b);
    const u32 c = read_u16(rdram, work::id_c);
    for (u32 r = 0; r < season::week_matches; r++) {
        const u32 rec = record_at(static_cast<s32>(r));
        const s32 e = read_s16(rdram, season::event_rows + 2 * (n + r));
        if (e < 0) {
            continue;
        }
        const u32 kind_byte = read_u8(rdram, rec + season::record_kind);
        const u32 kind = kind_byte & season::kind_mask;
        // The special kinds are called with a1 = 0, so their line-up routines only mark the
        // record. They write their own controls, so the per-place loop is skipped.
        if (kind == season::kind_many) {
            call(rdram, ctx, func_8014ED34, {rec, 0});
            continue;
        }
        if (kind == season::kind_eight) {
            call(rdram, ctx, func_8014F1B8, {rec, 0});
            continue;
        }
        const u32 t = srl(kind_byte, season::title_shift) & season::title_mask;
        for (u32 p = 0; p < season::places; p++) {
            const u32 id = read_u16(rdram, place_at(rec, p));
            u32 m = 0;
            // The user's id is tested first, so it wins if both ids are equal.
            if (id == a) {
                m = season::control_a | read_u8(rdram, work::colour_a);
            } else if (id == b) {
                m = season::control_b | read_u8(rdram, work::colour_b);
            }
            // The mask comes before the two marks below are added, so it cannot strip them from a
            // match that is not a pair match.
            if (kind != season::kind_pair) {
                m &= season::control_single_mask;
            }
            if ((static_cast<u32>(e) & season::kind_flag_c) != 0 && id == c) {
                m |= season::control_c;
            }
            if (t != 0) {
                // Holders are stored as indices, so the id is converted before comparing. Title
                // numbers start at 1 because 0 means no title: t = 3 reads the third holder byte.
                // Title 2 has a second holder, and a match with either one sets the mark.
                const u32 x = index_of(rdram, ctx, id);
                if (x == read_u8(rdram, work::holders + t - 1) ||
                    (t == 2 && x == read_u8(rdram, work::pair_holder_second))) {
                    m |= season::control_holder;
                }
            }
            write_u8(rdram, rec + season::record_controls + p, static_cast<u8>(m));
        }
    }
}
