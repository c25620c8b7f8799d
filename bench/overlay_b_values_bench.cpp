// The actors' values: one frame's meter step for four actors (the drift, the
// state countdown and the gauge tick each actor runs a frame), in ns per
// frame against the 16.7 ms frame; and one class-1 chance test (the step
// table walk, the doubling, the gauge scaling, the cap and the pool draw), in
// ns per call (no host code does the game's test: no floor).
#include "game/functions.hpp"
#include "game/overlay_b/values/actor_chances.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using guest::s16;
using guest::u16;
using guest::u32;
using guest::u8;
namespace actor = game::actor_record;
namespace ch = game::actor_chances;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 actors = 4;
constexpr u32 profiles = 0x80400000u;
constexpr int batch = 256;

zarn::bench::Machine& machine() {
    static zarn::bench::Machine m = [] {
        zarn::bench::Machine fresh = zarn::bench::new_machine(stack_top);
        u8* r = fresh.rdram;
        for (u32 i = 0; i < actors; i++) {
            const u32 a = actor::at(i);
            guest::write_u8(r, a + actor::index, static_cast<u8>(i));
            guest::write_u32(r, a + actor::profile_record, profiles + 0x40 * i);
            guest::write_u8(r, profiles + 0x40 * i + 3, 1);
            guest::write_u8(r, profiles + 0x40 * i + 4, 1);
            guest::write_u8(r, profiles + 0x40 * i + 0x15, static_cast<u8>(3 * i));
            guest::write_u16(r, a + actor::gauge, 150);
            guest::write_u16(r, a + actor::gauge_max, 255);
            guest::write_u16(r, a + actor::meter, static_cast<u16>(30 + 15 * i));
            guest::call(r, &fresh.ctx, func_8012AA8C, {a, 0, 0});
        }
        // Class 1's table: the meter 60 stops on the third of four entries.
        const s16 thresholds[] = {90, 75, 60, -32768};
        for (u32 n = 0; n < 4; n++) {
            guest::write_u16(r, ch::class_1_steps + 4 * n, static_cast<u16>(thresholds[n]));
            guest::write_u16(r, ch::class_1_steps + 4 * n + 2, static_cast<u16>(100 + 50 * n));
        }
        guest::write_u32(r, actor::at(1) + actor::status_bits_b, 0x4);
        return fresh;
    }();
    return m;
}

void meter_frame(zarn::bench::Machine& m) {
    u8* r = m.rdram;
    for (u32 i = 0; i < actors; i++) {
        const u32 a = actor::at(i);
        guest::call(r, &m.ctx, func_8012AA8C, {a, actor::at(i ^ 1), 1});
        guest::call(r, &m.ctx, func_8012AA8C, {a, 0, 2});
        guest::call(r, &m.ctx, func_8012A92C, {a, 1});
    }
}

void BM_MeterFrame(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    double guest_ns = 0.0;
    for (auto _ : state) {
        guest_ns += zarn::bench::batch_ns(batch, [&] { meter_frame(m); });
    }
    const double n = static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "ns_per_frame", guest_ns / n, zarn::bench::frame_budget_ns);
}
BENCHMARK(BM_MeterFrame);

void BM_ChanceClassOne(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    const u32 a = actor::at(2);
    const u32 b = actor::at(1);
    guest::write_u16(m.rdram, a + actor::meter, 60);
    double guest_ns = 0.0;
    u32 passes = 0;
    for (auto _ : state) {
        guest_ns += zarn::bench::batch_ns(batch, [&] {
            passes += guest::call(m.rdram, &m.ctx, func_80120BA0, {a, b, 1});
        });
    }
    benchmark::DoNotOptimize(passes);
    zarn::bench::report_figure(state, "ns_per_call", guest_ns / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ChanceClassOne);

} // namespace
