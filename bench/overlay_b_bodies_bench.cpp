// The two floor tests a frame of four actors runs most: the zone overlap test
// of each actor against its three neighbours, every zone built from the
// actor's body, with its pushes; and the wall constraint of each actor with
// the box of all its joints. Reported in microseconds per frame against the
// 16.7 ms of a 60 Hz frame (the ratio is the share of the frame).
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/animation/wall_constraint.hpp"
#include "game/overlay_b/animation/zone_builder.hpp"
#include "game/overlay_b/animation/zone_overlap.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/overlay_b_machine.hpp"

#include <benchmark/benchmark.h>

#include <bit>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using guest::s32;
using guest::u32;
namespace actor = game::actor_record;
namespace wall = game::wall_constraint;
namespace zb = game::zone_builder;
namespace overlap = game::zone_overlap;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 actors = 4;
constexpr u32 all_joints_box = 0xFFFFE;

struct Placed {
    float x, z;
    s32 facing;
};
constexpr Placed placed[actors] = {
    {-30.0f, 10.0f, 300}, {20.0f, -25.0f, -1700}, {45.0f, 40.0f, 2047}, {-5.0f, -60.0f, -900}};

void f64(zarn::bench::Machine& m, u32 address, double value) {
    guest::write_f64(m.rdram, address, value);
}

// Every actor in play, sharing a layer and taking its body's zone; the wall
// rectangles and the constants of both tests.
void place(zarn::bench::Machine& m) {
    guest::u8* r = m.rdram;
    zarn::bench::place_overlay_b_helpers(m);
    for (const zb::ModeConstants& k : {zb::floor_mode, zb::vertical_mode}) {
        f64(m, k.angle_scale, zarn::bench::radians_to_units);
        f64(m, k.radius_factor, 0.5);
        f64(m, k.radius_threshold, 18.0);
        f64(m, k.pivot_factor, 0.5);
        f64(m, k.turn_scale, zarn::bench::units_to_radians);
    }
    f64(m, overlap::extra_reach, 6.0);
    f64(m, overlap::no_contact, -1.0);
    for (u32 k = 0; k < 17; k++) {
        const float rect[4] = {250.0f, 50.0f, -250.0f, -250.0f}; // x upper crossed by actor 2
        for (u32 c = 0; c < 4; c++) {
            guest::write_f32(r, wall::wall_rectangles + wall::wall_rectangle_size * k + 4 * c, rect[c]);
        }
    }
    for (u32 k = 3; k < 7; k++) {
        guest::write_u32(r, wall::wall_masks + 4 * k, 0x0300);
    }
    f64(m, wall::widen_lower, -4.0);
    f64(m, wall::widen_upper, 4.0);
    f64(m, wall::half_extent_factor, 0.5);
    f64(m, wall::far_side_z, 200.0);
    f64(m, wall::near_band_low_x, -30.0);
    f64(m, wall::near_band_high_x, 30.0);
    for (u32 i = 0; i < actors; i++) {
        const u32 a = actor::at(i);
        guest::write_u8(r, a + actor::index, static_cast<guest::u8>(i));
        guest::write_u16(r, a + actor::pad_index, static_cast<guest::u16>(i));
        guest::write_u16(r, a + actor::state_flags, 0x0008);
        guest::write_u16(r, a + actor::motion_flags, overlap::body_zone);
        guest::write_u32(r, a + actor::facing, static_cast<u32>(placed[i].facing));
    }
}

// Puts every actor and its body back where the benchmark placed it, so each
// frame measures and pushes alike.
void reset(zarn::bench::Machine& m) {
    for (u32 i = 0; i < actors; i++) {
        const u32 a = actor::at(i);
        guest::write_f32(m.rdram, a + actor::position_x, placed[i].x);
        guest::write_f32(m.rdram, a + actor::position_z, placed[i].z);
        for (u32 j = 1; j < actor::joint_point_count; j++) {
            const float spread = j == 1 ? 0.0f : static_cast<float>(j % 5) * 6.0f - 12.0f;
            guest::write_f32(m.rdram, a + actor::joint_point(j), placed[i].x + spread);
            guest::write_f32(m.rdram, a + actor::joint_point(j) + 4, 40.0f);
            guest::write_f32(m.rdram, a + actor::joint_point(j) + 8, placed[i].z + (j == 5 ? 20.0f : -spread));
        }
    }
}

zarn::bench::Machine& machine() {
    static zarn::bench::Machine m = [] {
        zarn::bench::Machine fresh = zarn::bench::new_machine(stack_top);
        place(fresh);
        reset(fresh);
        return fresh;
    }();
    return m;
}

void BM_ZoneOverlapFrame(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        reset(m);
        for (u32 i = 0; i < actors; i++) {
            benchmark::DoNotOptimize(
                guest::call(m.rdram, &m.ctx, func_801389B8, {actor::at(i), std::bit_cast<u32>(4.0f)}));
        }
        benchmark::ClobberMemory();
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "us_per_frame", us, zarn::bench::frame_budget_us);
}
BENCHMARK(BM_ZoneOverlapFrame);

void BM_WallConstraintFrame(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        reset(m);
        for (u32 i = 0; i < actors; i++) {
            benchmark::DoNotOptimize(guest::call(m.rdram, &m.ctx, func_80139250,
                                                 {actor::at(i), std::bit_cast<u32>(2.0f), 0, all_joints_box}));
        }
        benchmark::ClobberMemory();
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "us_per_frame", us, zarn::bench::frame_budget_us);
}
BENCHMARK(BM_WallConstraintFrame);

} // namespace
