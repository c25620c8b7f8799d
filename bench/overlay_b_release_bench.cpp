// Two releasing pairs in sub-step 1, both bodies of each pair a frame: the
// held actors count down with the reply checks and the periodic check
// running, the holders watch for the release. Reported in microseconds per
// frame against the 16.7 ms of a 60 Hz frame (the ratio is the share of the
// frame).
#include "game/functions.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/profile_record.hpp"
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
namespace profile = game::profile_record;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 actors = 4;

// Holders 0 and 2, held actors 1 and 3, all in sub-step 1 with the counters
// in the reply checks' window.
void reset_pairs(u8* r) {
    for (u32 i = 0; i < actors; i++) {
        const u32 a = actor::at(i);
        guest::write_u16(r, a + actor::sub_step, 1);
        guest::write_u16(r, a + actor::animation_frames_left, 1000);
        guest::write_u16(r, a + actor::recovery_count, 3);
        guest::write_u16(r, a + actor::pair_step_bits, 0);
        guest::write_u16(r, a + actor::meter, 50);
    }
}

zarn::bench::Machine& machine() {
    static zarn::bench::Machine m = [] {
        zarn::bench::Machine fresh = zarn::bench::new_machine(stack_top);
        u8* r = fresh.rdram;
        zarn::bench::place_overlay_b_helpers(fresh);
        // The options that let every reply check run.
        guest::write_u32(r, game::overlay_b_setup_words::rule_flags, 0x02 | 0x08 | 0x10 | 0x100);
        for (u32 i = 0; i < actors; i++) {
            const u32 a = actor::at(i);
            guest::write_u8(r, a + actor::index, static_cast<u8>(i));
            guest::write_u16(r, a + actor::pad_index, static_cast<u16>(i));
            guest::write_u8(r, a + actor::linked_index, static_cast<u8>(i ^ 1));
            guest::write_u8(r, a + actor::actor_flags, 0x08);
            guest::write_u32(r, a + actor::profile_record, profile::at(i));
            guest::write_u32(r, a + actor::action_record, ar::record_at(i, 10));
            guest::write_u32(r, ar::record_at(i, 10) + ar::action_bits, 0x80 | 0x100 | 0x4000);
            guest::write_f32(r, a + actor::position_x, 40.0f * static_cast<float>(i) - 60.0f);
            guest::write_u8(r, a + actor::attributes, 10); // the replies' attribute never qualifies
        }
        reset_pairs(r);
        return fresh;
    }();
    return m;
}

void BM_ReleasingPairsFrame(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    u8* r = m.rdram;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        reset_pairs(r);
        for (u32 i = 0; i < actors; i++) {
            guest::write_u8(r, frame::address + frame::actor_index, static_cast<u8>(i));
            guest::write_u8(r, frame::address + frame::linked_index_copy, static_cast<u8>(i ^ 1));
            guest::write_u32(r, frame::address + frame::current_actor, actor::at(i));
            guest::write_u32(r, frame::address + frame::linked_actor, actor::at(i ^ 1));
            guest::call(r, &m.ctx, (i & 1) == 0 ? func_801424F4 : func_80142814, {frame::address});
        }
        benchmark::ClobberMemory();
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "us_per_frame", us, zarn::bench::frame_budget_us);
}
BENCHMARK(BM_ReleasingPairsFrame);

} // namespace
