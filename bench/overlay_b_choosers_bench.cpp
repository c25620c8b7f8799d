// The computer player's choosers: every class range and distance chooser
// once for its class at a close and a far distance, and both close chains
// end to end, ns per call (no host code does a chooser's work: no floor);
// the four main decisions on a long path, ns per call, and
// the four together as a share of a frame; the decision driver with every
// flag set, and four actors' control steps deciding through handler 0 as a
// share of a frame.
#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "zarn/guest.hpp"
#include "zarn/sections.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/overlay_b_machine.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;
using guest::s16;
using guest::u16;
using guest::u32;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 profile = 0x80420000u;
constexpr float close_distance = 40.0f;
constexpr float far_distance = 400.0f;

// Each chooser with the class it serves.
constexpr std::pair<zarn::GuestFunction*, s16> choosers[] = {
    {func_80102838, 10}, {func_801029DC, 6},  {func_80102D78, 11}, {func_80102E54, 12},
    {func_80102F50, 15}, {func_8010301C, 14}, {func_80103568, 30}, {func_8010361C, 17},
    {func_801037DC, 8},  {func_80103B50, 9},  {func_801041D0, 13},
};
constexpr u32 chooser_count = sizeof(choosers) / sizeof(choosers[0]);

zarn::bench::Machine& machine() {
    static zarn::bench::Machine m = [] {
        zarn::bench::Machine fresh = zarn::bench::new_machine(stack_top);
        zarn::bench::place_overlay_b_helpers(fresh);
        guest::u8* r = fresh.rdram;
        for (u32 i = 0; i < 4; i++) {
            const u32 x = actor::at(i);
            guest::write_u8(r, x + actor::index, static_cast<guest::u8>(i));
            guest::write_u16(r, x + actor::pad_index, static_cast<u16>(i));
            guest::write_u8(r, x + actor::linked_index, static_cast<guest::u8>(i ^ 1));
            guest::write_u8(r, x + actor::second_link_index, static_cast<guest::u8>((i + 2) % 4));
            guest::write_u32(r, x + actor::profile_record, profile);
            guest::write_f32(r, x + actor::base_x, -90.0f + 60.0f * static_cast<float>(i));
        }
        guest::write_u16(r, actor::at(0) + actor::state_id, 1);
        guest::write_u16(r, actor::at(1) + actor::state_id, 83);
        guest::write_u32(r, profile + 0x34, 0xFFFFFFFFu);
        const u32 c = rec::at(0);
        guest::write_u16(r, c + rec::skill, 600);
        guest::write_u16(r, c + rec::target_state_estimate, 40);
        guest::write_u32(r, cc::current_record, c);
        guest::write_u32(r, cc::controlled_actor, actor::at(0));
        guest::write_u32(r, cc::target, actor::at(1));
        guest::write_u32(r, cc::second_actor, actor::at(2));
        guest::write_u32(r, cc::second_target, actor::at(3));
        // Bands of the choosers every 8 bytes from 0x801501B0 to 0x801502A8,
        // chance tables of 300 and one-entry weighted tables.
        for (u32 address = 0x801501B0u; address <= 0x801502A8u; address += 8) {
            guest::write_f64(r, address, 100.0);
        }
        for (u32 address = 0x8014D600u; address < 0x8014D8C4u; address += 2) {
            guest::write_u16(r, address, 300);
        }
        for (u32 address = 0x8014D604u; address < 0x8014D8A0u; address += 12) {
            guest::write_u16(r, address, 0xFFFF);
            guest::write_u16(r, address + 2, 40);
        }
        guest::call(r, &fresh.ctx, func_8013B3C8, {10});
        return fresh;
    }();
    return m;
}

void BM_Choosers(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    const u32 c = rec::at(0);
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        for (const float d : {close_distance, far_distance}) {
            guest::write_f32(m.rdram, c + rec::target_distance, d);
            for (const auto& [chooser, seen] : choosers) {
                guest::write_u16(m.rdram, c + rec::target_class, static_cast<u16>(seen));
                benchmark::DoNotOptimize(guest::call(m.rdram, &m.ctx, chooser));
            }
        }
        benchmark::ClobberMemory();
    }
    const double calls = 2.0 * chooser_count * static_cast<double>(state.iterations());
    const double guest_ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / calls;
    zarn::bench::report_figure(state, "ns_per_call", guest_ns);
}
BENCHMARK(BM_Choosers);

// Both close chains end to end (class 8, then class 9), with the full meter
// so that every step up to the list choices runs.
void BM_CloseChains(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    const u32 c = rec::at(0);
    guest::write_f32(m.rdram, c + rec::target_distance, close_distance);
    guest::write_u16(m.rdram, c + rec::control_flags, 0x0010);
    guest::write_u8(m.rdram, cc::move_choice_flag(0), 1);
    guest::write_u16(m.rdram, cc::profile_id(0), 300);
    guest::write_u16(m.rdram, cc::profile_value_20(0), 300);
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        guest::write_u16(m.rdram, c + rec::target_class, 8);
        guest::call(m.rdram, &m.ctx, func_8010440C);
        guest::write_u16(m.rdram, c + rec::target_class, 9);
        guest::call(m.rdram, &m.ctx, func_80105D78);
        benchmark::ClobberMemory();
    }
    const double calls = 2.0 * static_cast<double>(state.iterations());
    const double guest_ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / calls;
    zarn::bench::report_figure(state, "ns_per_call", guest_ns);
}
BENCHMARK(BM_CloseChains);

// The four main decisions, each on a long path: a class no hand-off takes,
// at far range, through every helper to the approach choice.
void set_long_path(zarn::bench::Machine& m) {
    const u32 c = rec::at(0);
    guest::write_f32(m.rdram, c + rec::target_distance, far_distance);
    guest::write_u16(m.rdram, c + rec::target_class, 5);
    guest::write_u16(m.rdram, c + rec::control_flags, 0x0020);
    guest::write_u8(m.rdram, actor::at(0) + actor::actor_flags, 0x08);
    guest::write_u16(m.rdram, actor::at(0) + actor::state_id, 1);
}

template <zarn::GuestFunction* decision>
void BM_Decision(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    set_long_path(m);
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        guest::call(m.rdram, &m.ctx, decision);
        benchmark::ClobberMemory();
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_figure(state, "ns_per_call", ns);
}
BENCHMARK(BM_Decision<func_800FB918>)->Name("BM_PrimaryDecision");
BENCHMARK(BM_Decision<func_800FF50C>)->Name("BM_SecondaryDecision");
BENCHMARK(BM_Decision<func_800FCDF0>)->Name("BM_ClassFollowUp");
BENCHMARK(BM_Decision<func_800FD4CC>)->Name("BM_QuarterFollowUp");

void BM_FourDecisions(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    set_long_path(m);
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        guest::call(m.rdram, &m.ctx, func_800FB918);
        guest::call(m.rdram, &m.ctx, func_800FF50C);
        guest::call(m.rdram, &m.ctx, func_800FCDF0);
        guest::call(m.rdram, &m.ctx, func_800FD4CC);
        benchmark::ClobberMemory();
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "ns_per_four", ns, zarn::bench::frame_budget_ns);
}
BENCHMARK(BM_FourDecisions);

// The decision driver with every decision flag set, in state 1.
void BM_DecisionDriver(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    set_long_path(m);
    const u32 c = rec::at(0);
    guest::write_u16(m.rdram, c + rec::state_class, 1);
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        guest::write_u16(m.rdram, c + rec::control_flags, 0xFFF0);
        guest::call(m.rdram, &m.ctx, func_800FB240);
        benchmark::ClobberMemory();
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_figure(state, "ns_per_call", ns);
}
BENCHMARK(BM_DecisionDriver);

// Handler 0 runs the driver; the others hand straight back to it.
void bench_handler_zero(guest::u8* rdram, guest_context* ctx) {
    guest::call(rdram, ctx, func_800FB240);
}
void bench_hand_back(guest::u8* rdram, guest_context* ctx) {
    guest::call(rdram, ctx, func_8010AB14, {0});
}

// Four actors' control steps a frame, each deciding through handler 0.
void BM_FourControlStepsDeciding(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    set_long_path(m);
    constexpr u32 handler_base = 0x80480000u;
    for (u32 n = 0; n < static_cast<u32>(cc::control_table_length); n++) {
        guest::write_u32(m.rdram, cc::control_handler(n), handler_base + 8 * n);
        zarn::set_function(handler_base + 8 * n, n == 0 ? bench_handler_zero : bench_hand_back);
    }
    for (u32 i = 0; i < 4; i++) {
        guest::write_u16(m.rdram, actor::at(i) + actor::state_id, 1);
        guest::write_u16(m.rdram, rec::at(i) + rec::skill, 600);
        guest::write_u16(m.rdram, rec::at(i) + rec::handler, 0);
        guest::write_u16(m.rdram, actor::at(i) + actor::state_flags, static_cast<u16>(i % 2 == 0 ? 0x0008 : 0x0010));
    }
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        for (u32 i = 0; i < 4; i++) {
            guest::call(m.rdram, &m.ctx, func_800FA644, {i});
        }
        benchmark::ClobberMemory();
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "ns_per_frame", ns, zarn::bench::frame_budget_ns);
}
BENCHMARK(BM_FourControlStepsDeciding);

} // namespace
