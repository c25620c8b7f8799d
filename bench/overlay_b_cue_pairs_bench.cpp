// Two cue pair frames: a carry frame (the holder's carry step with its D-pad
// move, range test, turn and placing, then the held actor's struggle with
// its press count and positioning), and one frame of the aimed swing's turn
// with the partner kept at its distance. Each in nanoseconds against the
// 16.7 ms frame.
#include "game/functions.hpp"
#include "game/kernel/animation/animation.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/pairs/cue_pairs.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/overlay_b_machine.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using guest::u16;
using guest::u32;
using guest::u8;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace cp = game::cue_pairs;
namespace anim = game::animation;

// The guest stack top is handed to new_machine, and the two table addresses below are free guest
// memory this benchmark fills. From head_table_at to descriptors_at there are 0x10000 bytes, room
// for 16384 head entries of four bytes before the tables would meet.
constexpr u32 stack_top = 0x81F00000u;
constexpr u32 head_table_at = 0x80500000u;
constexpr u32 descriptors_at = 0x80510000u;
// One sample times 200 frames and each benchmark takes 50 samples, so 10000 frames are run per
// benchmark and the fastest sample is the one reported.
constexpr int batch = 200;
constexpr int batches = 50;

// Built on the first call and then shared by both benchmarks, so guest memory left by one is what
// the other starts from. Whatever a benchmark relies on has to be written by itself or by its
// frame function, not assumed from here.
zarn::bench::Machine& machine() {
    static zarn::bench::Machine m = [] {
        zarn::bench::Machine fresh = zarn::bench::new_machine(stack_top);
        u8* r = fresh.rdram;
        zarn::bench::place_overlay_b_helpers(fresh);
        // These two words hold the addresses of the tables, not the tables themselves, so they
        // must be set before any routine looks an animation up.
        guest::write_u32(r, anim::head_table, head_table_at);
        guest::write_u32(r, anim::descriptor_table, descriptors_at);
        for (u32 k = 0; k < anim::animation_count; k++) {
            // The length is the second halfword of a four byte entry: for k = 3 it lies at
            // head_table_at + 14. Every animation is made 8 frames long.
            guest::write_u16(r, head_table_at + 4 * k + 2, 8);
        }
        // The pair is linked both ways by i ^ 1, which gives 1 for actor 0 and 0 for actor 1.
        // set_context derives its links the same way, and the two must agree.
        for (u32 i = 0; i < 2; i++) {
            const u32 a = actor::at(i);
            guest::write_u8(r, a + actor::index, static_cast<u8>(i));
            guest::write_u16(r, a + actor::pad_index, static_cast<u16>(i));
            guest::write_u8(r, a + actor::linked_index, static_cast<u8>(i ^ 1));
            guest::write_u32(r, a + actor::profile_record, game::profile_record::at(i));
        }
        // The other two slots take no part and get 0xFFFF in place of a pad number.
        for (u32 i = 2; i < 4; i++) {
            guest::write_u16(r, actor::at(i) + actor::pad_index, 0xFFFF);
        }
        guest::write_f64(r, cp::carry_diagonal_factor, 0.75);
        return fresh;
    }();
    return m;
}

// Both routines of a carry frame are given the one context at frame::address, so it has to be
// filled again for each actor before its call. The stick is marked inactive, which leaves the
// button halves as the only input.
void set_context(u8* r, u32 i, u16 held, u16 pressed) {
    guest::write_u8(r, frame::address + frame::actor_index, static_cast<u8>(i));
    guest::write_u8(r, frame::address + frame::linked_index_copy, static_cast<u8>(i ^ 1));
    guest::write_u32(r, frame::address + frame::current_actor, actor::at(i));
    guest::write_u32(r, frame::address + frame::linked_actor, actor::at(i ^ 1));
    guest::write_u16(r, frame::address + frame::buttons_a, held);
    guest::write_u16(r, frame::address + frame::buttons_b, pressed);
    guest::write_u16(r, frame::address + frame::stick_active, 0);
}

// The holder walking up-right and turning, the held actor pressing.
void carry_frame(zarn::bench::Machine& m) {
    u8* r = m.rdram;
    const u32 holder = actor::at(0);
    const u32 held = actor::at(1);
    // States and sub-steps are written again every frame, so that any change the two calls make to
    // them cannot carry over and each frame of a batch starts in the same step.
    guest::write_u16(r, holder + actor::state_id, 138);
    guest::write_u16(r, held + actor::state_id, 139);
    guest::write_u16(r, holder + actor::sub_step, 2);
    guest::write_u16(r, held + actor::sub_step, 3);
    guest::write_u16(r, holder + actor::pair_step_bits, 0);
    // Refilled each frame, so the presses of the 200 frames in a batch cannot add up and end the
    // struggle.
    guest::write_u16(r, held + actor::recovery_count, 1000);
    // 0x8900 is 0x8000 + 0x0800 + 0x0100: A, D-pad up and D-pad right, held down but not newly
    // pressed.
    set_context(r, 0, 0x8900, 0);
    guest::call(r, &m.ctx, func_80127580, {frame::address});
    // The held actor has the opposite input: nothing held and a new press of A, so there is a
    // press to count in every frame.
    set_context(r, 1, 0, 0x8000);
    guest::call(r, &m.ctx, func_8012779C, {frame::address});
}

// The swinger in sub-step 1 turning with its partner kept at its distance.
void swing_frame(zarn::bench::Machine& m) {
    u8* r = m.rdram;
    const u32 swinger = actor::at(0);
    guest::write_u16(r, swinger + actor::sub_step, 1);
    // Set back to 20 each frame; otherwise a count running down would take the swing out of its
    // turn partway through a batch.
    guest::write_u16(r, swinger + actor::animation_frames_left, 20);
    set_context(r, 0, 0, 0);
    guest::call(r, &m.ctx, func_80127CA0, {frame::address});
}

void BM_CarryFrame(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    // The carry distance and the held actor's z start at the same 60. They are set once, ahead of
    // the samples, and carry_frame does not write them again.
    guest::write_f32(m.rdram, cp::carry_distance_of(0), 60.0f);
    guest::write_f32(m.rdram, actor::at(1) + actor::position_z, 60.0f);
    double best = 1e30;
    for (auto _ : state) {
        // The lowest sample is kept, because interruptions by the host can only add time. The
        // start value of 1e30 lies above any real sample, so the first one replaces it.
        best = std::min(best, zarn::bench::batch_ns(batch, [&] { carry_frame(m); }));
    }
    zarn::bench::report_against_budget(state, "ns_per_frame", best, zarn::bench::frame_budget_ns);
}
BENCHMARK(BM_CarryFrame)->Iterations(batches);

void BM_SwingTurnFrame(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    u8* r = m.rdram;
    // swing_frame does not write these fields, so they are set here, once and outside the timed
    // part.
    guest::write_u32(r, actor::at(0) + actor::status_bits_b, 0);
    guest::write_u32(r, actor::at(0) + actor::turn_step, 12);
    guest::write_f32(r, cp::swing_distance_of(0), 50.0f);
    double best = 1e30;
    for (auto _ : state) {
        best = std::min(best, zarn::bench::batch_ns(batch, [&] { swing_frame(m); }));
    }
    zarn::bench::report_against_budget(state, "ns_per_frame", best, zarn::bench::frame_budget_ns);
}
BENCHMARK(BM_SwingTurnFrame)->Iterations(batches);

} // namespace
