// The world step of a match in play with four computer-controlled actors
// (their control steps, state steps and state bodies, the shared world
// routines and the state histories): ns per frame against the 16.7 ms frame;
// and the heap allocations made over 10,000 steps (there must be none). The
// game's own start-up and phase machine prepare the actors.
#include "game/functions.hpp"
#include "zarn/guest.hpp"

#include "support/allocation_count.hpp"
#include "support/bench_compare.hpp"
#include "support/overlay_b_match_machine.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
namespace match = zarn::bench::match;

constexpr int counted_steps = 10000;

using zarn::bench::allocation_count::allocations;
using zarn::bench::allocation_count::counting;

void BM_WorldStepFourComputerActors(benchmark::State& state) {
    zarn::bench::Machine& m = match::in_play();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        guest::call(m.rdram, &m.ctx, func_801267E8, {1});
        benchmark::ClobberMemory();
    }
    const double step_ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                           static_cast<double>(state.iterations());

    allocations = 0;
    counting = true;
    for (int n = 0; n < counted_steps; n++) {
        guest::call(m.rdram, &m.ctx, func_801267E8, {1});
    }
    counting = false;

    zarn::bench::report_against_budget(state, "ns_per_frame", step_ns, zarn::bench::frame_budget_ns);
    state.counters["allocations_per_10000_steps"] = static_cast<double>(allocations.load());
    if (allocations.load() != 0) {
        state.SkipWithError("the world step allocated");
    }
}
BENCHMARK(BM_WorldStepFourComputerActors);

} // namespace
