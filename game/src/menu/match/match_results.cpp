// Matches the menu decides itself: a drawn winner, finish and time left where
// the match overlay leaves a played match's, the elimination run of the
// many-entrant sub-kind and the result class the season and card records keep.
#include "game/menu/match/random_pick.hpp"

#include "game/functions.hpp"
#include "game/menu/elimination_record.hpp"
#include "game/menu/match/match_results.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/selection.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <array>

using namespace guest;
namespace results = game::menu_results;
namespace record = game::elimination_record;
namespace selection = game::menu_selection_state;
namespace words = game::overlay_b_setup_words;
using game::menu_random::pick;

namespace {

constexpr u32 decide_at = 0x80149014u;
constexpr u32 run_at = 0x8014861Cu;

// In these sub-kinds the result is one of the four lowest bits, naming a ring position, so neither
// the two-sided draw nor the side bits apply.
constexpr u32 many_sides = selection::sub_many | selection::sub_80;
constexpr u32 winner_draws = 7;
constexpr u32 finish_kinds = 5;
constexpr u32 partner_field = 34;

// Rule bits of the finish kinds.
constexpr u32 rule_time = 0x4000;
constexpr u32 rule_20 = 0x20;
constexpr u32 rule_style = 0x400;
constexpr u32 rule_10 = 0x10;
// Either bit is enough for this finish: derive_rules sets 0x1 from rule 6 and 0x1000 as part of
// 0x1800 from rule 8.
constexpr u32 rule_1001 = 0x1001;
constexpr u32 rule_partners = 0x200;

// The ring positions of the first elimination start here; any of 0..3 will do.
constexpr u32 first_eliminated = 0;  // assumed
constexpr u32 first_eliminating = 0; // assumed

// Code 0 also lands on 3600. finish_of never ends a match on time with that code, so there the
// value serves as the upper bound of the drawn time.
GUEST_INLINE u32 match_seconds(s8 code) {
    switch (code) {
    case 1: return 300;
    case 2: return 600;
    case 6: return 1800;
    default: return 3600;
    }
}

// Sorts seven draws into a, b and c and lets the largest count decide. With m = 11 the shares are
// 4, 4 and 3. With m = 8 nothing reaches c, so a and b add up to seven, one is larger, and a draw
// cannot come out.
GUEST_INLINE u32 two_sided_winner(u8* rdram, guest_context* ctx, s8 code, u8 style) {
    const bool short_draw =
        (read_u32(rdram, words::match_option) & words::option_800) != 0 || (code == 0 && style == 0);
    const u32 m = short_draw ? 8 : 11;
    u32 a = 0;
    u32 b = 0;
    u32 c = 0;
    for (u32 k = 0; k < winner_draws; k++) {
        const u32 r = pick(rdram, ctx, m, decide_at);
        if (r < 4) {
            a++;
        } else if (r < 8) {
            b++;
        } else {
            c++;
        }
    }
    // Ties go to side a, then to side b, so a draw needs c above both: counts 3, 3, 1 are a win
    // for a, while 2, 2, 3 are a draw.
    if (a >= b && a >= c) {
        return results::side_a_wins;
    }
    if (b >= c) {
        return results::side_b_wins;
    }
    return results::draw;
}

// The first finish kind, in drawn order, whose rule holds.
GUEST_INLINE u32 finish_of(u8* rdram, guest_context* ctx, s8 code, u8 style) {
    // Swaps keep this a permutation, so no kind is tried twice. finish_kinds must match both this
    // list and the switch below, where default is kind 4.
    std::array<u32, finish_kinds> order{0, 1, 2, 3, 4};
    for (u32 k = 0; k < finish_kinds; k++) {
        const u32 i = pick(rdram, ctx, finish_kinds, decide_at);
        const u32 j = pick(rdram, ctx, finish_kinds, decide_at);
        std::swap(order[i], order[j]);
    }
    const u32 rules = read_u32(rdram, words::rule_flags);
    for (const u32 kind : order) {
        switch (kind) {
        case 0:
            if (code != 0 && (rules & rule_time) != 0) {
                return results::finish_time;
            }
            break;
        case 1:
            if ((rules & rule_20) != 0) {
                return results::finish_rule_20;
            }
            break;
        case 2:
            if (style != 0 || (rules & rule_style) != 0) {
                return results::finish_style;
            }
            break;
        case 3:
            if ((rules & rule_10) != 0) {
                return results::finish_rule_10;
            }
            break;
        default:
            if ((rules & rule_1001) != 0) {
                return results::finish_rule_1001;
            }
            break;
        }
    }
    // No rule allows a decision. func_80149014 then turns the drawn win into a draw.
    return 0;
}

GUEST_INLINE s32 slot_id(const u8* rdram, u32 k) {
    return read_s32(rdram, words::slot(words::slot_ids, k));
}

// The counters are single bytes, so 255 wraps to 0 without carrying into the next counter.
GUEST_INLINE void count_up(u8* rdram, u32 address) {
    write_u8(rdram, address, static_cast<u8>(read_u8(rdram, address) + 1));
}

} // namespace

// The elimination run of the many-entrant sub-kind: n - 1 eliminations among
// the entrants on the four ring positions; the survivor's position wins.
void func_8014861C(u8* rdram, guest_context* ctx) {
    const s32 n = read_s32(rdram, words::argument);
    std::array<s32, record::count> entrant{};
    std::array<u32, record::count> side{};
    for (u32 p = 0; p < record::count; p++) {
        entrant[p] = read_s32(rdram, results::start_entrants + 4 * p);
        side[p] = read_s32(rdram, results::start_sides + 4 * p) != 0 ? 1 : 0;
        // A position whose controller word is 0 starts on side 1, whatever start_sides holds.
        if (read_s32(rdram, words::slot(words::slot_controllers, p)) == 0) {
            side[p] = 1;
        }
    }
    zero_words(rdram, record::table, record::size * record::count);
    // Entrants are numbered 0 to n - 1; a number from n up marks a position with nobody left to
    // enter. The capture is by reference, so the test follows each replacement made in the loop.
    const auto real = [&](u32 p) { return entrant[p] < n; };
    u32 eliminated = first_eliminated;
    u32 eliminating = first_eliminating;
    // next is the number that takes the freed position. With n = 6 it runs from 4 to 8, five
    // eliminations: 4 and 5 are real entrants, 6 to 8 are not.
    for (s32 next = 4; next < n + 3; next++) {
        // No real entrant left to eliminate: the run is over.
        if (!real(0) && !real(1) && !real(2) && !real(3)) {
            break;
        }
        // Only a real entrant can go out. The check above is what guarantees that this loop can
        // end.
        do {
            eliminated = (eliminated + pick(rdram, ctx, 4, run_at)) & 3u;
        } while (!real(eliminated));
        // The eliminating position need not hold a real entrant; it only has to differ from the
        // eliminated one.
        do {
            eliminating = (eliminating + pick(rdram, ctx, 4, run_at)) & 3u;
        } while (eliminating == eliminated);

        const u32 q = record::at(eliminating);
        count_up(rdram, q + (side[eliminating] == 0 ? record::victims_side_0 : record::victims_side_1) + eliminated);
        if (side[eliminating] == 0) {
            write_u8(rdram, q + record::on_side_0, 1);
            count_up(rdram, q + record::made_side_0);
            // Real entrants spread their eliminations over four buckets and the others use one
            // counter, so the made count equals the buckets plus that counter.
            if (real(eliminating)) {
                count_up(rdram, q + record::buckets_side_0 + pick(rdram, ctx, 4, run_at));
            } else {
                count_up(rdram, q + record::stand_in_side_0);
            }
        } else {
            write_u8(rdram, q + record::on_side_1, 1);
            count_up(rdram, q + record::made_side_1);
            if (real(eliminating)) {
                count_up(rdram, q + record::buckets_side_1 + pick(rdram, ctx, 4, run_at));
            } else {
                count_up(rdram, q + record::stand_in_side_1);
            }
        }
        const u32 p = record::at(eliminated);
        if (side[eliminated] == 0) {
            write_u8(rdram, p + record::on_side_0, 1);
            count_up(rdram, p + record::suffered_side_0);
        } else {
            write_u8(rdram, p + record::on_side_1, 1);
            count_up(rdram, p + record::suffered_side_1);
        }
        // The side may change only after both records are counted, because they belong to the side
        // held during the elimination. The new side then goes to the replacement.
        if (pick(rdram, ctx, 4, run_at) == 0) {
            side[eliminated] ^= 1u;
        }
        entrant[eliminated] = next;
    }
    s32 sum = 0;
    const bool counted = read_u8(rdram, game::menu_selection::category_sizes) != 0;
    for (u32 p = 0; p < record::count; p++) {
        sum += read_u8(rdram, game::menu_selection::category_sizes + p);
        // With category sizes 3, 2, 4, 1 the last entrants are 2, 4, 8 and 9. Without sizes the
        // last four numbers are used: 6 to 9 for n = 10.
        const s32 last = counted ? sum - 1 : n - 4 + static_cast<s32>(p);
        write_u32(rdram, record::at(p) + record::last_entrant, static_cast<u32>(last));
    }
    for (u32 p = 0; p < record::count; p++) {
        // If no position is real, the word keeps the result func_80149014 stored before the run.
        if (real(p)) {
            write_u32(rdram, words::result_word, 1u << p);
        }
    }
}

// The result class 0..5 of the last match's result bits.
void func_80148F70(u8* rdram, guest_context* ctx) {
    const u32 w = read_u32(rdram, words::result_word);
    const u32 m = read_u16(rdram, selection::mode);
    u32 c = 0;
    if (w == 0) {
        c = 0;
    } else if ((m & many_sides) != 0) {
        // Bits are tested from the lowest up, so 4 gives class 3. Class 5 is left for a nonzero
        // word with none of the four position bits.
        c = (w & 1u) != 0 ? 1 : (w & 2u) != 0 ? 2 : (w & 4u) != 0 ? 3 : (w & 8u) != 0 ? 4 : 5;
    } else if ((m & selection::sub_single) != 0) {
        c = (w & 1u) != 0 ? 1 : (w & 2u) != 0 ? 2 : 3;
    } else {
        c = (w & 0x200u) != 0 ? 1 : (w & 0x100u) != 0 ? 2 : 3;
    }
    set_reg(ctx, v0, c);
}

// Decides the last match: winner, finish and time into the result bits and
// finish record 0; the many-entrant sub-kind then runs its eliminations.
void func_80149014(u8* rdram, guest_context* ctx) {
    write_u32(rdram, words::result_word, 0);
    const u32 m = read_u16(rdram, selection::mode);
    const s8 code = read_s8(rdram, words::rule_value);
    const u8 style = read_u8(rdram, words::match_style);
    u32 result = 0;
    if ((m & many_sides) == 0) {
        result = two_sided_winner(rdram, ctx, code, style);
    } else {
        result = 1u << pick(rdram, ctx, 4, decide_at);
        // This sub-kind fills slots 0 to 2 only, so the fourth position's draw is given to
        // position 0.
        if ((m & selection::sub_80) != 0 && result == 8) {
            result = 1;
        }
    }
    if (result == results::draw) {
        if ((read_u32(rdram, words::match_option) & words::option_variant_400) != 0) {
            result = results::full_time_draw;
        } else if (pick(rdram, ctx, 8, decide_at) < 4) {
            result |= code != 0 ? results::time_out : style != 0 ? results::style_out : 0;
        } else {
            result |= style != 0 ? results::style_out : code != 0 ? results::time_out : 0;
        }
    } else {
        const u32 finish = finish_of(rdram, ctx, code, style);
        // A win needs a finish. Without one the winner is dropped, also in the sub-kinds with four
        // positions.
        result = finish != 0 ? result | finish : results::draw;
    }
    const u32 full = match_seconds(code);
    // Only a match ended by time lasts the full length. Otherwise code 1 gives pick(240) + 60, a
    // time from 60 to 299 seconds, and 299 is stored as 4 minutes 59.
    const u32 t =
        (result & (results::finish_time | results::time_out)) == 0 ? pick(rdram, ctx, full - 60, decide_at) + 60 : full;
    const u32 finish = game::menu_selection::setup_records;
    write_u16(rdram, finish + results::finish_minutes, static_cast<u16>(quot_u32(t, 60)));
    write_u16(rdram, finish + results::finish_seconds, static_cast<u16>(rem_u32(t, 60)));
    write_u16(rdram, finish + results::finish_mark, 0xFFFF);
    // The record takes the bits before the partner checks, so the partner bits appear in the
    // result word alone.
    write_u32(rdram, finish + results::finish_bits, result);
    write_u16(rdram, game::match_rules::result_count, 1);
    if ((read_u32(rdram, words::rule_flags) & rule_partners) != 0) {
        // Slot 2 is checked against slot 0 and slot 3 against slot 1. An id of 0 skips the check.
        const s32 c = slot_id(rdram, 2);
        if (c != 0 && c != static_cast<s32>(
                               call(rdram, ctx, func_80009C38, {static_cast<u32>(slot_id(rdram, 0)), partner_field}))) {
            result |= results::partner_c_differs;
        }
        const s32 d = slot_id(rdram, 3);
        if (d != 0 && d != static_cast<s32>(
                               call(rdram, ctx, func_80009C38, {static_cast<u32>(slot_id(rdram, 1)), partner_field}))) {
            result |= results::partner_d_differs;
        }
    }
    // Must precede the elimination run, which replaces the whole word with the survivor's bit; the
    // finish bits then remain only in the finish record.
    write_u32(rdram, words::result_word, result);
    if ((m & selection::sub_many) != 0) {
        call(rdram, ctx, func_8014861C);
    }
}
