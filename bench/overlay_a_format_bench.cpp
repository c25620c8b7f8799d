// Formatting a blank save memory: the header, the defaults of all 13 blocks
// (the character records of block 0 built and sealed one by one), the block
// checksums and the write of the whole range, on the overlay A test machine
// with the runtime's save data; reported as a share of a 60 Hz frame.
#include "game/functions.hpp"
#include "save_world.hpp"

#include "support/bench_compare.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

void BM_FormatABlankDevice(benchmark::State& state) {
    // A machine per run: its save thread is joined when it goes.
    overlay_a_test::SaveWorld world;
    world.start();
    double total = 0;
    for (auto _ : state) {
        world.forget();
        const Clock::time_point start = Clock::now();
        world.call(func_800F4B60);
        const double t = std::chrono::duration<double>(Clock::now() - start).count();
        total += t;
        state.SetIterationTime(t);
    }
    zarn::bench::report_against_budget(state, "us_per_call", total / static_cast<double>(state.iterations()) * 1e6,
                                       zarn::bench::frame_budget_us);
}
BENCHMARK(BM_FormatABlankDevice)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
