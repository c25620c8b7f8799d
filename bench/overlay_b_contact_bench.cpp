// A frame of the approach's reach search at its worst and of the reaction
// body's playing sub-step, for four actors: each searches three candidates,
// none within reach, every one by the reach-ahead path (two distances, the
// point ahead and the chest and base tests), then plays its reaction with
// the zone overlap and wall tests. Reported in microseconds per frame against
// the 16.7 ms of a 60 Hz frame (the ratio is the share of the frame).
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/overlay_b_machine.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using guest::u16;
using guest::u32;
using guest::u8;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 actors = 4;
constexpr u32 profiles = 0x80400000u;
constexpr u32 joint_radii = 0x8016EEF0u;

zarn::bench::Machine& machine() {
    static zarn::bench::Machine m = [] {
        zarn::bench::Machine fresh = zarn::bench::new_machine(stack_top);
        u8* r = fresh.rdram;
        zarn::bench::place_overlay_b_helpers(fresh);
        guest::write_f64(r, 0x80153218u, 0.5);  // reach scale
        guest::write_f64(r, 0x80153220u, 50.0); // height limits and radius scale
        guest::write_f64(r, 0x80153228u, 3.0);
        guest::write_f64(r, 0x80153230u, 70.0);
        guest::write_f64(r, 0x80153178u, 0.5); // late share of the base frames
        for (u32 i = 0; i < actors; i++) {
            const u32 a = actor::at(i);
            const float x = 300.0f * static_cast<float>(i);
            guest::write_u8(r, a + actor::index, static_cast<u8>(i));
            guest::write_u16(r, a + actor::pad_index, static_cast<u16>(i));
            guest::write_u8(r, a + actor::linked_index, static_cast<u8>(i ^ 1));
            guest::write_u32(r, a + actor::profile_record, profiles + 0x40 * i);
            // A block bit the candidate list takes and nothing else reads:
            // every other actor is a candidate.
            guest::write_u8(r, a + actor::contact_block_bits, 0x04);
            guest::write_u16(r, a + actor::animation_frame, 4);
            guest::write_u16(r, a + actor::animation_frames_left, 20);
            guest::write_u8(r, a + actor::anim_frame_mark_a, 2);
            guest::write_u8(r, a + actor::anim_frame_mark_b, 8);
            guest::write_u8(r, a + actor::anim_end_posture, 25);
            guest::write_u8(r, a + actor::base_frames, 30);
            guest::write_u16(r, a + actor::animation_id, 6100);
            guest::write_u16(r, a + actor::sub_step, 1);
            for (u32 k = 0; k < actor::joint_point_count; k++) {
                const u32 p = a + actor::joint_point(k);
                guest::write_f32(r, p, x);
                guest::write_f32(r, p + 4, 10.0f * static_cast<float>(k));
                guest::write_f32(r, p + 8, 2.0f * static_cast<float>(k));
            }
            guest::write_f32(r, a + actor::position_x, x);
            for (u32 b = 0; b < 25; b++) {
                guest::write_f32(r, joint_radii + 100 * i + 4 * b, 6.0f);
            }
        }
        return fresh;
    }();
    return m;
}

void BM_ReachAndReactionFrame(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    u8* r = m.rdram;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        for (u32 i = 0; i < actors; i++) {
            const u32 a = actor::at(i);
            guest::write_u8(r, frame::address + frame::actor_index, static_cast<u8>(i));
            guest::write_u32(r, frame::address + frame::current_actor, a);
            guest::write_u32(r, frame::address + frame::linked_actor, actor::at(i ^ 1));
            guest::call(r, &m.ctx, func_8013401C, {a});
            guest::call(r, &m.ctx, func_80132974, {frame::address});
        }
        benchmark::ClobberMemory();
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "us_per_frame", us, zarn::bench::frame_budget_us);
}
BENCHMARK(BM_ReachAndReactionFrame);

} // namespace
