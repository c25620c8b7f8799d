// The computer player's perception: the situation code of every state id
// and one blurred copy of both actors into the control record; and the four
// helpers a decision runs first. In ns; no host code does the game's work
// here, so the rows have no floor.
#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/sdk/math.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using guest::s16;
using guest::u16;
using guest::u32;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;

constexpr u32 stack_top = 0x81F00000u;
// The sweep takes both ends, so -1 to 255 makes 257 states, the count written by hand into the
// name of the reported figure; a change to either bound must change that name too.
constexpr s16 first_state = -1;
constexpr s16 last_state = 255;
constexpr double blur_a = 0.001;
constexpr double blur_b = 1.0;
constexpr double blur_c = 0.5;

// Built on the first call and kept for the whole process, so all three benchmarks work on the same
// guest memory and whatever one of them writes is still there for the next. Each fetches the
// machine before it reads the clock, which keeps this set-up out of the figures.
zarn::bench::Machine& machine() {
    static zarn::bench::Machine m = [] {
        zarn::bench::Machine fresh = zarn::bench::new_machine(stack_top);
        guest::u8* r = fresh.rdram;
        for (u32 i = 0; i < 2; i++) {
            const u32 a = actor::at(i);
            guest::write_u8(r, a + actor::index, static_cast<guest::u8>(i));
            guest::write_u16(r, a + actor::gauge, static_cast<u16>(180 + 40 * i));
            // The subtraction is unsigned: actor 0 gets 60 and actor 1 gets 35, but an index of 3
            // would wrap below zero, so the formula suits only this two-actor loop.
            guest::write_u16(r, a + actor::meter, static_cast<u16>(60 - 25 * i));
            guest::write_u16(r, a + actor::recovery_count, 24);
            guest::write_u16(r, a + actor::state_flags, static_cast<u16>(i == 0 ? 0x0008 : 0x0080));
        }
        guest::write_u16(r, actor::at(1) + actor::state_id, 52);
        const u32 c = rec::at(0);
        guest::write_u16(r, c + rec::skill, 420);
        guest::write_f32(r, c + rec::target_floor_distance, 88.5f);
        guest::write_f32(r, c + rec::height_gap, 6.25f);
        // The perception and decision helper calls pass no arguments, so the record, the
        // controlled actor and its target are set here in guest memory.
        guest::write_u32(r, cc::current_record, c);
        guest::write_u32(r, cc::controlled_actor, actor::at(0));
        guest::write_u32(r, cc::target, actor::at(1));
        guest::write_f64(r, cc::blur_a, blur_a);
        guest::write_f64(r, cc::blur_b, blur_b);
        guest::write_f64(r, cc::blur_c, blur_c);
        guest::write_u32(r, game::sdk::random_seed, 0x12345678u);
        guest::call(r, &fresh.ctx, func_8013B3C8, {10});
        // Four actors for the decision helpers: the second linked actor and
        // its target, all in play and apart, under the group and pair rules.
        for (u32 i = 0; i < 4; i++) {
            // Actors 0 and 1 get the same index again and keep the gauge, meter and flags from the
            // loop above; actors 2 and 3 get only the fields written here.
            const u32 x = actor::at(i);
            guest::write_u8(r, x + actor::index, static_cast<guest::u8>(i));
            guest::write_u16(r, x + actor::pad_index, static_cast<u16>(i));
            // Spaces the four evenly along x at -90, -30, 30 and 90, while z alternates between 0
            // and 40.
            guest::write_f32(r, x + actor::base_x, -90.0f + 60.0f * static_cast<float>(i));
            guest::write_f32(r, x + actor::base_z, 40.0f * static_cast<float>(i % 2));
            // The exclusive or pairs 0 with 1 and 2 with 3; the second link on the next line
            // crosses those pairs, 0 with 2 and 1 with 3.
            guest::write_u8(r, x + actor::linked_index, static_cast<guest::u8>(i ^ 1));
            guest::write_u8(r, x + actor::second_link_index, static_cast<guest::u8>((i + 2) % 4));
        }
        guest::write_u16(r, actor::at(0) + actor::state_id, 1);
        guest::write_u8(r, actor::at(0) + actor::actor_flags, 0x08);
        guest::write_u32(r, cc::second_actor, actor::at(2));
        guest::write_u32(r, cc::second_target, actor::at(3));
        guest::write_u32(r, 0x8008DC00u, 0x10200u);
        guest::write_f32(r, c + rec::target_distance, 100.0f);
        // Sixteen doubles, rising by 10 from 50 at 0x80150048 to 200 at 0x801500C0.
        for (u32 k = 0; k < 16; k++) {
            guest::write_f64(r, 0x80150048u + 8 * k, 50.0 + 10.0 * k);
        }
        return fresh;
    }();
    return m;
}

void BM_SituationCodes(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    const u32 t = actor::at(1);
    const u32 a = actor::at(0);
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        for (s16 s = first_state; s <= last_state; s++) {
            // State -1 is stored as 0xFFFF. The write is part of the timed work, once for each
            // state.
            guest::write_u16(m.rdram, t + actor::state_id, static_cast<u16>(s));
            benchmark::DoNotOptimize(guest::call(m.rdram, &m.ctx, func_8010A890, {t, a}));
        }
        benchmark::ClobberMemory();
    }
    // The sweep leaves the target in state 255; the shared machine needs its state 52 back before
    // the other benchmarks use it.
    guest::write_u16(m.rdram, t + actor::state_id, 52);
    const double guest_ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                            static_cast<double>(state.iterations());
    zarn::bench::report_figure(state, "ns_per_257_states", guest_ns);
}
BENCHMARK(BM_SituationCodes);

// Nothing is reset between iterations, so each call starts from the memory the one before it left.
void BM_Perception(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        guest::call(m.rdram, &m.ctx, func_8010AD24);
        benchmark::ClobberMemory();
    }
    const double guest_ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                            static_cast<double>(state.iterations());
    zarn::bench::report_figure(state, "ns_per_perception", guest_ns);
}
BENCHMARK(BM_Perception);

// The four helpers a decision runs first, as one decision runs them.
void BM_DecisionHelpers(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(guest::call(m.rdram, &m.ctx, func_801014C0));
        benchmark::DoNotOptimize(guest::call(m.rdram, &m.ctx, func_80101BEC));
        // Only the low byte of the third helper's result decides whether the fourth runs: 0x0100
        // would count as zero and skip it.
        if ((guest::call(m.rdram, &m.ctx, func_80100848) & 0xFF) != 0) {
            benchmark::DoNotOptimize(guest::call(m.rdram, &m.ctx, func_80100A14));
        }
        benchmark::ClobberMemory();
    }
    const double guest_ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                            static_cast<double>(state.iterations());
    // One call here means the whole group of three or four helpers, not a single helper.
    zarn::bench::report_figure(state, "ns_per_call", guest_ns);
}
BENCHMARK(BM_DecisionHelpers);

} // namespace
