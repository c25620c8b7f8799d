// The computer player's control step for four actors a frame with a handler
// that only presses a button: ns per frame against the 16.7 ms frame, and the
// heap allocations made over 10,000 steps (there must be none).
#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/sdk/math.hpp"
#include "zarn/guest.hpp"
#include "zarn/sections.hpp"

#include "support/allocation_count.hpp"
#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/overlay_b_machine.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;
using guest::u16;
using guest::u32;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 actors = 4;
constexpr u32 profiles = 0x80420000u;
constexpr u32 handler_at = 0x80480000u;
// Divides evenly by the four actors, 2,500 steps each. The counter's name below repeats the number
// and must change with it.
constexpr int counted_steps = 10000;

using zarn::bench::allocation_count::allocations;
using zarn::bench::allocation_count::counting;

// Installed as a guest function, so it must keep this signature though it ignores the context. It
// finds its record through the current-record pointer, which the set-up here does not write, so it
// relies on the control step to have set it. The write replaces the whole button word and clears
// other bits.
void press_a(guest::u8* rdram, guest_context*) {
    const u32 c = guest::read_u32(rdram, cc::current_record);
    guest::write_u16(rdram, c + rec::buttons_held, 0x8000);
}

struct Placed {
    float x, z;
    guest::s32 facing;
};
// One row for each actor. If the actor count grew without new rows, the added ones would be zero
// and those actors would stand together at the origin.
constexpr Placed placed[actors] = {
    {-40.0f, 12.0f, 300}, {25.5f, -30.0f, -1700}, {60.0f, 55.0f, 2047}, {-5.0f, -80.0f, -900}};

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
            // A negative facing keeps its two's complement bits: -1700 is stored as 0xFFFFF95C.
            guest::write_u32(r, a + actor::facing, static_cast<u32>(placed[i].facing));
            guest::write_u16(r, a + actor::gauge, 200);
            guest::write_u16(r, a + actor::meter, 60);
            guest::write_u16(r, a + actor::state_flags, 0x0008);
            // Flipping the low bit links 0 with 1 and 2 with 3, which holds only for an even
            // number of actors; with three, actor 2 would link to an index outside the set.
            guest::write_u8(r, a + actor::linked_index, static_cast<guest::u8>(i ^ 1));
            guest::write_u8(r, a + actor::second_link_index, static_cast<guest::u8>((i + 2) % actors));
            guest::write_u32(r, a + actor::profile_record, profiles + 0x40 * i);
            guest::write_u16(r, rec::at(i) + rec::skill, 500);
            guest::write_u16(r, rec::at(i) + rec::level, 1);
            // A body spread about the reference point, for the target's zone.
            for (u32 k = 2; k < actor::joint_point_count; k++) {
                // The remainder is made signed before the subtraction, since an unsigned 0 - 2
                // would wrap to a huge value. Offsets run from -12 to 12 in x and from -9 to 9 in
                // z: point 5 gets -12 and 9. The pattern repeats every 15 points.
                const float dx = static_cast<float>(static_cast<int>(k % 5) - 2) * 6.0f;
                const float dz = static_cast<float>(static_cast<int>(k % 3) - 1) * 9.0f;
                guest::write_f32(r, a + actor::joint_point(k), placed[i].x + dx);
                guest::write_f32(r, a + actor::joint_point(k) + 4, 40.0f);
                guest::write_f32(r, a + actor::joint_point(k) + 8, placed[i].z + dz);
            }
        }
        zarn::bench::place_zone_builder_doubles(fresh);
        guest::write_f64(r, cc::blur_a, 0.001);
        guest::write_f64(r, cc::blur_b, 1.0);
        guest::write_f64(r, cc::blur_c, 0.5);
        for (u32 n = 0; n < static_cast<u32>(cc::control_table_length); n++) {
            // Every entry holds the same address, so whichever handler number a record carries,
            // the step reaches the same host function.
            guest::write_u32(r, cc::control_handler(n), handler_at);
        }
        zarn::set_function(handler_at, press_a);
        guest::write_u32(r, game::sdk::random_seed, 0x2468ACEu);
        guest::call(r, &fresh.ctx, func_8013B3C8, {10});
        return fresh;
    }();
    return m;
}

// Two phases: the timed loop, then a separate counted run. The time is worked out before counting
// starts, so the counted steps do not enter it.
void BM_ControlStepFrame(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        for (u32 i = 0; i < actors; i++) {
            guest::call(m.rdram, &m.ctx, func_800FA644, {i});
        }
        benchmark::ClobberMemory();
    }
    const double step_ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                           static_cast<double>(state.iterations());

    // The library may run this function several times with different iteration counts, so the
    // total is cleared on each entry, and only after the timed loop.
    allocations = 0;
    counting = true;
    for (int n = 0; n < counted_steps; n++) {
        // Walks the actors in turn, 0, 1, 2, 3, 0 and so on, as the timed frames do.
        guest::call(m.rdram, &m.ctx, func_800FA644, {static_cast<u32>(n) % actors});
    }
    // Counting must stop before the report, because adding an entry to the counters map allocates
    // by itself.
    counting = false;

    zarn::bench::report_against_budget(state, "ns_per_frame", step_ns, zarn::bench::frame_budget_ns);
    state.counters["allocations_per_10000_steps"] = static_cast<double>(allocations.load());
    // A single allocation turns the row into an error; the counter is stored first.
    if (allocations.load() != 0) {
        state.SkipWithError("the control step allocated");
    }
}
BENCHMARK(BM_ControlStepFrame);

} // namespace
