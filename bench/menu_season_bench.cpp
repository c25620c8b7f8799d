// One season week's draws: the block schedule func_8014C610, then a
// ten-match week of picks (the user's placement func_8014E5F4 and the
// opponents of the other nine matches through func_8014D11C) on a 49-place
// roster and 21 pairs; and the card build of the slot screen's action 0x62C
// without its save write (block schedule, week event, sixteen-pass card fill
// and card marks). Reported against a 60 Hz frame (a card is built within
// one frame).
#include "game/functions.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/selection/pairing_screen.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/menu/season.hpp"
#include "game/menu/season/season_work_area.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/game_sections.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using guest::u32;
using guest::u8;
namespace season = game::menu_season;
namespace work = game::season_work_area;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 definition_table = 0x800411B0u; // character index -> definition, its u16 id at +4
// The 76 definitions of 64 bytes take 0x1300 bytes, which ends well before row.
constexpr u32 definitions = 0x80C00000u;
constexpr u32 row = 0x80C50000u; // the week's ten slot codes

// Writes the tables that both benchmarks draw from. It runs once per machine, before the timed
// loop, so whatever a week changes must be reset inside the loop.
void put_season(u8* r) {
    // Every definition present; the index lookup walks them all.
    for (u32 i = 0; i < 76; i++) {
        guest::write_u32(r, definition_table + 4 * i, definitions + 64 * i);
        // Index i gets the id 0x100 + i, so index 10 has 0x10A. Index 0 is the exception and gets
        // id 0.
        guest::write_u16(r, definitions + 64 * i + 4, static_cast<guest::u16>(i == 0 ? 0 : 0x100 + i));
    }
    for (u32 k = 0; k < work::roster_size; k++) {
        // Places 0 to 45 hold the indices 6 to 51. The remaining places are left at 0.
        guest::write_u8(r, work::roster_place(k), static_cast<u8>(k < 46 ? k + 6 : 0));
    }
    for (u32 k = 0; k < work::pair_bytes; k++) {
        guest::write_u8(r, work::pair_byte(k), static_cast<u8>(50 + k));
    }
    // Each pair is a count and a first place. The groups follow on without gaps and end at 39 + 10
    // = 49, the roster size. A changed count must move the later starts too.
    const u8 groups[][2] = {{8, 0}, {8, 8}, {8, 16}, {8, 24}, {7, 32}, {10, 39}};
    for (u32 g = 0; g < 6; g++) {
        guest::write_u8(r, season::pick_groups + 2 * g, groups[g][0]);
        guest::write_u8(r, season::pick_groups + 2 * g + 1, groups[g][1]);
    }
    // Built the same way over the pairs, ending at 17 + 4 = 21.
    const u8 pair_groups[][2] = {{4, 0}, {4, 4}, {4, 8}, {5, 12}, {4, 17}};
    for (u32 g = 0; g < 5; g++) {
        // Pair groups begin at entry 16 of the same table, which matches the high byte of the pair
        // codes: 0x1200 has high byte 18, the entry for pair group 2.
        guest::write_u8(r, season::pick_groups + 2 * (16 + g), pair_groups[g][0]);
        guest::write_u8(r, season::pick_groups + 2 * (16 + g) + 1, pair_groups[g][1]);
    }
    // The table is indexed by week in halfwords. Blocks start at weeks 1 and 10, so the week 1
    // used by the benchmarks opens a block, and week 5 inside it carries 0x0400.
    guest::write_u16(r, season::week_table + 2, season::week_block_start);
    guest::write_u16(r, season::week_table + 2 * 5, 0x0400);
    guest::write_u16(r, season::week_table + 2 * 10, season::week_block_start);
    for (u32 m = 0; m < season::week_matches; m++) {
        // The first five slots get 0x0000 to 0x0400 and the last five get 0x1000 to 0x1400. For m
        // = 7 the code is 0x1200.
        guest::write_u16(r, row + 2 * m, static_cast<guest::u16>(m < 5 ? 0x100 * m : 0x1000 + 0x100 * (m - 5)));
    }
    // These ids must exist in the definition table for the index lookup to find them. They belong
    // to indices 10 and 20, which sit at roster places 4 and 14.
    guest::write_u16(r, work::at, 0x100 + 10);
    guest::write_u16(r, work::id_b, 0x100 + 20);
    // The card tables: kinds by code, the pass patterns, ten codes per event,
    // title holders and challenger weights.
    const u8 kinds[] = {0x00, 0x01, 0x03, 0x10, 0x30};
    for (u32 k = 0; k < 5; k++) {
        guest::write_u8(r, season::code_kinds + k, kinds[k]);
    }
    const u8 passes[16] = {0, 0x10, 0x20, 0x30, 0x40, 0x50, 0, 0x80, 0x81, 0x83, 0xFF, 1, 3, 0, 2, 0};
    for (u32 t = 0; t < 16; t++) {
        guest::write_u8(r, season::pass_patterns + t, passes[t]);
    }
    // The high bytes use the same group numbers as row, 0 to 4 and 16 to 20. The low bytes stay
    // within 0 to 4, the range of the five kinds written above.
    const guest::u16 codes[10] = {0x0000, 0x0100, 0x0202, 0x0303, 0x0404, 0x1001, 0x1101, 0x1201, 0x1301, 0x1401};
    // All 48 events get the same ten codes, so the card's codes do not depend on which of these
    // events the week draws.
    for (u32 v = 0; v < 48; v++) {
        for (u32 m = 0; m < 10; m++) {
            guest::write_u16(r, season::event_rows + 20 * v + 2 * m, codes[m]);
        }
    }
    for (u32 k = 0; k < 6; k++) {
        // Holders 40 to 45 are all on the roster, at places 34 to 39.
        guest::write_u8(r, work::holders + k, static_cast<u8>(40 + k));
    }
    for (u32 t = 0; t < 5; t++) {
        const u8 w[4] = {1, 50, 2, 40};
        for (u32 b = 0; b < 4; b++) {
            guest::write_u8(r, season::challenger_groups + 4 * t + b, w[b]);
        }
    }
    // The same divisions as in pick_groups, except that the pair groups have a table of their own
    // here and start at entry 0.
    for (u32 g = 0; g < 6; g++) {
        guest::write_u8(r, season::roster_groups + 2 * g, groups[g][0]);
        guest::write_u8(r, season::roster_groups + 2 * g + 1, groups[g][1]);
    }
    for (u32 g = 0; g < 5; g++) {
        guest::write_u8(r, season::pair_groups + 2 * g, pair_groups[g][0]);
        guest::write_u8(r, season::pair_groups + 2 * g + 1, pair_groups[g][1]);
    }
    for (u32 k = 0; k < work::roster_size; k++) {
        // Rows are 7 bytes long, and one equal weight of 25 for all of them favours no roster
        // place. The pairs below get the same.
        guest::write_u8(r, game::menu_match::kind_1_records + 7 * k + season::row_weight, 25);
    }
    for (u32 k = 0; k < work::pair_count; k++) {
        guest::write_u8(r, season::default_pairs + 7 * k + season::row_weight, 25);
    }
}

void BM_BlockScheduleAndAWeekOfPicks(benchmark::State& state) {
    zarn::bench::Machine m = zarn::bench::new_machine(stack_top);
    zarn::bench::load_game_sections({4, 7});
    u8* r = m.rdram;
    put_season(r);
    guest::write_u32(r, 0x80048830u, 0x1234567u); // the generator's seed
    u32 placed = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        // Set again on each pass so that every iteration schedules from week 1. This and the
        // clearing below are inside the timed part and count towards the result.
        guest::write_u8(r, work::week, 1);
        guest::call(r, &m.ctx, func_8014C610);
        // Empties the records left by the previous week. It has to come before the record kinds
        // are written, or it would wipe them.
        guest::zero_words(r, game::preset_setup_record::table, season::records_size);
        for (u32 w = 0; w < season::mask_words; w++) {
            // Both runs of mask words are cleared so that last iteration's picks do not carry over
            // into this week.
            guest::write_u32(r, game::menu_pairing::first_position + 4 * w, 0);
            guest::write_u32(r, game::menu_entry::year + 4 * w, 0);
        }
        for (u32 n = 0; n < season::week_matches; n++) {
            // The split at five must follow the codes in row, where slots 5 to 9 hold pair codes.
            guest::write_u8(r, season::record(n) + season::record_kind, n < 5 ? 0 : season::kind_pair);
        }
        // Returns the number of the match in which the user was placed. The loop below skips that
        // match and fills the other nine.
        const u32 user = guest::call(r, &m.ctx, func_8014E5F4, {0, row});
        for (u32 n = 0; n < season::week_matches; n++) {
            if (n == user) {
                continue;
            }
            const u32 code = guest::read_u16(r, row + 2 * n);
            const u32 places = season::record(n) + season::record_ids;
            guest::call(r, &m.ctx, func_8014D11C, {places, code});
            // Ids are halfwords, so the second side starts 2 bytes in when a side is one character
            // and 4 bytes in when it is a pair. Match 7 is filled at +0 and +4, both times with
            // code 0x1200.
            guest::call(r, &m.ctx, func_8014D11C, {places + (n < 5 ? 2u : 4u), code});
        }
        benchmark::ClobberMemory();
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    for (u32 n = 0; n < season::week_matches; n++) {
        // Counts matches whose first id is not zero, as the last iteration left them. A full week
        // gives 10.
        placed += guest::read_u16(r, season::record(n) + season::record_ids) != 0 ? 1 : 0;
    }
    zarn::bench::report_against_budget(state, "us_per_week", us, zarn::bench::frame_budget_us);
    state.counters["matches_filled"] = placed;
}
BENCHMARK(BM_BlockScheduleAndAWeekOfPicks);

void BM_CardBuildOfAction62C(benchmark::State& state) {
    zarn::bench::Machine m = zarn::bench::new_machine(stack_top);
    zarn::bench::load_game_sections({4, 7});
    u8* r = m.rdram;
    put_season(r);
    guest::write_u32(r, 0x80048830u, 0x7654321u);
    u32 filled = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        // Week and appearances are both put back before each build, so a build does not start from
        // values changed by the one before.
        guest::write_u8(r, work::week, 1);
        guest::write_u8(r, work::appearances, 0x44);
        guest::call(r, &m.ctx, func_8014C610);
        guest::zero_words(r, game::preset_setup_record::table, season::records_size);
        // The event number drawn here is handed to the two calls below. The card fill must run
        // before the marks, which are put on the finished card.
        const u32 e = guest::call(r, &m.ctx, func_8014FF40, {1});
        guest::call(r, &m.ctx, func_8014F890, {e});
        guest::call(r, &m.ctx, func_8014F6A0, {e});
        benchmark::ClobberMemory();
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    for (u32 n = 0; n < season::week_matches; n++) {
        filled += guest::read_u16(r, season::record(n) + season::record_ids) != 0 ? 1 : 0;
    }
    zarn::bench::report_against_budget(state, "us_per_card", us, zarn::bench::frame_budget_us);
    state.counters["matches_filled"] = filled;
}
BENCHMARK(BM_CardBuildOfAction62C);

} // namespace
