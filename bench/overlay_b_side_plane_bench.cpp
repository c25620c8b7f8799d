// Four actors on the side planes for a frame: each climbs sideways through
// the side-plane step and runs the strike at the plane's sub-step; reported
// in ns per frame and as a share of the 16.7 ms frame.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/overlay_b_machine.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;
using guest::u16;
using guest::u32;
namespace actor = game::actor_record;
namespace fc = game::actor_frame_context;

constexpr u32 stack_top = 0x81F00000u;
// The count has to stay even, because the frame loop pairs actors with i ^ 1. With 3, actor 2
// would be linked to record 3, which the set-up would not fill.
constexpr u32 actors = 4;

// Built on the first call and handed out by reference afterwards, so guest memory keeps what
// earlier frames wrote. The benchmark library may enter the benchmark function more than once, and
// each entry goes on from that memory.
zarn::bench::Machine& machine() {
    static zarn::bench::Machine m = [] {
        zarn::bench::Machine fresh = zarn::bench::new_machine(stack_top);
        zarn::bench::place_overlay_b_helpers(fresh);
        guest::u8* r = fresh.rdram;
        for (u32 i = 0; i < actors; i++) {
            const u32 a = actor::at(i);
            guest::write_u8(r, a + actor::index, static_cast<guest::u8>(i));
            guest::write_u16(r, a + actor::pad_index, static_cast<u16>(i));
            guest::write_u16(r, a + actor::state_flags, 0x0080);
            guest::write_u16(r, a + actor::direction_quarter, static_cast<u16>(i));
            guest::write_u16(r, a + actor::animation_id, 6487);
            guest::write_u16(r, a + actor::animation_frames_left, 5);
            guest::write_u16(r, a + actor::sub_step, 1);
            // Frame 3 lies between the two marks written next: past mark 2 and short of mark 6.
            guest::write_u16(r, a + actor::animation_frame, 3);
            guest::write_u8(r, a + actor::anim_frame_mark_a, 2);
            guest::write_u8(r, a + actor::anim_frame_mark_b, 6);
            guest::write_f32(r, a + actor::velocity_x, 0.0f);
            // Far apart on their planes, with a body about the reference point.
            const float x = -150.0f + 100.0f * static_cast<float>(i);
            guest::write_f32(r, a + actor::position_x, x);
            guest::write_f32(r, a + actor::position_y, 60.0f);
            // Each point is three floats, and point 0 is not written here. For actor 0 and k = 5
            // the point is (-149, 65, 2).
            for (u32 k = 1; k < actor::joint_point_count; k++) {
                guest::write_f32(r, a + actor::joint_point(k), x + static_cast<float>(k % 4));
                guest::write_f32(r, a + actor::joint_point(k) + 4, 60.0f + static_cast<float>(k));
                guest::write_f32(r, a + actor::joint_point(k) + 8, static_cast<float>(k % 3));
            }
        }
        // Walls and heights far outside the actors, the doubles of the wall
        // test, and the zone builder's.
        for (u32 kind = 0; kind < 17; kind++) {
            // Records lie 16 bytes apart, so kind 16 starts at 0x8014ED1C. The two high limits
            // come before the two low ones, and the actors start with x between -150 and 150.
            const u32 w = 0x8014EC1Cu + 16 * kind;
            guest::write_f32(r, w + 0, 1000.0f);
            guest::write_f32(r, w + 4, 1000.0f);
            guest::write_f32(r, w + 8, -1000.0f);
            guest::write_f32(r, w + 12, -1000.0f);
        }
        const std::pair<u32, double> doubles[] = {
            {0x801532F0u, -5.0},   {0x801532F8u, 5.0},    {0x80153300u, 0.5},     {0x80153308u, 1000.0},
            {0x80153310u, 1000.0}, {0x80153318u, 1001.0}, {0x80153320u, -1000.0}, {0x80153328u, 1000.0},
        };
        for (const auto& [address, value] : doubles) {
            guest::write_f64(r, address, value);
        }
        zarn::bench::place_zone_builder_doubles(fresh);
        return fresh;
    }();
    return m;
}

void BM_SidePlaneFrame(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    guest::u8* r = m.rdram;
    // The clock runs over the whole loop and is divided by the iteration count, so the figure
    // covers all four actors. Nothing puts the actors back between frames; each frame starts from
    // the state the last one left.
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        for (u32 i = 0; i < actors; i++) {
            // Both pointers are set before the two calls, which share this one context block. The
            // pairs are 0 with 1 and 2 with 3.
            guest::write_u32(r, fc::address + fc::current_actor, actor::at(i));
            guest::write_u32(r, fc::address + fc::linked_actor, actor::at(i ^ 1));
            benchmark::DoNotOptimize(guest::call(r, &m.ctx, func_800F8000, {fc::address, 0x0100}));
            guest::call(r, &m.ctx, func_800F9690, {fc::address});
        }
        benchmark::ClobberMemory();
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "ns_per_frame", ns, zarn::bench::frame_budget_ns);
}
BENCHMARK(BM_SidePlaneFrame);

} // namespace
