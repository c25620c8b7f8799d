// The match's world objects and replay, a frame each: the objects' motion
// and instance steps with two objects falling and two in flight, handed to
// the game's own instance routine; the recorder with four actors in play,
// the packed objects and the automatic trigger's checks; and a playback
// frame that poses four actors from the rings with the game's own posing and
// places the four objects. Reported in microseconds per frame against the
// 16.7 ms of a 60 Hz frame (the ratio is the share of the frame).
#include "game/functions.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/replay_control.hpp"
#include "game/overlay_b/objects/world_objects.hpp"
#include "game/scene/scene.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/overlay_b_machine.hpp"
#include "support/overlay_b_posing.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using guest::s16;
using guest::u16;
using guest::u32;
using guest::u8;
namespace actor = game::actor_record;
namespace objects = game::world_objects;
namespace rc = game::replay_control;
namespace sx = game::scene_extras;
namespace ps = game::prop_state;
namespace so = game::scene_object;
namespace posing = zarn::bench::posing;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 render_nodes_at = 0x80740000u;
constexpr s16 window = 20; // ring positions recorded for the playback

// The start values that follow no formula; the rest of a record's values are constants or computed
// from the object's number in reset_objects.
struct Moving {
    u8 flags;
    float y;
};
// Indexed by object number. The first two share bit 0x01 and start high, at 400 and 500; the
// others carry 0x02 and 0x04 and start at 60 and 70. If objects::count grew, the new entries would
// silently be zero: no flags, height 0.
constexpr Moving moving[objects::count] = {{0x01, 400.0f}, {0x09, 500.0f}, {0x02, 60.0f}, {0x04, 70.0f}};

// Records in motion again, each shown by its instance as a free object of its kind.
void reset_objects(zarn::bench::Machine& m) {
    // The machine comes in as an argument because machine() also calls this while its static is
    // still being built; calling machine() from here would re-enter that initialisation, which is
    // undefined.
    guest::u8* r = m.rdram;
    for (u32 i = 0; i < objects::count; i++) {
        const u32 rec = objects::record_at(i);
        // The same number, 3 to 6 for objects 0 to 3, goes into the record's two kind fields and,
        // below, into the instance, so the three agree at the start of a frame.
        guest::write_u8(r, rec + objects::kind, static_cast<u8>(3 + i));
        guest::write_u8(r, rec + objects::model_kind, static_cast<u8>(3 + i));
        guest::write_u8(r, rec + objects::owner_index, objects::nobody);
        guest::write_u8(r, rec + objects::object_flags, moving[i].flags);
        guest::write_f32(r, rec + objects::position_x, 10.0f * static_cast<float>(i));
        guest::write_f32(r, rec + objects::position_y, moving[i].y);
        guest::write_u32(r, rec + objects::heading, 300 * i);
        // With least_speed at 0.5, a step of -0.125 would need 44 additions to bring 6.0 down to
        // it, so a single frame after a reset starts far from that value.
        guest::write_f32(r, rec + objects::speed, 6.0f);
        guest::write_f32(r, rec + objects::speed_step, -0.125f);
        guest::write_f32(r, rec + objects::rise, 2.0f);
        guest::write_f32(r, rec + objects::rise_step, -0.25f);
        const u32 inst = objects::instance(i);
        guest::write_u8(r, inst + ps::kind, static_cast<u8>(3 + i));
        guest::write_u8(r, inst + ps::figure, 0xFF);
        guest::write_u8(r, inst + ps::finished, 0);
    }
}

// Built on the first call, then shared by the three benchmarks: whatever one of them writes is
// still there when the next starts, so each sets the state it depends on before or inside its
// loop.
zarn::bench::Machine& machine() {
    static zarn::bench::Machine m = [] {
        zarn::bench::Machine fresh = zarn::bench::new_machine(stack_top);
        guest::u8* r = fresh.rdram;
        zarn::bench::place_overlay_b_helpers(fresh);
        posing::place_pose_data(fresh);
        posing::place_archive(fresh);
        posing::start_posing(fresh);
        // The scales come in reciprocal pairs: 4.0 with 0.25 for positions, 0.0625 with 16.0 for
        // the objects' packed angles. Changing one without its partner would make values come back
        // at another size than they were stored.
        posing::f64(fresh, objects::least_speed, 0.5);
        posing::f64(fresh, objects::fall_step, 2.5);
        posing::f64(fresh, objects::packed_position_scale, 4.0);
        posing::f64(fresh, objects::packed_angle_scale, 0.0625);
        posing::f64(fresh, rc::recording_scale, 4.0);
        posing::f64(fresh, rc::play_scale, 0.25);
        posing::f64(fresh, rc::object_scale, 0.25);
        posing::f64(fresh, rc::object_byte_scale, 16.0);
        for (u32 i = 0; i < objects::count; i++) {
            // Gives each object's node its own address, 16 bytes apart: object 3 gets 0x80740030.
            guest::write_u32(r, sx::prop_nodes + so::size * i + so::first_node, render_nodes_at + 16 * i);
            // One bit per index: 0x100000, 0x200000, 0x400000 and 0x800000. Together they make the
            // 0x00F00000 written to match_flags below, so all four bits are set there.
            guest::write_u32(r, rc::actor_replay_bits + 4 * i, 0x100000u << i);
        }
        // Replays start by themselves, but no actor is on its key frame.
        guest::write_u32(r, game::overlay_b_setup_words::match_option, 0x100);
        guest::write_u32(r, game::match_state::match_flags, 0x00F00000u);
        for (u32 i = 0; i < posing::actors; i++) {
            const u32 a = actor::at(i);
            guest::write_u8(r, a + actor::index, static_cast<u8>(i));
            guest::write_u16(r, a + actor::pad_index, static_cast<u16>(i));
            guest::write_u8(r, a + actor::actor_flags, 0x08);
            // Flipping the lowest bit links the actors both ways in pairs: 0 with 1, 2 with 3.
            guest::write_u8(r, a + actor::linked_index, static_cast<u8>(i ^ 1));
            guest::write_u8(r, a + actor::anim_key_frame, 200);
            guest::write_f32(r, a + actor::position_x, 40.0f * static_cast<float>(i));
            guest::write_u32(r, a + actor::facing, 700 * i);
            guest::write_u16(r, a + actor::animation_id, static_cast<u16>(posing::first_id + static_cast<s16>(i)));
            // The playback's window: the actor's animation frame by frame.
            for (s16 p = 0; p < window; p++) {
                const u32 e = rc::actor_frame(i, static_cast<u32>(p));
                // Stored at four times the size, like recording_scale: actor 2 starts at 320,
                // which is its position 80 times 4. Each ring position adds 4, one unit; the
                // largest value, 480 + 76 = 556, fits the 16 bits easily.
                guest::write_u16(r, e + rc::frame_x, static_cast<u16>(160 * i + 4 * static_cast<u32>(p)));
                guest::write_u16(r, e + rc::frame_facing, static_cast<u16>(700 * i));
                guest::write_u16(r, e + rc::frame_animation, static_cast<u16>(posing::first_id + static_cast<s16>(i)));
                guest::write_u16(r, e + rc::frame_word, static_cast<u16>(p));
            }
        }
        // Has to come before the packing loop, which reads the object records to fill the ring's
        // object frames.
        reset_objects(fresh);
        for (s16 p = 0; p < window; p++) {
            guest::call(r, &fresh.ctx, func_8014BABC, {rc::object_frame(static_cast<u32>(p))});
        }
        return fresh;
    }();
    return m;
}

// Call it once the loop is over: the clock is read on entry and the total divided by the finished
// iterations, so 5000 us over 1000 frames gives 5.
double per_frame_us(const benchmark::State& state, Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
           static_cast<double>(state.iterations());
}

void BM_ObjectStepsFrame(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        // Repeated each frame so that every iteration steps the same motion instead of what the
        // last one left. Its writes are therefore part of the measured time.
        reset_objects(m);
        guest::call(m.rdram, &m.ctx, func_8014B73C);
        guest::call(m.rdram, &m.ctx, func_8014B9A8);
        // Makes the compiler treat memory as read and changed here, so the frame's writes can't be
        // dropped or moved out of the loop.
        benchmark::ClobberMemory();
    }
    zarn::bench::report_against_budget(state, "us_per_frame", per_frame_us(state, start), zarn::bench::frame_budget_us);
}
BENCHMARK(BM_ObjectStepsFrame);

void BM_RecorderFrame(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    // Set again on each entry, since BM_PlaybackFrame replaces this word in the shared machine and
    // the library may enter a benchmark several times while it settles the iteration count.
    guest::write_u32(m.rdram, game::match_state::match_flags, 0x00F00000u);
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        guest::call(m.rdram, &m.ctx, func_8013CAA4);
        benchmark::ClobberMemory();
    }
    zarn::bench::report_against_budget(state, "us_per_frame", per_frame_us(state, start), zarn::bench::frame_budget_us);
}
BENCHMARK(BM_RecorderFrame);

void BM_PlaybackFrame(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    guest::u8* r = m.rdram;
    // Replaces the whole word, not just one bit, so the flags the recorder benchmark set don't
    // carry over.
    guest::write_u32(r, game::match_state::match_flags, rc::playing);
    // The library picks the iteration count, which can be far above the 20 recorded positions, so
    // the playback has to keep repeating.
    guest::write_u16(r, rc::control + rc::repeat_count, static_cast<u16>(rc::endless_repeats));
    guest::write_u16(r, rc::control + rc::start_position, 0);
    guest::write_u16(r, rc::control + rc::play_position, 0);
    // Equal to the number of positions machine() filled, 0 to 19; a larger mark would take the
    // playback into positions that it did not prepare.
    guest::write_u16(r, rc::control + rc::end_mark, static_cast<u16>(window));
    guest::write_u16(r, rc::control + rc::frames_per_position, 1);
    // Position and sub-frame are rewound only here, before the clock starts; inside the loop each
    // call carries on from where the last one stopped, so the average covers the whole window.
    guest::write_u16(r, rc::control + rc::sub_frame, 0);
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        guest::call(r, &m.ctx, func_8013D35C);
        benchmark::ClobberMemory();
    }
    zarn::bench::report_against_budget(state, "us_per_frame", per_frame_us(state, start), zarn::bench::frame_budget_us);
}
BENCHMARK(BM_PlaybackFrame);

} // namespace
