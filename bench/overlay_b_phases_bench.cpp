// The match's phase machine in play (phase 2) with four computer-controlled
// actors: the per-frame rules, the world step, the clocks and counts and the
// deciding checks, in ns per frame against the 16.7 ms frame. The game's own
// start-up and phase machine prepare the actors.
#include "game/functions.hpp"
#include "game/overlay_b/match_state.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/overlay_b_match_machine.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
namespace rules = game::match_rules;
namespace match = zarn::bench::match;

void BM_PlayPhaseFourComputerActors(benchmark::State& state) {
    zarn::bench::Machine& m = match::in_play();
    long left_play = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        guest::call(m.rdram, &m.ctx, func_801226A0);
        if (guest::read_s8(m.rdram, game::match_state::match_phase) != 2) {
            // A decided match goes back to play: the benchmark times play frames.
            guest::write_u8(m.rdram, game::match_state::match_phase, 2);
            left_play++;
        }
        benchmark::ClobberMemory();
    }
    const double phase_ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                            static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "ns_per_frame", phase_ns, zarn::bench::frame_budget_ns);
    state.counters["frames_out_of_play"] = static_cast<double>(left_play);
}
BENCHMARK(BM_PlayPhaseFourComputerActors);

} // namespace
