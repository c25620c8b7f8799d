// A match result: the record the menus read (time, the first loser's value,
// the result bits), the winners' and losers' marks, a loser's slot given to
// the next entrant or retired, the display code of the end wait and the
// statistics of the entrant rules.
#include "game/functions.hpp"
#include "game/menu/match_character_list.hpp"
#include "game/menu/drawers/record_drawers.hpp"
#include "game/menu/selection.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/clock_record.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include "zarn/guest.hpp"

#include "../overlay_terms.hpp"

using namespace guest;
using game::overlay_terms::any;
using game::overlay_terms::mode_options;
using game::overlay_terms::or_byte;
namespace actor = game::actor_record;
namespace clock = game::clock_record;
namespace rules = game::match_rules;

namespace {

constexpr u32 winner_slots = 2;
constexpr u32 loser_slots = 3;
// Marks an empty place in the winner and loser lists, which hold signed bytes.
constexpr s8 none = -1;

// match_options
constexpr u32 pair_rules = 0x200;
constexpr u32 two_actor_rules = 0x100;
constexpr u32 many_entrants = 0x400;
constexpr u32 computer_losers = 0x800;
constexpr u32 entrant_groups = 0x40000;
// result codes
constexpr u32 ends_match = 0x100000;
constexpr u32 no_loser_value = 0x200000;
constexpr u32 general_codes = 0xB000;
constexpr u32 side_a_won = 0x100;
constexpr u32 side_b_won = 0x200;
constexpr u32 first_marked = 0x800000;
constexpr u32 second_marked = 0x400000;
// extra_flags
constexpr u16 out = 0x0001;
constexpr u16 won = 0x0004;
// actor_flags
constexpr u8 computer = 0x04;
constexpr u8 takes_part = 0x08;
constexpr u8 side_marked = 0x10;
// aux_flags
constexpr u8 replaced = 0x01;
constexpr u8 last_entrant = 0x04;
constexpr u8 marked = 0x08;
// flag half D
constexpr u16 coded_winner = 0x0001;

// ActorMatchStats counters: the controller-driven actor's, then the computer's.
struct Counter {
    // Both fields are byte offsets into an actor's statistics record. count_for picks one of them
    // by the actor's computer flag.
    u32 by_pad;
    u32 by_computer;
};
constexpr Counter results_won = {22, 2};
constexpr Counter results_lost = {23, 3};
constexpr Counter beaten = {4, 8};
constexpr Counter beaten_while_out = {20, 21};
struct CodeCounter {
    u32 code;
    Counter counter;
};
// The order is a priority: func_801251AC stops at the first code it finds. A result with both
// 0x2000 and 0x10000 counts under 12 or 16 alone.
constexpr CodeCounter code_counters[] = {
    {0x2000, {12, 16}}, {0x1000, {13, 17}}, {0x8000, {14, 18}}, {0x10000, {15, 19}}};
constexpr u32 elimination = 0x10000;

GUEST_INLINE u32 index_of(s8 k) {
    return static_cast<u32>(static_cast<s32>(k));
}
// The sum is cut to a byte, so adding 1 to 255 stores 0.
GUEST_INLINE void add_byte(u8* rdram, u32 address, u32 n) {
    write_u8(rdram, address, static_cast<u8>(read_u8(rdram, address) + n));
}
// The computer flag is read at the moment of counting, so the statistics have to be taken before a
// result changes that flag.
GUEST_INLINE void count_for(u8* rdram, s8 k, const Counter& c, u32 n) {
    const bool by_computer = any(read_u8(rdram, actor::linked(k) + actor::actor_flags), computer);
    add_byte(rdram, rules::stats_of(index_of(k)) + (by_computer ? c.by_computer : c.by_pad), n);
}

// The slot of actor k left without an entrant.
void no_entrant(u8* rdram, u32 a) {
    write_u8(rdram, a + actor::setup_block_index, 0);
    write_u16(rdram, a + actor::character_id, 0);
}

// Puts entry e into slot k. The statistics record is labelled with the new entrant, but its
// counters are not cleared here and go on from where they stood.
void take_entrant(u8* rdram, u32 k, u32 a, u32 e) {
    write_u8(rdram, a + actor::setup_block_index, static_cast<u8>(e));
    write_u16(rdram, a + actor::character_id, read_u16(rdram, game::match_character_list::ids + 2 * e));
    write_u32(rdram, rules::stats_of(k) + rules::stats_entrant, e);
    or_byte(rdram, a + actor::aux_flags, replaced);
}

} // namespace

// Records a result: winners a0 (two entries), losers a1 (three), code a2;
// a3 non-zero adds it to the statistics.
void func_80124B60(u8* rdram, guest_context* ctx) {
    const u32 winners = reg_u32(ctx, a0);
    const u32 losers = reg_u32(ctx, a1);
    const u32 code = reg_u32(ctx, a2);
    const u8 with_statistics = reg_u8(ctx, a3);
    // The statistics come first because they need the actors as they were during play. Further
    // down the losers are marked out, may be turned into computer actors and may have their slot
    // handed to another entrant.
    if (with_statistics != 0) {
        call(rdram, ctx, func_801251AC, {winners, losers, code});
    }
    // The count is cleared here and raised again near the end, after the result word and the
    // display code have been written.
    write_u16(rdram, rules::result_count, 0);
    const u32 record = game::menu_selection::setup_records;
    write_u16(rdram, record + rules::result_minutes, read_u16(rdram, rules::match_clock + clock::minutes));
    write_u16(rdram, record + rules::result_seconds, read_u16(rdram, rules::match_clock + clock::seconds));
    const s8 first_loser = read_s8(rdram, losers);
    s16 loser_value = -1;
    // Without a loser, or when the code says there is no value, the record keeps -1, stored as
    // 0xFFFF.
    if (first_loser != none && !any(code, no_loser_value)) {
        loser_value =
            read_s16(rdram, game::menu_records::icon_files + rules::loser_value_stride * index_of(first_loser));
    }
    write_u16(rdram, record + rules::result_loser_value, static_cast<u16>(loser_value));
    const s8 first = read_s8(rdram, winners);
    write_u8(rdram, rules::first_winner, static_cast<u8>(first));
    u32 bits = code;
    const u32 opts = mode_options(rdram);
    // The side comes from the first winner's flag alone. A result lacking a winner or a loser gets
    // neither side bit.
    if (any(opts, pair_rules) && first != none && first_loser != none) {
        bits |= any(read_u8(rdram, actor::linked(first) + actor::actor_flags), side_marked) ? side_a_won : side_b_won;
    }
    // The won mark is taken from all actors before the winners are marked, so none keeps it from
    // an earlier result.
    for (u32 i = 0; i < actor::count; i++) {
        const u32 a = actor::at(i);
        write_u16(rdram, a + actor::extra_flags, static_cast<u16>(read_u16(rdram, a + actor::extra_flags) & ~won));
    }
    s32 winner_sum = 0;
    s32 winner_count = 0;
    for (u32 n = 0; n < winner_slots; n++) {
        const s8 k = read_s8(rdram, winners + n);
        // An empty place is skipped rather than ending the list, so a winner in the second place
        // still counts. func_801251AC differs: it stops at the first empty place.
        if (k == none) {
            continue;
        }
        const u32 a = actor::linked(k);
        bits |= read_u16(rdram, rules::win_masks + 2 * index_of(k));
        write_u16(rdram, a + actor::extra_flags, static_cast<u16>(read_u16(rdram, a + actor::extra_flags) | won));
        winner_sum += read_s16(rdram, a + actor::gauge);
        winner_count++;
    }
    s32 loser_sum = 0;
    s32 loser_count = 0;
    for (u32 n = 0; n < loser_slots; n++) {
        const s8 k = read_s8(rdram, losers + n);
        if (k == none) {
            continue;
        }
        const u32 a = actor::linked(k);
        bits |= read_u16(rdram, rules::loss_masks + 2 * index_of(k));
        // The out mark stays on the slot even if a new entrant takes it. The statistics of later
        // results use it to tell such slots apart.
        write_u16(rdram, a + actor::extra_flags, static_cast<u16>(read_u16(rdram, a + actor::extra_flags) | out));
        if (any(opts, many_entrants) && any(opts, computer_losers)) {
            or_byte(rdram, a + actor::actor_flags, computer);
        }
        // A return of 1 means another entrant now holds the slot, so it goes on taking part.
        // Otherwise the slot is retired by clearing takes_part.
        if ((call(rdram, ctx, func_80125900, {index_of(k)}) & 0xFF) == 1) {
            or_byte(rdram, a + actor::aux_flags, replaced);
        } else {
            write_u8(rdram, a + actor::actor_flags,
                     static_cast<u8>(read_u8(rdram, a + actor::actor_flags) & ~takes_part));
        }
        // Handing the slot on doesn't write the gauge, so this is still the beaten actor's value.
        loser_sum += read_s16(rdram, a + actor::gauge);
        loser_count++;
    }
    if (any(opts, two_actor_rules)) {
        if (any(read_u8(rdram, actor::at(0) + actor::aux_flags), marked)) {
            bits |= first_marked;
        }
        if (any(read_u8(rdram, actor::at(1) + actor::aux_flags), marked)) {
            bits |= second_marked;
        }
    }
    // The finished bits go to two places: the setup word, which func_80127388 and the label call
    // below read, and the menus' record.
    write_u32(rdram, game::overlay_b_setup_words::result_word, bits);
    write_u32(rdram, record + rules::result_word, bits);
    call(rdram, ctx, func_80127380);
    // The count is tested first because either list may be empty, and an average of nothing is
    // taken as 0. Winners with gauges 80 and 61 average 70 in whole numbers; against one loser
    // with 30 the difference is 40.
    const s32 winner_average = winner_count != 0 ? quot_s32(winner_sum, winner_count) : 0;
    const s32 loser_average = loser_count != 0 ? quot_s32(loser_sum, loser_count) : 0;
    s32 difference = winner_average - loser_average;
    // Winners who finished with less than the losers show 0, not a negative value.
    if (difference < 0) {
        difference = 0;
    }
    // The scaled difference is cut toward zero, then kept as a halfword that end_wait_step passes
    // on once during the end wait.
    const s32 shown = trunc_w(static_cast<double>(difference) * read_f64(rdram, rules::display_scale));
    write_u16(rdram, rules::end_display_code, static_cast<u16>(shown));
    if (any(code, ends_match)) {
        // The code is cleared for each result that ends the match, so an earlier winner's can't
        // remain. Results without ends_match leave it untouched. general_codes spans 0x8000,
        // 0x2000 and 0x1000, so an elimination alone gives no winner's code.
        write_u8(rdram, rules::decided_event_code, 0);
        // A result without a winner has no winner's code to give.
        if (any(code, general_codes) && first != none &&
            any(read_u16(rdram, actor::linked(first) + actor::action_entry_flags), coded_winner)) {
            write_u8(rdram, rules::decided_event_code, read_u8(rdram, rules::winner_codes + index_of(first)));
        }
    }
    write_u16(rdram, rules::result_count, static_cast<u16>(read_s16(rdram, rules::result_count) + 1));
    // The outcome label is picked from the bits just recorded.
    call(rdram, ctx, func_800EA1A0, {read_u32(rdram, game::overlay_b_setup_words::result_word)});
}

// Adds a result to the entrant rules' statistics: winners a0, losers a1, code a2.
void func_801251AC(u8* rdram, guest_context* ctx) {
    const u32 winners = reg_u32(ctx, a0);
    const u32 losers = reg_u32(ctx, a1);
    const u32 code = reg_u32(ctx, a2);
    if (!any(mode_options(rdram), many_entrants)) {
        return;
    }
    u32 n = 0;
    // Counts losers up to the first empty place, so the list must be filled from the front: {2,
    // -1, 3} counts as one loser.
    while (n < loser_slots && read_s8(rdram, losers + n) != none) {
        n++;
    }
    for (u32 w = 0; w < winner_slots; w++) {
        const s8 k = read_s8(rdram, winners + w);
        if (k == none) {
            break;
        }
        // func_80124B60 calls this before marking its own losers, so the mark seen here was there
        // before the present result. Such a slot gets no win and no per-loser counts, but still
        // gets the count for the code.
        const bool is_out = any(read_u16(rdram, actor::linked(k) + actor::extra_flags), out);
        if (!is_out) {
            count_for(rdram, k, results_won, 1);
        }
        for (const CodeCounter& c : code_counters) {
            if (any(code, c.code)) {
                // The code's counter grows by the number of losers, not by one: beating two at
                // once with 0x2000 adds 2.
                count_for(rdram, k, c.counter, n);
                if (c.code == elimination && is_out) {
                    count_for(rdram, k, beaten_while_out, n);
                }
                break;
            }
        }
        if (!is_out) {
            for (u32 y = 0; y < n; y++) {
                const s8 loser = read_s8(rdram, losers + y);
                // The loser's index is added to the offset, giving one byte per opponent: 4 to 7
                // for a pad, 8 to 11 for the computer. Loser 3 lands on 7 or 11; an index of 4
                // would reach the next group of counters.
                count_for(rdram, k, {beaten.by_pad + index_of(loser), beaten.by_computer + index_of(loser)}, 1);
            }
        }
    }
    for (u32 y = 0; y < n; y++) {
        count_for(rdram, read_s8(rdram, losers + y), results_lost, 1);
    }
}

// Gives actor a0's slot to the next entrant; v0 = 1 when one took it.
void func_80125900(u8* rdram, guest_context* ctx) {
    const u32 k = static_cast<u32>(static_cast<s32>(reg_s8(ctx, a0)));
    const u32 a = actor::at(k);
    const u32 opts = mode_options(rdram);
    if (any(opts, many_entrants)) {
        if (!any(opts, entrant_groups)) {
            // Without groups all slots draw from one shared queue. With next_entrant 5 and
            // entrant_count 8 the slot takes 5 and the next caller gets 6; once the two are equal
            // the queue is empty.
            const s16 e = read_s16(rdram, rules::next_entrant);
            if (e < read_s16(rdram, rules::entrant_count)) {
                const u32 ue = static_cast<u32>(static_cast<s32>(e));
                take_entrant(rdram, k, a, ue);
                write_u16(rdram, game::overlay_b_setup_words::slot_halfwords + 2 * k,
                          read_u8(rdram, game::match_character_list::entry_bytes + ue));
                write_u16(rdram, rules::next_entrant, static_cast<u16>(e + 1));
                set_reg(ctx, v0, 1);
                return;
            }
        } else {
            // With groups each slot walks its own range, and entrant_last is one past its end.
            // From index 2 with a last of 5, the slot takes 3, then 4 with last_entrant set, and
            // then has none left.
            const u32 e = read_u8(rdram, a + actor::setup_block_index) + 1u;
            const u32 last = read_u8(rdram, a + actor::entrant_last);
            if (e < last) {
                if (e == last - 1) {
                    or_byte(rdram, a + actor::aux_flags, last_entrant);
                }
                take_entrant(rdram, k, a, e);
                set_reg(ctx, v0, 1);
                return;
            }
        }
    }
    // This is also the way out when the many_entrants rules are off, so there a loser's slot is
    // emptied at once.
    no_entrant(rdram, a);
    set_reg(ctx, v0, 0);
}

// Does nothing.
void func_80127380(u8*, guest_context*) {}
