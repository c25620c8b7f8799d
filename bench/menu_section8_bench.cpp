// Section 8: a hop into one of its routines through the function lookup
// against the direct call in the same run, and the vertex colour fill of the
// four model blocks in µs.
#include "game/functions.hpp"
#include "zarn/guest.hpp"
#include "zarn/guest_memory.hpp"
#include "zarn/overlays.hpp"
#include "zarn/sections.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using guest::u32;
using guest::u8;
using zarn::bench::Machine;

constexpr u32 stack_top = 0x81F00000u;
// The colour fill is entered past the point where this frame would be set up, so the benchmark has
// to reserve it by hand.
constexpr u32 frame_size = 40; // the rule derivation's frame the fill's end releases
// The address of func_8016CC74, so the looked-up and the direct call reach the same routine.
constexpr u32 classify = 0x8016CC74u;
constexpr u32 vertex_records = 0x8007CEACu;
constexpr u32 arrays = 0x80C40000u;

// Sections, function map and overlays are set up once, before the machine exists, because the
// lookup in call_address needs them. Both benchmarks share the result.
Machine& machine() {
    static Machine m = [] {
        game::register_game_sections();
        zarn::init_function_map();
        zarn::load_overlays(0x1000, 0x80000400, 0x100000);
        zarn::register_boot_resident_overlays(0x1000, 0x80000400, 0x100000);
        Machine fresh = zarn::bench::new_machine(stack_top);
        for (u32 k = 0; k < 4; k++) {
            // Records are 220 bytes apart and their arrays 0x800 apart, so block 3 at 0x8007D140
            // points to 0x80C41800.
            guest::write_u32(fresh.rdram, vertex_records + 220 * k, arrays + 0x800 * k);
        }
        guest::write_u8(fresh.rdram, 0x8003A170u + 3, 26); // two-tone: the most work per vertex
        return fresh;
    }();
    return m;
}

// Reads the clock once before and once after n calls, so its cost is spread over the batch instead
// of being added to each short call.
template <typename F>
double ns_per_call(std::size_t n, F&& body) {
    const Clock::time_point start = Clock::now();
    for (std::size_t i = 0; i < n; i++) {
        body();
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / static_cast<double>(n);
}

void BM_Section8HopThroughLookup(benchmark::State& state) {
    Machine& m = machine();
    constexpr std::size_t batch = 4096;
    double lookup_ns = 0;
    double direct_ns = 0;
    u32 word = 0x0A00;
    for (auto _ : state) {
        lookup_ns += ns_per_call(batch, [&] {
            benchmark::DoNotOptimize(guest::call_address(m.rdram, &m.ctx, classify, {word}));
            // Flips the argument between 0x0A00 and 0x0C00. The batch is even, so both loops start
            // from 0x0A00 and see the same sequence.
            word ^= 0x0600;
        });
        direct_ns += ns_per_call(batch, [&] {
            benchmark::DoNotOptimize(guest::call(m.rdram, &m.ctx, func_8016CC74, {word}));
            word ^= 0x0600;
        });
    }
    const double runs = static_cast<double>(state.iterations());
    // Each iteration added one per-call average, so dividing by the iterations gives the mean. The
    // direct call is the floor.
    zarn::bench::report_against_floor(state, "ns_per_call", lookup_ns / runs, direct_ns / runs);
}
BENCHMARK(BM_Section8HopThroughLookup);

void BM_Section8ColourFill(benchmark::State& state) {
    Machine& m = machine();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        // The fill's end adds 40 to sp, so sp starts 40 lower and finishes at stack_top. It is set
        // on every pass, together with the v0 and v1 the fill starts from.
        guest::set_reg(&m.ctx, guest::sp, stack_top - frame_size);
        guest::set_reg(&m.ctx, guest::v0, 3);
        guest::set_reg(&m.ctx, guest::v1, 0);
        guest::call(m.rdram, &m.ctx, func_8016CF08);
        benchmark::ClobberMemory();
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "us_per_fill", us, zarn::bench::frame_budget_us);
}
BENCHMARK(BM_Section8ColourFill);

} // namespace
