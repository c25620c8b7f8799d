// Overlay A's controller-pak work a menu frame can carry: the file list of a
// pak holding 16 files built anew, and the game's whole 8 KB file packed from
// the custom characters and written, on the overlay A test machine with the
// console library's file system over the runtime's pak image; each reported
// as a share of a 60 Hz frame.
#include "game/functions.hpp"
#include "pak_world.hpp"

#include "support/bench_compare.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using overlay_a_test::u32;
using overlay_a_test::u8;

void BM_FileListOf16Files(benchmark::State& state) {
    overlay_a_test::PakWorld world;
    for (u32 k = 0; k < 16; k++) {
        std::vector<u8> name(16, static_cast<u8>(0x0A + k));
        world.add_file(0x4100, 0x50000000 + k, name, {0x41, 0, 0, 0}, 256);
    }
    double total = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        world.call(func_800F08F8);
        benchmark::DoNotOptimize(world.call(func_800F0690, {0}));
        const double t = std::chrono::duration<double>(Clock::now() - start).count();
        total += t;
        state.SetIterationTime(t);
    }
    if (world.call(func_800F09A4) != 16) {
        state.SkipWithError("the list did not hold 16 files");
    }
    zarn::bench::report_against_budget(state, "us_per_call", total / static_cast<double>(state.iterations()) * 1e6,
                                       zarn::bench::frame_budget_us);
}
BENCHMARK(BM_FileListOf16Files)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_WholeGameFileWrite(benchmark::State& state) {
    overlay_a_test::PakWorld world;
    world.give_custom_blocks();
    world.add_file(0x3552, 0x51444C50, overlay_a_test::game_file_name, overlay_a_test::game_file_extension, 8192);
    double total = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const u32 r = world.call(func_800F44F4, {0});
        const double t = std::chrono::duration<double>(Clock::now() - start).count();
        if (r != 0) {
            state.SkipWithError("the write failed");
            break;
        }
        total += t;
        state.SetIterationTime(t);
    }
    zarn::bench::report_against_budget(state, "us_per_call", total / static_cast<double>(state.iterations()) * 1e6,
                                       zarn::bench::frame_budget_us);
}
BENCHMARK(BM_WholeGameFileWrite)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
