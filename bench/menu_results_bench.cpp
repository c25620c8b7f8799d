// A computer-decided many-entrant match: func_80149014 drawing the result
// and, in the many-entrant sub-kind, func_8014861C playing out the 29
// eliminations among 30 entrants on the four ring positions. Reported against
// a 60 Hz frame (the menu decides a match within one frame).
#include "game/functions.hpp"
#include "game/menu/elimination_record.hpp"
#include "game/menu/match/match_results.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/game_sections.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using guest::u32;
namespace results = game::menu_results;
namespace words = game::overlay_b_setup_words;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 entrants = 30;

// Plays the same four-position setup over and over on a machine of its own, then reads the tallies
// that the last call left behind.
void BM_DecidedMatchOfThirtyEntrants(benchmark::State& state) {
    zarn::bench::Machine m = zarn::bench::new_machine(stack_top);
    zarn::bench::load_game_sections({4, 7});
    guest::u8* r = m.rdram;
    guest::write_u16(r, game::menu_selection_state::mode, game::menu_selection_state::sub_many);
    guest::write_u32(r, words::argument, entrants);
    // Seeded once, before the loop, so later iterations go on from whatever state the generator
    // has reached. The time is thus an average over a run of matches.
    guest::write_u32(r, 0x80048830u, 0x1234567u); // the generator's seed
    // Positions 0 to 3 start with entrants 0 to 3 on sides 0, 1, 0, 1, with controller values 1 to
    // 4.
    for (u32 p = 0; p < 4; p++) {
        guest::write_u32(r, results::start_entrants + 4 * p, p);
        guest::write_u32(r, results::start_sides + 4 * p, p & 1u);
        guest::write_u32(r, words::slot(words::slot_controllers, p), p + 1);
    }
    u32 eliminations = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        guest::call(r, &m.ctx, func_80149014);
        // Makes the compiler treat guest memory as observed, so the call's writes cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    for (u32 p = 0; p < 4; p++) {
        const u32 rec = game::elimination_record::at(p);
        // Adds up both sides over the four positions. Thirty entrants leave one standing, so a
        // match played to its end gives 29.
        eliminations += guest::read_u8(r, rec + game::elimination_record::made_side_0) +
                        guest::read_u8(r, rec + game::elimination_record::made_side_1);
    }
    zarn::bench::report_against_budget(state, "us_per_call", us, zarn::bench::frame_budget_us);
    state.counters["eliminations"] = eliminations;
}
BENCHMARK(BM_DecidedMatchOfThirtyEntrants);

} // namespace
