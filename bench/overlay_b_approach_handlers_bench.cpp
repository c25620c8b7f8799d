// The computer player's approach, tracking and timed handlers: one call of
// each in a typical step, entered as a switch leaves it, with the control
// context published as the control step publishes it; and the timed
// reaction's answer at sub-step 2 (its two chance tests and the weighted
// lookup). ns per call; no host code does a handler's work, so the rows have
// no floor.
#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/sdk/math.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/overlay_b_machine.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstring>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;
using guest::s16;
using guest::u16;
using guest::u32;
using guest::u8;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 actors = 4;
// Each actor's profile pointer leads to its own 0x40-byte stretch from here. Only the pointers are
// written below.
constexpr u32 profiles = 0x80420000u;

struct Placed {
    float x, z;
    guest::s32 facing;
};
constexpr Placed placed[actors] = {
    {-40.0f, 12.0f, 300}, {25.5f, -30.0f, -1700}, {60.0f, 55.0f, 2047}, {-5.0f, -80.0f, -900}};

zarn::bench::Machine& machine() {
    // One machine serves all the rows. What a handler changes outside actor 0's control record is
    // still there when the next row starts.
    static zarn::bench::Machine m = [] {
        zarn::bench::Machine fresh = zarn::bench::new_machine(stack_top);
        zarn::bench::place_overlay_b_helpers(fresh);
        u8* r = fresh.rdram;
        for (u32 i = 0; i < actors; i++) {
            const u32 a = actor::at(i);
            guest::write_u8(r, a + actor::index, static_cast<u8>(i));
            guest::write_u16(r, a + actor::pad_index, static_cast<u16>(i));
            guest::write_u16(r, a + actor::state_id, 1);
            guest::write_f32(r, a + actor::base_x, placed[i].x);
            guest::write_f32(r, a + actor::base_z, placed[i].z);
            guest::write_u32(r, a + actor::facing, static_cast<u32>(placed[i].facing));
            guest::write_u16(r, a + actor::state_flags, 0x0038);
            // Links pair the actors as 0-1 and 2-3, and the second link crosses the pairs: 0-2 and
            // 1-3. publish() names the same roles for actor 0, so the two have to be changed
            // together.
            guest::write_u8(r, a + actor::linked_index, static_cast<u8>(i ^ 1));
            guest::write_u8(r, a + actor::second_link_index, static_cast<u8>((i + 2) % actors));
            guest::write_u32(r, a + actor::profile_record, profiles + 0x40 * i);
            const u32 c = rec::at(i);
            guest::write_u16(r, c + rec::skill, 500);
            guest::write_u16(r, c + rec::level, 1);
            guest::write_u16(r, c + rec::own_gauge_estimate, 90);
            guest::write_u16(r, c + rec::target_gauge_estimate, 140);
            guest::write_u16(r, c + rec::target_state_estimate, 40);
            // Distances are set by hand, 60, 80, 100 and 120 for the four actors, and are not
            // worked out from the positions above.
            guest::write_f32(r, c + rec::target_distance, 60.0f + 20.0f * static_cast<float>(i));
            guest::write_f32(r, c + rec::target_floor_distance, 70.0f + 15.0f * static_cast<float>(i));
            guest::write_f32(r, c + rec::shape_measure, 35.0f);
            guest::write_u32(r, c + rec::target_angle, 700u * i);
            guest::write_u16(r, c + rec::control_flags, 0x0010);
            for (u32 slot = 0; slot < cc::move_slot_count; slot++) {
                // Slots differ in reach, 50 for slot 0 and one more for each next slot, and their
                // use counts cycle through 0 to 3, so a search over them has something to compare.
                guest::write_f32(r, cc::move_slot(i, slot) + cc::move_slot_reach, 50.0f + static_cast<float>(slot));
                guest::write_u16(r, cc::move_slot(i, slot) + cc::move_slot_uses, static_cast<u16>(slot % 4));
            }
        }
        // Bounds of the handlers and the answer's tables, all distinct from zero.
        for (u32 k = 0; k < 64; k++) {
            // The four runs of 64 doubles overlap. Their starts are whole multiples of 8 bytes
            // apart, so a shared address always gets a complete double, and the run with the lower
            // start writes it last, at its higher k. 0x801512C0 first gets 30.0 at k = 0, then
            // 40.0 at k = 38. Every value lies between 30 and 80.
            guest::write_f64(r, 0x80151190u + 8 * k, 30.0 + 5.0 * (k % 9));
            guest::write_f64(r, 0x801512C0u + 8 * k, 30.0 + 5.0 * (k % 7));
            guest::write_f64(r, 0x801513E0u + 8 * k, 30.0 + 5.0 * (k % 11));
            guest::write_f64(r, 0x80151498u + 8 * k, 30.0 + 5.0 * (k % 5));
        }
        for (u32 k = 0; k < 8; k++) {
            // The masks repeat after four entries: 0x0100, 0x0200, 0x0400, 0x0800. The words
            // beside them step by 512, an eighth of 4096, and end exactly where the masks begin,
            // so neither table can grow in place.
            guest::write_u16(r, 0x8014E670u + 2 * k, static_cast<u16>(0x0100 << (k % 4)));
            guest::write_u32(r, 0x8014E650u + 4 * k, 512u * k);
            // Two interleaved halfword columns with a stride of 4 bytes: row 2 holds 22 and 7.
            guest::write_u16(r, 0x8014DDBCu + 4 * k, static_cast<u16>(20 + k));
            guest::write_u16(r, 0x8014DDBEu + 4 * k, static_cast<u16>(5 + k));
        }
        for (u32 k = 0; k < 4; k++) {
            // The sign tests walk round the corners of a square: (240, 240), (240, -240), (-240,
            // -240), (-240, 240). The second table does the same at 200.
            guest::write_f32(r, 0x8014E5B0u + 8 * k, k < 2 ? 240.0f : -240.0f);
            guest::write_f32(r, 0x8014E5B4u + 8 * k, k % 3 == 0 ? 240.0f : -240.0f);
            guest::write_f32(r, 0x8014DDDCu + 8 * k, k < 2 ? 200.0f : -200.0f);
            guest::write_f32(r, 0x8014DDE0u + 8 * k, k % 3 == 0 ? 200.0f : -200.0f);
            guest::write_u16(r, 0x8014E630u + 2 * k, static_cast<u16>(0x0100 << k));
            guest::write_u16(r, 0x8014E638u + 2 * k, static_cast<u16>(0x0101 << k));
            // The remainder by 3 makes the last entry repeat the first: 0x0300, 0x0600, 0x0C00,
            // 0x0300.
            guest::write_u16(r, 0x8014E640u + 2 * k, static_cast<u16>(0x0300 << (k % 3)));
            guest::write_u32(r, 0x8014E600u + 4 * k, 1024u * k);
        }
        // The answer's chances are small, so its three tests and the lookup run.
        for (u32 k = 0; k < 6; k++) {
            // All six entries of a table are equal, so the result doesn't depend on which of them
            // a handler looks up.
            guest::write_u16(r, 0x8014DD8Cu + 2 * k, 2);
            guest::write_u16(r, 0x8014DD64u + 2 * k, 12);
            guest::write_u16(r, 0x8014DD70u + 2 * k, 4);
            guest::write_u16(r, 0x8014DD7Cu + 2 * k, 300);
            guest::write_f32(r, 0x8014DD98u + 4 * k, 0.25f);
        }
        // Pairs of halfwords whose first members rise, 200, 500, 800, with 0xFFFF closing the
        // list. Keep the order when adding a pair.
        const u16 weighted[] = {200, 0x8000, 500, 0x4000, 800, 0x0010, 0xFFFF, 0};
        for (u32 k = 0; k < 8; k++) {
            guest::write_u16(r, 0x8014DB54u + 2 * k, weighted[k]);
        }
        // A fixed seed makes the draws repeatable from one process to the next. It is set only
        // here, so rows that draw numbers continue the sequence, and running a filtered set of
        // rows can give them other draws.
        guest::write_u32(r, game::sdk::random_seed, 0x12345678u);
        guest::call(r, &fresh.ctx, func_8013B3C8, {10});
        return fresh;
    }();
    return m;
}

// Actor 0's control context, as the control step leaves it.
void publish(u8* r) {
    // Actor 0 is controlled, 1 is its target, 2 the second actor and 3 the second target.
    const u32 a = actor::at(0);
    const u32 t = actor::at(1);
    guest::write_u32(r, cc::current_record, rec::at(0));
    guest::write_u32(r, cc::controlled_actor, a);
    guest::write_u32(r, cc::target, t);
    guest::write_u32(r, cc::second_actor, actor::at(2));
    guest::write_u32(r, cc::second_target, actor::at(3));
    // Points are copied as raw words, so the floats keep their exact bits. They are snapshots:
    // moving an actor afterwards has no effect on them until publish() runs again.
    for (u32 w = 0; w < cc::point_words; w++) {
        guest::write_u32(r, cc::actor_point + 4 * w, guest::read_u32(r, a + actor::base_position + 4 * w));
        guest::write_u32(r, cc::target_point + 4 * w, guest::read_u32(r, t + actor::base_position + 4 * w));
    }
}

// A handler at a typical step: its table index, the step and the states it
// works in there, and what else that step reads.
struct Typical {
    // Called directly, so the index beside it doesn't choose the function. It only fills the
    // record's handler field and has to match the function by hand.
    zarn::GuestFunction* func;
    u16 index;
    s16 step;
    s16 own_state, target_state;
    s16 target_situation;
    s16 countdown;
};

// Sets the scene for one handler, saves actor 0's control record, times the calls and puts the
// record back, so the next row doesn't inherit what this handler wrote there.
void run_typical(benchmark::State& state, const Typical& h) {
    zarn::bench::Machine& m = machine();
    u8* r = m.rdram;
    publish(r);
    const u32 a = actor::at(0);
    const u32 t = actor::at(1);
    const u32 c = rec::at(0);
    // Actor states and sub-steps are not restored at the end. Each row writes its own instead,
    // which is why all of these are set even where the value is the usual 1.
    guest::write_u16(r, a + actor::state_id, static_cast<u16>(h.own_state));
    guest::write_u16(r, a + actor::sub_step, 2);
    guest::write_u16(r, t + actor::state_id, static_cast<u16>(h.target_state));
    guest::write_u16(r, t + actor::sub_step, 4);
    guest::write_u16(r, t + actor::pair_step_bits, 0x0200);
    guest::write_u16(r, c + rec::target_class, static_cast<u16>(h.target_situation));
    // Matches the state just given to the target, so on entry the record and the target agree.
    guest::write_u16(r, c + rec::switch_target_state, static_cast<u16>(h.target_state));
    guest::write_u16(r, c + rec::handler_parameter, 7);
    std::array<u8, rec::size> saved{};
    // The copy is taken after the row's inputs are in place and before the first call. Whole bytes
    // are copied and later returned to the same spot, so the guest's byte order doesn't matter.
    std::memcpy(saved.data(), r + guest::host_offset(c), rec::size);
    u32 calls = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        // A handler may advance its step, use up the countdown or press buttons. Without these
        // writes the second call could time a different step from the first. They are inside the
        // timed loop, so each figure includes their small cost.
        guest::write_u16(r, c + rec::handler, h.index);
        guest::write_u16(r, c + rec::handler_step, static_cast<u16>(h.step));
        guest::write_u16(r, c + rec::countdown, static_cast<u16>(h.countdown));
        guest::write_u16(r, c + rec::buttons_held, 0);
        guest::write_u16(r, c + rec::buttons_pressed, 0);
        // No argument is passed: the handler gets its actor and target from the context that
        // publish() wrote.
        h.func(r, &m.ctx);
        calls++;
        benchmark::ClobberMemory();
    }
    const double ns =
        std::chrono::duration<double, std::nano>(Clock::now() - start).count() / static_cast<double>(calls);
    std::memcpy(r + guest::host_offset(c), saved.data(), rec::size);
    zarn::bench::report_figure(state, "ns_per_call", ns);
}

// The variable arguments let the commas of the initialiser through. They fill Typical in order:
// function, index, step, own state, target state, target situation, countdown. TimedSideRun, for
// instance, enters index 88 at step 1 with the target in state 52 and situation 13.
#define TYPICAL(name, ...)                        \
    void BM_##name(benchmark::State& state) {     \
        run_typical(state, Typical{__VA_ARGS__}); \
    }                                             \
    BENCHMARK(BM_##name)

// Edge runs, quadrant approaches, families and situation-gated runs.
TYPICAL(EdgeRun, func_8011413C, 53, 0, 1, 1, 1, 0);
TYPICAL(EdgeLineUp, func_801146FC, 54, 0, 1, 1, 1, 0);
TYPICAL(QuadrantRun, func_80114BA4, 57, 1, 1, 1, 1, 0);
TYPICAL(QuarterLineUp, func_801151B8, 59, 2, 1, 1, 1, 0);
TYPICAL(SharedQuarter, func_80116D04, 60, 0, 1, 1, 1, 0);
TYPICAL(HoldFamily, func_80115E70, 65, 0, 1, 1, 1, 0);
TYPICAL(AwayFamily, func_80116138, 70, 4, 1, 52, 8, 0);
TYPICAL(FacingFamily, func_80116688, 74, 4, 1, 110, 8, 0);
TYPICAL(TimedSideRun, func_801170AC, 88, 1, 1, 52, 13, 0);
// The countdown of 5 is put back before every call, so a wait can't run out over the iterations.
TYPICAL(EstimatedSideRun, func_801173C8, 89, 1, 1, 4, 5, 5);
TYPICAL(QuarterWalk, func_801177A0, 90, 2, 1, 110, 8, 0);
TYPICAL(CornerWalk, func_80117B44, 91, 1, 1, 110, 8, 0);
// Tracking and turning.
TYPICAL(SideCorner, func_80113A64, 51, 1, 3, 10, 17, 0);
TYPICAL(FacingTurn, func_80113CEC, 40, 0, 1, 3, 2, 0);
TYPICAL(SideWalk, func_80113E54, 41, 1, 1, 1, 1, 10);
TYPICAL(SecondActorLegs, func_80113FB8, 42, 1, 1, 1, 1, 10);
TYPICAL(TurnRound, func_801155CC, 43, 1, 1, 1, 1, 0);
TYPICAL(SideStep, func_80116B28, 44, 1, 1, 1, 1, 0);
// Timed and stateless.
TYPICAL(DelayedPress, func_801158C0, 61, 1, 1, 1, 1, 5);
// Own state 117 replaces actor 0's usual 1 for this row, and the next row writes its own.
TYPICAL(ChosenHold, func_80115ABC, 62, 1, 117, 1, 1, 0);
TYPICAL(PadDown, func_80115C2C, 45, 0, 1, 1, 1, 0);
TYPICAL(QuarterSideWalk, func_80115C94, 46, 0, 1, 1, 1, 0);
TYPICAL(ReachPress, func_80116F8C, 47, 1, 3, 1, 1, 0);
TYPICAL(StickHold, func_80117DE8, 52, 1, 27, 1, 1, 0);
TYPICAL(WeightedHold, func_80117F28, 87, 0, 91, 1, 1, 0);
// Timed reactions and the manoeuvre.
TYPICAL(StateReaction, func_8011811C, 34, 0, 1, 3, 2, 0);
// Indices 99 to 101 start from different steps: this one and the manoeuvre at 0, the timed answer
// at 1 with a countdown of -1, stored as 0xFFFF.
TYPICAL(CueAnswer, func_801198EC, 100, 0, 99, 1, 1, 0);
TYPICAL(Manoeuvre, func_80119E3C, 101, 0, 1, 49, 4, 0);
// The answer at sub-step 2 once its wait is over: the A chance, the stick
// chance and the weighted lookup.
TYPICAL(TimedAnswerAtSubStepTwo, func_8011949C, 99, 1, 98, 1, 1, -1);

} // namespace
