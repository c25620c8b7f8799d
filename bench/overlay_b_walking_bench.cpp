// A frame of the walking step for four actors in free mode, each with the
// three others near enough to push: the step lengths, the step toward or
// away from the partner, the zone overlap pushes, the stance animation
// through the record refill and the wall constraint. Reported in
// microseconds per frame against the 16.7 ms of a 60 Hz frame (the ratio is
// the share of the frame).
#include "game/functions.hpp"
#include "game/kernel/animation/animation.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "game/overlay_b/moves/walking_step.hpp"
#include "game/overlay_b/animation/wall_constraint.hpp"
#include "game/overlay_b/animation/zone_overlap.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/overlay_b_machine.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using guest::s32;
using guest::u16;
using guest::u32;
using guest::u8;
namespace actor = game::actor_record;
namespace anim = game::animation;
namespace frame = game::actor_frame_context;
namespace profile = game::profile_record;
namespace walk = game::walking_step;
namespace wall = game::wall_constraint;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 actors = 4;
constexpr u32 head_table_at = 0x80500000u;
// The descriptors start 0x10000 bytes after the head table. At 4 bytes an entry that leaves room
// for 16384 animations before the two would overlap.
constexpr u32 descriptors_at = 0x80510000u;
// One input word per actor, passed unchanged to the walking step, so the four actors take
// different inputs in the same frame.
constexpr u32 inputs[actors] = {0x0800, 0x0900, 0x0200, 0x0600};

struct Placed {
    float x, z;
    s32 facing;
};
// Entries are matched to actors by index, as in inputs. The positions are close together on
// purpose of the pushes: actors 0 and 1 start 35 apart in x and 30 in z.
constexpr Placed placed[actors] = {
    {-20.0f, 10.0f, 300}, {15.0f, -20.0f, -1700}, {30.0f, 30.0f, 2047}, {-5.0f, -40.0f, -900}};

void f64(zarn::bench::Machine& m, u32 address, double value) {
    guest::write_f64(m.rdram, address, value);
}

// Position and base are written as a pair, so both agree when a frame begins. The facing is set
// once in machine() and is not put back here.
void reset(zarn::bench::Machine& m) {
    for (u32 i = 0; i < actors; i++) {
        const u32 a = actor::at(i);
        guest::write_f32(m.rdram, a + actor::position_x, placed[i].x);
        guest::write_f32(m.rdram, a + actor::position_z, placed[i].z);
        guest::write_f32(m.rdram, a + actor::base_x, placed[i].x);
        guest::write_f32(m.rdram, a + actor::base_z, placed[i].z);
    }
}

zarn::bench::Machine& machine() {
    static zarn::bench::Machine m = [] {
        zarn::bench::Machine fresh = zarn::bench::new_machine(stack_top);
        guest::u8* r = fresh.rdram;
        zarn::bench::place_overlay_b_helpers(fresh);
        // The animation tables the record refill reads: every id 8 frames.
        guest::write_u32(r, anim::head_table, head_table_at);
        // The two table pointers go in along with the entries behind them. The length is the
        // second halfword of a 4-byte entry, so id 3 has its 8 at 0x8050000E.
        guest::write_u32(r, anim::descriptor_table, descriptors_at);
        for (u32 k = 0; k < anim::animation_count; k++) {
            guest::write_u16(r, head_table_at + 4 * k + 2, 8);
        }
        guest::write_u16(r, walk::level_thresholds_2, 0);
        // Each pair is two floats, 8 bytes in all, with the first 1.0 above the second. The last
        // pair, n = 3, holds 5.0 and 4.0.
        for (u32 n = 0; n < 4; n++) {
            guest::write_f32(r, walk::walk_speed_pairs + 8 * n, 2.0f + static_cast<float>(n));
            guest::write_f32(r, walk::walk_speed_pairs + 8 * n + 4, 1.0f + static_cast<float>(n));
        }
        // Nine entries for eight steps: the values run from 0 to 4096 in steps of 512, so the last
        // entry is one past the eighth direction at 3584.
        for (u32 n = 0; n < 9; n++) {
            guest::write_u32(r, walk::eight_way_angles + 4 * n, 512 * n);
        }
        f64(fresh, walk::diagonal_factor, 0.7071);
        f64(fresh, walk::slow_factor, 0.5);
        f64(fresh, walk::shared_push_factor, 0.5);
        f64(fresh, game::zone_overlap::no_contact, -1.0);
        f64(fresh, wall::half_extent_factor, 0.5);
        for (u32 k = 0; k < 17; k++) {
            // The high limits come first, then the low ones. The starting positions stay within 40
            // of the origin on both axes, well inside 250.
            const float rect[4] = {250.0f, 250.0f, -250.0f, -250.0f};
            for (u32 c = 0; c < 4; c++) {
                guest::write_f32(r, wall::wall_rectangles + wall::wall_rectangle_size * k + 4 * c, rect[c]);
            }
        }
        for (u32 i = 0; i < actors; i++) {
            const u32 a = actor::at(i);
            guest::write_u8(r, a + actor::index, static_cast<u8>(i));
            guest::write_u16(r, a + actor::pad_index, static_cast<u16>(i));
            guest::write_u16(r, a + actor::state_flags, 0x0008);
            // The facing is signed but stored through an unsigned write. The cast keeps the two's
            // complement bits, so -1700 is stored as 0xFFFFF95C.
            guest::write_u32(r, a + actor::facing, static_cast<u32>(placed[i].facing));
            // The links form a ring, 0 to 1 to 2 to 3 and back to 0, so the partner's own link
            // points onward and not back. The frame loop sets linked_actor by the same rule.
            guest::write_u8(r, a + actor::linked_index, static_cast<u8>((i + 1) % actors));
            guest::write_u32(r, a + actor::profile_record, profile::at(i));
            guest::write_u8(r, profile::at(i), 2);
            guest::write_u8(r, a + actor::attribute_slot, 1);
            for (u32 s = 0; s < 5; s++) {
                guest::write_u8(r, a + actor::attributes + s, 50);
            }
        }
        reset(fresh);
        return fresh;
    }();
    return m;
}

void BM_WalkingStepFrame(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    guest::u8* r = m.rdram;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        // The step moves the actors, so without this reset they would drift from frame to frame
        // and the work measured would change with the iteration count. Within a frame there is no
        // reset: actor 3 steps after the other three have already run.
        reset(m);
        for (u32 i = 0; i < actors; i++) {
            guest::write_u32(r, frame::address + frame::current_actor, actor::at(i));
            guest::write_u32(r, frame::address + frame::linked_actor, actor::at((i + 1) % actors));
            // Passing the result to DoNotOptimize keeps the compiler from treating it as unused.
            benchmark::DoNotOptimize(guest::call(r, &m.ctx, func_8013DD54, {frame::address, inputs[i], 0}));
        }
        benchmark::ClobberMemory();
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "us_per_frame", us, zarn::bench::frame_budget_us);
}
BENCHMARK(BM_WalkingStepFrame);

} // namespace
