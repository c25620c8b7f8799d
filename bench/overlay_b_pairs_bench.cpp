// Two pairs in the turning hold, both bodies of each pair a frame: the
// leaders turn their pairs with held turn buttons (the hold step, the range
// test and the countdown), the followers keep their range and watch the
// leaders' step bits. Reported in microseconds per frame against the 16.7 ms
// of a 60 Hz frame (the ratio is the share of the frame).
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/pairs/pair_hold.hpp"
#include "game/overlay_b/moves/walking_step.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/overlay_b_machine.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using guest::s16;
using guest::u16;
using guest::u32;
using guest::u8;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace hold = game::pair_hold;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 actors = 4;
constexpr u32 profiles = 0x80400000u;
constexpr u32 leading_state = 84;
constexpr u16 turn_buttons = 0x0100;

// Leaders 0 and 2 in the hold with turning allowed, followers 1 and 3.
void reset_pairs(u8* r) {
    for (u32 i = 0; i < actors; i++) {
        const u32 a = actor::at(i);
        guest::write_u16(r, a + actor::sub_step, 2);
        guest::write_u16(r, a + actor::move_frames, 1000);
        guest::write_u32(r, a + actor::facing, 900 * i);
        guest::write_u32(r, a + actor::status_bits_b, hold::turning);
        guest::write_u16(r, a + actor::state_marks, 0x0003);
        guest::write_u16(r, a + actor::pair_step_bits, 0);
        guest::write_u16(r, a + actor::state_id, static_cast<u16>((i & 1) == 0 ? leading_state : leading_state + 1));
        guest::write_f32(r, a + actor::position_x, 60.0f * static_cast<float>(i) - 90.0f);
        guest::write_f32(r, a + actor::position_z, 10.0f * static_cast<float>(i));
    }
}

zarn::bench::Machine& machine() {
    static zarn::bench::Machine m = [] {
        zarn::bench::Machine fresh = zarn::bench::new_machine(stack_top);
        u8* r = fresh.rdram;
        zarn::bench::place_overlay_b_helpers(fresh);
        for (u32 n = 0; n <= 8; n++) {
            guest::write_u32(r, game::walking_step::eight_way_angles + 4 * n, 1500);
        }
        for (u32 i = 0; i < actors; i++) {
            const u32 a = actor::at(i);
            guest::write_u8(r, a + actor::index, static_cast<u8>(i));
            guest::write_u16(r, a + actor::pad_index, static_cast<u16>(i));
            guest::write_u8(r, a + actor::linked_index, static_cast<u8>(i ^ 1));
            guest::write_u32(r, a + actor::profile_record, profiles + 0x40 * i);
            guest::write_f32(r, hold::params_of(i) + hold::params_distance, 60.0f);
            guest::write_u32(r, hold::params_of(i) + hold::params_angle, 300 * i);
        }
        reset_pairs(r);
        return fresh;
    }();
    return m;
}

void BM_TurningHoldFrame(benchmark::State& state) {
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
            guest::write_u16(r, frame::address + frame::buttons_a, turn_buttons);
            // The hold never runs out here.
            guest::write_u16(r, actor::at(i) + actor::move_frames, 1000);
            guest::call(r, &m.ctx, (i & 1) == 0 ? func_801350A0 : func_801355D0, {frame::address});
        }
        benchmark::ClobberMemory();
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "us_per_frame", us, zarn::bench::frame_budget_us);
}
BENCHMARK(BM_TurningHoldFrame);

} // namespace
