// Four actors in the glide-and-contact sub-step of the special approach: the
// contact test each frame, the zone step as the animation runs out and the
// approach glide. Reported in microseconds per frame against the 16.7 ms of a
// 60 Hz frame (the ratio is the share of the frame).
#include "game/functions.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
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

// Every actor gliding in sub-step 2 of state 132, past its mark, with frames left.
void reset_actors(u8* r) {
    // These are the fields put back before each frame, so that no frame starts from the sub-step
    // or frame counts the last one left. Frame 8 is past the mark of 4 set in machine(), and 8
    // plus the 12 frames left makes the 20 of base_frames. Positions are not restored here.
    for (u32 i = 0; i < actors; i++) {
        const u32 a = actor::at(i);
        guest::write_u16(r, a + actor::state_id, 132);
        guest::write_u16(r, a + actor::sub_step, 2);
        guest::write_u16(r, a + actor::animation_frame, 8);
        guest::write_u16(r, a + actor::animation_frames_left, 12);
        guest::write_u8(r, a + actor::link_flags, 0);
    }
}

zarn::bench::Machine& machine() {
    static zarn::bench::Machine m = [] {
        zarn::bench::Machine fresh = zarn::bench::new_machine(stack_top);
        u8* r = fresh.rdram;
        zarn::bench::place_overlay_b_helpers(fresh);
        guest::write_f64(r, 0x80153DF8u, 24.0);
        guest::write_f64(r, 0x80153E00u, 2.5);
        for (u32 i = 0; i < actors; i++) {
            const u32 a = actor::at(i);
            guest::write_u8(r, a + actor::index, static_cast<u8>(i));
            guest::write_u16(r, a + actor::pad_index, static_cast<u16>(i));
            // Flipping the low bit links 0 with 1 and 2 with 3, so each actor's partner links back
            // to it. The frame loop must use the same pairing when it fills the context.
            guest::write_u8(r, a + actor::linked_index, static_cast<u8>(i ^ 1));
            guest::write_u32(r, a + actor::profile_record, profile::at(i));
            guest::write_u32(r, a + actor::action_record, ar::record_at(i, 10));
            guest::write_u8(r, a + actor::base_frames, 20);
            guest::write_u8(r, a + actor::anim_frame_mark_b, 4);
            // The actors stand at x = -90, -30, 30 and 90, so linked partners start 60 apart.
            guest::write_f32(r, a + actor::position_x, 60.0f * static_cast<float>(i) - 90.0f);
        }
        // The same reset serves set-up and frame loop, which keeps the starting values in one
        // place.
        reset_actors(r);
        return fresh;
    }();
    return m;
}

void BM_SpecialApproachFrame(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    u8* r = m.rdram;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        // This runs inside the timed span, so its twenty small writes count towards the reported
        // figure.
        reset_actors(r);
        for (u32 i = 0; i < actors; i++) {
            // The context names each actor twice, by index and by record address. All four fields
            // are rewritten for each call, since a leftover value would mix one actor's index with
            // another's record.
            guest::write_u8(r, frame::address + frame::actor_index, static_cast<u8>(i));
            guest::write_u8(r, frame::address + frame::linked_index_copy, static_cast<u8>(i ^ 1));
            guest::write_u32(r, frame::address + frame::current_actor, actor::at(i));
            guest::write_u32(r, frame::address + frame::linked_actor, actor::at(i ^ 1));
            guest::call(r, &m.ctx, func_80146F78, {frame::address});
        }
        benchmark::ClobberMemory();
    }
    // The duration is taken in microseconds to match frame_budget_us below; a nanosecond figure
    // here would make the share of the frame a thousand times too large.
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "us_per_frame", us, zarn::bench::frame_budget_us);
}
BENCHMARK(BM_SpecialApproachFrame);

} // namespace
