// The computer player's press handlers for four actors a frame: every
// handler of a family once per actor, each at the next of its steps in turn,
// with the control context published for that actor as the control step
// publishes it; ns per frame as a share of the 16.7 ms frame. And the
// state-84 cycle through whole visits of the state, against the same frame.
#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/sdk/math.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/overlay_b_machine.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using guest::s16;
using guest::u16;
using guest::u32;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 actors = 4;
constexpr u32 profiles = 0x80420000u;

struct Placed {
    float x, z;
    guest::s32 facing;
};
constexpr Placed placed[actors] = {
    {-40.0f, 12.0f, 300}, {25.5f, -30.0f, -1700}, {60.0f, 55.0f, 2047}, {-5.0f, -80.0f, -900}};

} // namespace

namespace {

zarn::bench::Machine& machine() {
    static zarn::bench::Machine m = [] {
        zarn::bench::Machine fresh = zarn::bench::new_machine(stack_top);
        zarn::bench::place_overlay_b_helpers(fresh);
        guest::u8* r = fresh.rdram;
        for (u32 i = 0; i < actors; i++) {
            const u32 a = actor::at(i);
            guest::write_u8(r, a + actor::index, static_cast<guest::u8>(i));
            guest::write_u16(r, a + actor::pad_index, static_cast<u16>(i));
            guest::write_u16(r, a + actor::state_id, 1);
            guest::write_f32(r, a + actor::base_x, placed[i].x);
            guest::write_f32(r, a + actor::base_z, placed[i].z);
            guest::write_u32(r, a + actor::facing, static_cast<u32>(placed[i].facing));
            guest::write_u16(r, a + actor::state_flags, 0x0208);
            guest::write_u8(r, a + actor::anim_frame_mark_a, 12);
            guest::write_u8(r, a + actor::base_frames, 30);
            guest::write_u16(r, a + actor::animation_frame, 4);
            guest::write_u8(r, a + actor::linked_index, static_cast<guest::u8>(i ^ 1));
            guest::write_u8(r, a + actor::second_link_index, static_cast<guest::u8>((i + 2) % actors));
            guest::write_u32(r, a + actor::profile_record, profiles + 0x40 * i);
            const u32 c = rec::at(i);
            guest::write_u16(r, c + rec::skill, 500);
            guest::write_u16(r, c + rec::target_class, static_cast<u16>(i == 0 ? 5 : 6 + 2 * i));
            guest::write_f32(r, c + rec::target_distance, 30.0f + 20.0f * static_cast<float>(i));
            guest::write_f32(r, c + rec::target_floor_distance, 40.0f + 15.0f * static_cast<float>(i));
            guest::write_f32(r, c + rec::shape_measure, 35.0f);
            guest::write_u32(r, c + rec::target_angle, 700u * i);
            guest::write_u16(r, c + rec::control_flags, static_cast<u16>(0x0010 << i));
            for (u32 slot = 0; slot < cc::move_slot_count; slot++) {
                guest::write_f32(r, cc::move_slot(i, slot) + cc::move_slot_reach, 50.0f + static_cast<float>(slot));
            }
        }
        // Limits the handlers compare with, direction tables and the lists'
        // entries, all distinct from zero.
        for (u32 k = 0; k < 64; k++) {
            guest::write_f64(r, 0x80150D20u + 8 * k, 25.0 + 5.0 * (k % 9));
            guest::write_f64(r, 0x80150E40u + 8 * k, 25.0 + 5.0 * (k % 7));
            guest::write_f64(r, 0x80150F40u + 8 * k, 25.0 + 5.0 * (k % 11));
            guest::write_f64(r, 0x80151040u + 8 * k, 25.0 + 5.0 * (k % 5));
        }
        for (u32 k = 0; k < 8; k++) {
            guest::write_u16(r, 0x8014E670u + 2 * k, static_cast<u16>(0x0100 << (k % 4)));
            guest::write_u32(r, 0x8014E650u + 4 * k, 512u * k);
            guest::write_u16(r, 0x8014DC1Cu + 2 * k, static_cast<u16>(20 + k));
        }
        for (u32 k = 0; k < 4; k++) {
            guest::write_u32(r, 0x8014E5F0u + 4 * k, 1024u * k);
            guest::write_f32(r, 0x8014E5B0u + 8 * k, k < 2 ? 240.0f : -240.0f);
            guest::write_f32(r, 0x8014E5B4u + 8 * k, k % 3 == 0 ? 240.0f : -240.0f);
            guest::write_u16(r, 0x8014E630u + 2 * k, static_cast<u16>(0x0100 << k));
            guest::write_u16(r, 0x8014E638u + 2 * k, static_cast<u16>(0x0001 << k));
            guest::write_u16(r, 0x8014E648u + 2 * k, static_cast<u16>(0x0100 << k));
            guest::write_u32(r, 0x8014E600u + 4 * k, 1024u * k);
        }
        for (u32 e = 0; e < 24; e++) {
            guest::write_u16(r, 0x8014DB68u + 6 * e, static_cast<u16>(100 + e));
            guest::write_u16(r, 0x8014DB68u + 6 * e + 2, static_cast<u16>(0x8000 >> (e % 8)));
            guest::write_u8(r, 0x8014DB68u + 6 * e + 4, static_cast<guest::u8>(e % 15));
        }
        guest::write_u32(r, game::sdk::random_seed, 0x12345678u);
        guest::call(r, &fresh.ctx, func_8013B3C8, {10});
        return fresh;
    }();
    return m;
}

// A handler, the table index it runs under and the steps it has.
struct Handler {
    zarn::GuestFunction* func;
    u16 index;
    s16 steps;
};

// Actor i's control context, as the control step leaves it.
void publish(guest::u8* r, u32 i) {
    const u32 a = actor::at(i);
    const u32 t = actor::at(i ^ 1);
    guest::write_u32(r, cc::current_record, rec::at(i));
    guest::write_u32(r, cc::controlled_actor, a);
    guest::write_u32(r, cc::target, t);
    guest::write_u32(r, cc::second_actor, actor::at((i + 2) % actors));
    guest::write_u32(r, cc::second_target, actor::at(((i + 2) % actors) ^ 1));
    for (u32 w = 0; w < cc::point_words; w++) {
        guest::write_u32(r, cc::actor_point + 4 * w, guest::read_u32(r, a + actor::base_position + 4 * w));
        guest::write_u32(r, cc::target_point + 4 * w, guest::read_u32(r, t + actor::base_position + 4 * w));
    }
}

// Every handler once per actor per frame; frame n runs each at step n mod
// its step count, entered as a switch leaves it.
void run_family(benchmark::State& state, const std::vector<Handler>& family) {
    zarn::bench::Machine& m = machine();
    guest::u8* r = m.rdram;
    u32 frame = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        for (u32 i = 0; i < actors; i++) {
            publish(r, i);
            const u32 c = rec::at(i);
            for (const Handler& h : family) {
                guest::write_u16(r, c + rec::handler, h.index);
                guest::write_u16(r, c + rec::handler_step, static_cast<u16>(frame % static_cast<u32>(h.steps)));
                guest::write_u16(r, c + rec::buttons_held, 0);
                guest::write_u16(r, c + rec::buttons_pressed, 0);
                guest::write_u16(r, c + rec::countdown, static_cast<u16>(frame % 5));
                h.func(r, &m.ctx);
            }
        }
        frame++;
        benchmark::ClobberMemory();
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "ns_per_frame", ns, zarn::bench::frame_budget_ns);
}

// Press-and-branch, chosen-button, walk-and-press, timed A-press and timed
// press handlers, with their private routines through them. Handler 0 is
// left out: it only calls the control decisions.
void BM_PressAndTimedHandlers(benchmark::State& state) {
    run_family(state, {
                          {func_8010B450, 5, 2},
                          {func_8010D5EC, 6, 2},
                          {func_8010B610, 20, 3},
                          {func_8010C0E8, 7, 2},
                          {func_8010B9AC, 21, 3},
                          {func_8010C28C, 22, 3},
                          {func_8010C4CC, 23, 3},
                          {func_8010C190, 31, 3},
                          {func_8010D3C8, 32, 3},
                          {func_8010D4F4, 33, 3},
                          {func_8010D7B0, 34, 3},
                          {func_8010D118, 11, 5},
                          {func_8010D8C8, 36, 3},
                          {func_80111F94, 50, 3},
                          {func_801120FC, 51, 2},
                          {func_801126FC, 52, 3},
                          {func_8011260C, 53, 2},
                          {func_80112FAC, 54, 2},
                      });
}
BENCHMARK(BM_PressAndTimedHandlers);

// Chance press, direction walk and approach press handlers.
void BM_ChanceWalkAndApproachHandlers(benchmark::State& state) {
    run_family(state, {
                          {func_801101D0, 21, 1},
                          {func_801102FC, 22, 1},
                          {func_80110484, 23, 2},
                          {func_8011179C, 63, 1},
                          {func_80113030, 45, 1},
                          {func_80111810, 70, 2},
                          {func_80111BB0, 71, 2},
                          {func_80112458, 72, 2},
                          {func_801128C0, 73, 2},
                          {func_80113934, 74, 2},
                          {func_80110ABC, 25, 3},
                          {func_80110ABC, 26, 3},
                          {func_80110E3C, 80, 1},
                          {func_80110F6C, 81, 5},
                          {func_80111A24, 82, 3},
                          {func_80112200, 83, 3},
                      });
}
BENCHMARK(BM_ChanceWalkAndApproachHandlers);

// Aligned approach, close-range reaction, move choice and wait handlers.
void BM_ApproachReactionAndWaitHandlers(benchmark::State& state) {
    run_family(state, {
                          {func_801112E8, 90, 4},
                          {func_80113258, 46, 2},
                          {func_80112C4C, 91, 4},
                          {func_801100C4, 92, 3},
                          {func_8011075C, 93, 2},
                          {func_80112A64, 41, 2},
                          {func_80112A64, 42, 2},
                          {func_8011385C, 94, 2},
                      });
}

// The room reaction and the move presses of states 84, 90 and 94.
void BM_RoomReactionAndMovePresses(benchmark::State& state) {
    run_family(state, {
                          {func_8010C9D0, 95, 2},
                          {func_8010EB94, 18, 2},
                          {func_8010F9B4, 19, 2},
                      });
}
BENCHMARK(BM_RoomReactionAndMovePresses);
BENCHMARK(BM_ApproachReactionAndWaitHandlers);

// The state-84 cycle through whole visits of the state, 24 frames each
// (wait, choice, the kept buttons applied), one actor, its ability bits
// changing from visit to visit; ns per frame against the 16.7 ms frame.
void BM_StateCycleVisit(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    guest::u8* r = m.rdram;
    constexpr u32 visit_frames = 24;
    constexpr u32 abilities[4] = {0x205, 0x005, 0x000, 0x105};
    const u32 a = actor::at(0);
    const u32 c = rec::at(0);
    guest::write_u16(r, a + actor::state_id, 84);
    guest::write_u16(r, a + actor::sub_step, 3);
    guest::write_u32(r, profiles + 0x38, 0x203);
    guest::write_u32(r, profiles + 0x40 + 0x30, 0x1000);
    guest::write_u8(r, profiles + 0x15, 4);
    for (u32 k = 0; k < 6; k++) {
        guest::write_u16(r, 0x8014DC2Cu + 2 * k, 8);
        guest::write_u16(r, 0x8014DC38u + 2 * k, 3);
    }
    publish(r, 0);
    guest::write_u16(r, c + rec::handler, 17);
    u32 frames = 0;
    Clock::duration cycle_time{};
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        if (frames % visit_frames == 0) {
            guest::write_u32(r, a + actor::status_bits_b, abilities[(frames / visit_frames) % 4]);
            guest::write_u16(r, c + rec::handler, 17);
            guest::write_u16(r, c + rec::handler_step, 0);
        }
        guest::write_u16(r, c + rec::buttons_held, 0);
        guest::write_u16(r, c + rec::buttons_pressed, 0);
        func_8010DC10(r, &m.ctx);
        frames++;
        benchmark::ClobberMemory();
    }
    cycle_time = Clock::now() - start;
    const double ns = std::chrono::duration<double, std::nano>(cycle_time).count() / static_cast<double>(frames);
    zarn::bench::report_against_budget(state, "ns_per_frame", ns, zarn::bench::frame_budget_ns);
}
BENCHMARK(BM_StateCycleVisit);

// Both sides of one repeated action exchange a frame, through the frame
// context as the state step fills it, in the exchange's choosing phase (the
// leader's timer held, the answer watching; no animation is started, which
// would need the game's animation archive): ns per frame as a share of the
// 16.7 ms frame.
void BM_ExchangeFrame(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    guest::u8* r = m.rdram;
    namespace fc = game::actor_frame_context;
    const u32 lead = actor::at(2), answer = actor::at(3);
    guest::write_u16(r, lead + actor::state_id, 97);
    guest::write_u16(r, answer + actor::state_id, 98);
    guest::write_u16(r, lead + actor::sub_step, 2);
    guest::write_u16(r, answer + actor::sub_step, 1);
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        guest::write_u16(r, lead + actor::move_frames, 60);
        guest::write_u32(r, fc::address + fc::current_actor, lead);
        guest::write_u32(r, fc::address + fc::linked_actor, answer);
        guest::call(r, &m.ctx, func_80109254, {fc::address});
        guest::write_u32(r, fc::address + fc::current_actor, answer);
        guest::write_u32(r, fc::address + fc::linked_actor, lead);
        guest::call(r, &m.ctx, func_80109948, {fc::address});
        benchmark::ClobberMemory();
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "ns_per_frame", ns, zarn::bench::frame_budget_ns);
}
BENCHMARK(BM_ExchangeFrame);

} // namespace
