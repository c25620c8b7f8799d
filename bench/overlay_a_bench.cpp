// Overlay A's image cache over one menu frame: 85 requests that all hit loaded
// entries (about as many as the menus' drawing code makes) and the ageing pass,
// reported as a share of a 60 Hz frame (the target is under 1%). And two of its
// 2D emitters, the whole-screen fill and a 480 x 240 image as textured quads:
// nanoseconds per call against the frame (no plainer host code does an
// emitter's work), with the commands written and the time per command.
#include "game/functions.hpp"
#include "game/kernel/text/text.hpp"
#include "game/overlay_a/images/image_cache.hpp"
#include "game/overlay_a/images/image_cache_entry.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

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
    zarn::bench::report_against_budget(state, "us_per_frame", us, zarn::bench::frame_budget_us);
}
BENCHMARK(BM_CacheHitsAndAgeingPass);

constexpr u32 list_pointer = 0x80420000u;
constexpr u32 list_start = 0x80420100u;
constexpr u32 picture = 0x80500000u; // 480 x 240 16-bit texels

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs an emitter on a fresh list each iteration.
void emitter_run(benchmark::State& state, zarn::GuestFunction* emitter, std::initializer_list<u32> args) {
    Machine& m = machine();
    u32 commands = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        guest::write_u32(m.rdram, list_pointer, list_start);
        guest::call(m.rdram, &m.ctx, emitter, args);
        commands = (guest::read_u32(m.rdram, list_pointer) - list_start) / 8;
        benchmark::ClobberMemory();
    }
    const double emitter_seconds = seconds_since(start);
    const double runs = static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "us_per_call", emitter_seconds * 1e6 / runs,
                                       zarn::bench::frame_budget_us);
    zarn::bench::report_figure(state, "commands", commands);
    zarn::bench::report_figure(state, "ns_per_command", emitter_seconds * 1e9 / (runs * commands));
}

void BM_WholeScreenFill(benchmark::State& state) {
    emitter_run(state, func_800E529C, {list_pointer, 0x20, 0x40, 0x60, 0xFF});
}
BENCHMARK(BM_WholeScreenFill);

void BM_ScreenImageAsQuads(benchmark::State& state) {
    // texels, 48-row pieces, at (0, 0), 480 x 240 drawn 480 x 240, rows of 480.
    emitter_run(state, func_800E2EF4, {list_pointer, picture, 0, 0, 0, 480, 240, 480, 240, 480});
}
BENCHMARK(BM_ScreenImageAsQuads);

} // namespace
