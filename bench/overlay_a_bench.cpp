// Overlay A's image cache over one menu frame: 85 requests that all hit loaded
// entries (about as many as the menus' drawing code makes) and the ageing pass,
// reported as a share of a 60 Hz frame (the target is under 1%).
#include "game/functions.hpp"
#include "game/image_cache_entry.hpp"
#include "game/kernel/text.hpp"
#include "game/overlay_a/image_cache.hpp"
#include "zarn/guest.hpp"

#include "support/bench_machine.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using guest::u32;
namespace cache = game::image_cache;
namespace entry = game::image_cache_entry;

constexpr u32 stack_top = 0x81F00000u;
// The text renderer's slot table (all free) and the images, clear of the heap arena.
constexpr u32 text_slots = 0x80400000u;
constexpr u32 images = 0x80410000u;
constexpr u32 requests = 85;
constexpr u32 first_id = 1001;
constexpr double frame_us = 1e6 / 60.0;

using zarn::bench::Machine;

// 85 loaded files at the front of the table, as a pass leaves them: count 1.
Machine& machine() {
    static Machine m = [] {
        Machine fresh = zarn::bench::new_machine(stack_top);
        guest::write_u32(fresh.rdram, game::text::slot_table, text_slots);
        guest::call(fresh.rdram, &fresh.ctx, func_800EBEF0);
        for (u32 i = 0; i < requests; i++) {
            const u32 e = cache::entry(i);
            guest::write_u32(fresh.rdram, e + entry::key, first_id + i);
            guest::write_u32(fresh.rdram, e + entry::data, images + 0x100 * i);
            guest::write_u32(fresh.rdram, e + entry::keep, 1);
        }
        return fresh;
    }();
    return m;
}

void BM_CacheHitsAndAgeingPass(benchmark::State& state) {
    Machine& m = machine();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        for (u32 i = 0; i < requests; i++) {
            if (guest::call(m.rdram, &m.ctx, func_800EBF2C, {first_id + i, 0}) == 0) {
                state.SkipWithError("a request missed");
                return;
            }
        }
        guest::call(m.rdram, &m.ctx, func_800EC274);
        benchmark::ClobberMemory();
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    state.counters["us_per_frame"] = us;
    state.counters["share_of_frame"] = us / frame_us;
}
BENCHMARK(BM_CacheHitsAndAgeingPass);

} // namespace
