// One frame of each match camera (the group camera over four actors, the
// pair camera in a preset kind, the close-up camera on a focus actor), in ns
// against the 16.7 ms frame.
#include "game/functions.hpp"
#include "game/overlay_b/cameras/camera_state.hpp"
#include "game/overlay_b/match_state.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/overlay_b_machine.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <numbers>

namespace {

using Clock = std::chrono::steady_clock;
using guest::u32;
using guest::u8;
namespace cam = game::camera_state;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 list_at = 0x80400000u;
constexpr u32 square_half_width = 0x8004AD30u;

// Built on the first call and then shared by all three benchmarks. Nothing puts guest memory back
// between frames or benchmarks, so each camera call starts from what the calls before it left
// there.
zarn::bench::Machine& machine() {
    static zarn::bench::Machine m = [] {
        zarn::bench::Machine fresh = zarn::bench::new_machine(stack_top);
        zarn::bench::place_overlay_b_helpers(fresh);
        u8* r = fresh.rdram;
        // Every tuning double of the three cameras 0.5, the turns a full turn.
        for (u32 at = 0x8014F3C8u; at <= 0x8014F710u; at += 8) {
            guest::write_f64(r, at, 0.5);
        }
        // These addresses lie inside the range filled just above, so this loop has to come second
        // or 0.5 would overwrite the full turns.
        for (const u32 turn : {0x8014F520u, 0x8014F528u, 0x8014F530u, 0x8014F538u, 0x8014F548u, 0x8014F558u,
                               0x8014F5C0u, 0x8014F5C8u, 0x8014F5D8u, 0x8014F5E0u, 0x8014F6A0u, 0x8014F6B0u}) {
            guest::write_f64(r, turn, 2.0 * std::numbers::pi);
        }
        guest::write_f64(r, square_half_width, 300.0);
        for (u32 i = 0; i < 4; i++) {
            guest::write_u16(r, game::match_state::model_id(i), 0);
            const u32 v = cam::view_point(i);
            // The four points stand on a slanted line at height 10: x runs -60, -20, 20, 60 while
            // z runs 30, 10, -10, -30.
            guest::write_f32(r, v, 40.0f * static_cast<float>(i) - 60.0f);
            guest::write_f32(r, v + 4, 10.0f);
            guest::write_f32(r, v + 8, 30.0f - 20.0f * static_cast<float>(i));
            // The list holds the halfwords 0, 1, 2, 3 in order; the pair and close-up calls take
            // its address as their second argument.
            guest::write_u16(r, list_at + 2 * i, static_cast<guest::u16>(i));
        }
        for (guest::u16 shot = 20; shot <= 36; shot++) {
            guest::write_u16(r, cam::shot_radii + 2 * shot, 300);
            guest::write_u16(r, cam::shot_heights + 2 * shot, 120);
        }
        return fresh;
    }();
    return m;
}

template <typename Run>
void camera_frame(benchmark::State& state, Run run) {
    // Fetched before the clock starts, so the one-time set-up stays out of the measured time.
    zarn::bench::Machine& m = machine();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        run(m);
        // Makes the compiler assume memory is read and written here, so the frame's stores can't
        // be dropped as unused.
        benchmark::ClobberMemory();
    }
    // The mean over the whole loop: 1,000 iterations in 2 ms give 2,000 ns per frame.
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "ns_per_frame", ns, zarn::bench::frame_budget_ns);
}

void BM_GroupCamera(benchmark::State& state) {
    camera_frame(state, [](zarn::bench::Machine& m) { guest::call(m.rdram, &m.ctx, func_800EB640); });
}
BENCHMARK(BM_GroupCamera);

void BM_PairCamera(benchmark::State& state) {
    camera_frame(state, [](zarn::bench::Machine& m) { guest::call(m.rdram, &m.ctx, func_800EBEFC, {4, list_at}); });
}
BENCHMARK(BM_PairCamera);

void BM_CloseUpCamera(benchmark::State& state) {
    camera_frame(state, [](zarn::bench::Machine& m) {
        // 21 is among the shot numbers 20 to 36 whose radius and height the set-up fills.
        guest::call(m.rdram, &m.ctx, func_800ED464, {0x0200 | 21, list_at});
    });
}
BENCHMARK(BM_CloseUpCamera);

} // namespace
