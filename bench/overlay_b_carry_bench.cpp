// Two pairs in the carry walk, both bodies of each pair a frame: the leaders
// walk toward their quarter keeping the partner in front (step length, carry
// step, quarter test and range test), the followers walk with them. Reported
// in microseconds per frame against the 16.7 ms of a 60 Hz frame (the ratio is
// the share of the frame).
#include "game/functions.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/kernel/animation/animation.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "game/overlay_b/moves/walking_step.hpp"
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
namespace ar = game::action_records;
namespace anim = game::animation;
namespace profile = game::profile_record;
namespace walk = game::walking_step;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 actors = 4;
constexpr u32 head_table_at = 0x80500000u;
constexpr u32 descriptors_at = 0x80510000u;
constexpr u32 pair_turn_params = 0x80158AE0u;

// Leaders 0 and 2 walking (sub-step 3) by the quarters, followers 1 and 3 with them.
void reset_pairs(u8* r) {
    for (u32 i = 0; i < actors; i++) {
        const u32 a = actor::at(i);
        const bool leader = (i & 1) == 0;
        guest::write_u16(r, a + actor::sub_step, leader ? 3 : 2);
        guest::write_u16(r, a + actor::animation_frames_left, 1000);
        guest::write_u16(r, a + actor::target_quarter, static_cast<u16>(i / 2));
        guest::write_u32(r, a + actor::facing, 700 * i);
        guest::write_u16(r, a + actor::pair_step_bits, 0);
        guest::write_f32(r, a + actor::position_x, 20.0f * static_cast<float>(i) - 30.0f);
        guest::write_f32(r, a + actor::position_z, 10.0f * static_cast<float>(i));
    }
}

zarn::bench::Machine& machine() {
    static zarn::bench::Machine m = [] {
        zarn::bench::Machine fresh = zarn::bench::new_machine(stack_top);
        u8* r = fresh.rdram;
        zarn::bench::place_overlay_b_helpers(fresh);
        // The animation tables the record refill reads: every id 8 frames.
        guest::write_u32(r, anim::head_table, head_table_at);
        guest::write_u32(r, anim::descriptor_table, descriptors_at);
        for (u32 k = 0; k < anim::animation_count; k++) {
            guest::write_u16(r, head_table_at + 4 * k + 2, 8);
        }
        // Speed class 2 at its top walking level.
        guest::write_u16(r, walk::level_thresholds_2, 0);
        for (u32 n = 0; n < 4; n++) {
            guest::write_f32(r, walk::walk_speed_pairs + 8 * n, 2.0f + static_cast<float>(n));
            guest::write_f32(r, walk::walk_speed_pairs + 8 * n + 4, 1.0f + static_cast<float>(n));
        }
        for (u32 i = 0; i < actors; i++) {
            const u32 a = actor::at(i);
            guest::write_u8(r, a + actor::index, static_cast<u8>(i));
            guest::write_u16(r, a + actor::pad_index, static_cast<u16>(i));
            guest::write_u8(r, a + actor::linked_index, static_cast<u8>(i ^ 1));
            guest::write_u32(r, a + actor::profile_record, profile::at(i));
            guest::write_u8(r, profile::at(i), 2);
            guest::write_u32(r, a + actor::action_record, ar::record_at(i, 10));
            // By the quarters, each walk testing its own point.
            guest::write_u32(r, ar::record_at(i, 10) + ar::action_bits, 0x1000);
            guest::write_f32(r, pair_turn_params + 16 * i + 8, 50.0f);
        }
        reset_pairs(r);
        return fresh;
    }();
    return m;
}

void BM_CarryWalkFrame(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    u8* r = m.rdram;
    reset_pairs(r);
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        for (u32 i = 0; i < actors; i++) {
            guest::write_u8(r, frame::address + frame::actor_index, static_cast<u8>(i));
            guest::write_u8(r, frame::address + frame::linked_index_copy, static_cast<u8>(i ^ 1));
            guest::write_u32(r, frame::address + frame::current_actor, actor::at(i));
            guest::write_u32(r, frame::address + frame::linked_actor, actor::at(i ^ 1));
            guest::call(r, &m.ctx, (i & 1) == 0 ? func_801373BC : func_801379D4, {frame::address});
        }
        // The walk never arrives here: the pairs stay in it.
        for (u32 i = 0; i < actors; i++) {
            guest::write_u16(r, actor::at(i) + actor::pair_step_bits, 0);
            guest::write_u16(r, actor::at(i) + actor::sub_step, (i & 1) == 0 ? 3 : 2);
        }
        benchmark::ClobberMemory();
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "us_per_frame", us, zarn::bench::frame_budget_us);
}
BENCHMARK(BM_CarryWalkFrame);

} // namespace
