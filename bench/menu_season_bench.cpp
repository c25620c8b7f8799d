// One season week's draws: the block schedule func_8014C610, then a
// ten-match week of picks (the user's placement func_8014E5F4 and the
// opponents of the other nine matches through func_8014D11C) on a 49-place
// roster and 21 pairs. Reported against a 60 Hz frame (a card is built
// within one frame).
#include "game/functions.hpp"
#include "game/menu/season.hpp"
#include "game/season_work_area.hpp"
#include "zarn/guest.hpp"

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
constexpr u32 definitions = 0x80C00000u;
constexpr u32 row = 0x80C50000u; // the week's ten slot codes
constexpr double frame_us = 1e6 / 60.0;

void put_season(u8* r) {
    // Every definition present; the index lookup walks them all.
    for (u32 i = 0; i < 76; i++) {
        guest::write_u32(r, definition_table + 4 * i, definitions + 64 * i);
        guest::write_u16(r, definitions + 64 * i + 4, static_cast<guest::u16>(i == 0 ? 0 : 0x100 + i));
    }
    for (u32 k = 0; k < work::roster_size; k++) {
        guest::write_u8(r, work::roster_place(k), static_cast<u8>(k < 46 ? k + 6 : 0));
    }
    for (u32 k = 0; k < work::pair_bytes; k++) {
        guest::write_u8(r, work::pair_byte(k), static_cast<u8>(50 + k));
    }
    const u8 groups[][2] = {{8, 0}, {8, 8}, {8, 16}, {8, 24}, {7, 32}, {10, 39}};
    for (u32 g = 0; g < 6; g++) {
        guest::write_u8(r, season::pick_groups + 2 * g, groups[g][0]);
        guest::write_u8(r, season::pick_groups + 2 * g + 1, groups[g][1]);
    }
    const u8 pair_groups[][2] = {{4, 0}, {4, 4}, {4, 8}, {5, 12}, {4, 17}};
    for (u32 g = 0; g < 5; g++) {
        guest::write_u8(r, season::pick_groups + 2 * (16 + g), pair_groups[g][0]);
        guest::write_u8(r, season::pick_groups + 2 * (16 + g) + 1, pair_groups[g][1]);
    }
    guest::write_u16(r, season::week_table + 2, season::week_block_start);
    guest::write_u16(r, season::week_table + 2 * 5, 0x0400);
    guest::write_u16(r, season::week_table + 2 * 10, season::week_block_start);
    for (u32 m = 0; m < season::week_matches; m++) {
        guest::write_u16(r, row + 2 * m, static_cast<guest::u16>(m < 5 ? 0x100 * m : 0x1000 + 0x100 * (m - 5)));
    }
    guest::write_u16(r, work::id_a, 0x100 + 10);
    guest::write_u16(r, work::id_b, 0x100 + 20);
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
        guest::write_u8(r, work::week, 1);
        guest::call(r, &m.ctx, func_8014C610);
        guest::zero_words(r, season::records, season::records_size);
        for (u32 w = 0; w < season::mask_words; w++) {
            guest::write_u32(r, season::roster_mask + 4 * w, 0);
            guest::write_u32(r, season::pair_mask + 4 * w, 0);
        }
        for (u32 n = 0; n < season::week_matches; n++) {
            guest::write_u8(r, season::record(n) + season::record_kind, n < 5 ? 0 : season::kind_pair);
        }
        const u32 user = guest::call(r, &m.ctx, func_8014E5F4, {0, row});
        for (u32 n = 0; n < season::week_matches; n++) {
            if (n == user) {
                continue;
            }
            const u32 code = guest::read_u16(r, row + 2 * n);
            const u32 places = season::record(n) + season::record_ids;
            guest::call(r, &m.ctx, func_8014D11C, {places, code});
            guest::call(r, &m.ctx, func_8014D11C, {places + (n < 5 ? 2u : 4u), code});
        }
        benchmark::ClobberMemory();
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    for (u32 n = 0; n < season::week_matches; n++) {
        placed += guest::read_u16(r, season::record(n) + season::record_ids) != 0 ? 1 : 0;
    }
    state.counters["us_per_week"] = us;
    state.counters["share_of_frame"] = us / frame_us;
    state.counters["matches_filled"] = placed;
}
BENCHMARK(BM_BlockScheduleAndAWeekOfPicks);

} // namespace
