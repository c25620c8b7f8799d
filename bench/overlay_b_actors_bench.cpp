// The helpers the state step and the standing states call for every actor of
// a frame: the distance and direction to the partner, the side of the floor,
// the distance list and the zone list, for four actors in play; reported in
// ns per frame against the 16.7 ms frame.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/actors/neighbour_lists.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/overlay_b_machine.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using guest::u32;
namespace actor = game::actor_record;
namespace lists = game::neighbour_lists;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 outputs = 0x80400000u;
constexpr u32 distance_lists = 0x80401000u;
constexpr u32 reach_lists = 0x80402000u;
constexpr u32 actors = 4;

// Facing is signed here and written as a 32-bit word in two's complement: -1700 is stored as
// 0xFFFFF95C.
struct Placed {
    float x, z;
    guest::s32 facing;
};
// The positions and facings are irregular on purpose of variety: no two actors share a coordinate,
// so the distance and direction helpers never get a coincident pair.
constexpr Placed placed[actors] = {
    {-40.0f, 12.0f, 300}, {25.5f, -30.0f, -1700}, {60.0f, 55.0f, 2047}, {-5.0f, -80.0f, -900}};

zarn::bench::Machine& machine() {
    // Built on the first call and shared by every later entry into the row, so the setup stays
    // outside the timed loop.
    static zarn::bench::Machine m = [] {
        zarn::bench::Machine fresh = zarn::bench::new_machine(stack_top);
        // The helpers' own data goes in before any of them is called.
        zarn::bench::place_overlay_b_helpers(fresh);
        guest::u8* r = fresh.rdram;
        for (u32 i = 0; i < actors; i++) {
            const u32 a = actor::at(i);
            guest::write_u8(r, a + actor::index, static_cast<guest::u8>(i));
            guest::write_u16(r, a + actor::pad_index, static_cast<guest::u16>(i));
            guest::write_f32(r, a + actor::base_x, placed[i].x);
            guest::write_f32(r, a + actor::base_z, placed[i].z);
            guest::write_u32(r, a + actor::facing, static_cast<u32>(placed[i].facing));
            guest::write_u16(r, a + actor::state_flags, 0x0008);
        }
        return fresh;
    }();
    return m;
}

void BM_StateStepHelpers(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        for (u32 i = 0; i < actors; i++) {
            const u32 a = actor::at(i);
            // Each actor has 16 bytes of output, of which the two words at out and out + 4 are
            // handed over: actor 2 writes from 0x80400020.
            const u32 out = outputs + 16 * i;
            // The partner is the next actor in a ring, 0 to 1, 1 to 2, 2 to 3 and 3 back to 0, so
            // four different pairs are measured.
            guest::call(m.rdram, &m.ctx, func_800F5494, {a, actor::at((i + 1) % actors), out, out + 4});
            guest::call(m.rdram, &m.ctx, func_800F60EC, {a + actor::base_position});
            guest::call(m.rdram, &m.ctx, func_800F5854,
                        {a, a + actor::base_position, distance_lists + lists::distance_list_size * i, 0});
            // Both lists are spaced by the size their header gives, so one actor's list can't
            // spill into the next one's.
            guest::call(m.rdram, &m.ctx, func_800F5AEC, {a, reach_lists + lists::reach_list_size * i});
        }
        benchmark::ClobberMemory();
    }
    // One iteration covers all four actors, so this is the cost of a frame and not of a single
    // actor or helper.
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "ns_per_frame", ns, zarn::bench::frame_budget_ns);
}
BENCHMARK(BM_StateStepHelpers);

} // namespace
