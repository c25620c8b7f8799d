// One round of the helpers a frame of four actors leans on most: for each
// actor 50 calls each of the floor distance with its record, the zone radius
// toward another actor and the angle difference, made through the guest call
// helper, in ns per round (no host code works the game's helpers from its
// tables: no floor).
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"
#include "game/overlay_b/zone_record.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/overlay_b_machine.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using guest::s32;
using guest::u32;
namespace actor = game::actor_record;
namespace geo = game::plane_geometry;
namespace zone = game::zone_record;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 zones = 0x80400000u;
// Four records of 16 bytes, one per actor. The zones start 0x1000 bytes lower, so four of them fit
// below as long as zone::size is at most 1024.
constexpr u32 records = 0x80401000u;
constexpr u32 actors = 4;
constexpr u32 calls_per_actor = 50;

// One row feeds both the actor record and its zone: x and z serve as base position and zone
// centre, and facing as the zone's angle too.
struct HostActor {
    float x, z;
    s32 facing;
    float rx, rz;
};
constexpr HostActor placed[actors] = {
    {-40.0f, 12.0f, 300, 33.0f, 33.0f},
    {25.5f, -30.0f, -1700, 45.0f, 20.0f},
    {60.0f, 55.0f, 2047, 18.0f, 40.0f},
    {-5.0f, -80.0f, -900, 33.0f, 28.0f},
};

zarn::bench::Machine& machine() {
    static zarn::bench::Machine m = [] {
        zarn::bench::Machine fresh = zarn::bench::new_machine(stack_top);
        guest::u8* r = fresh.rdram;
        zarn::bench::place_overlay_b_helpers(fresh);
        for (u32 i = 0; i < actors; i++) {
            const u32 a = actor::at(i);
            const HostActor& h = placed[i];
            guest::write_f32(r, a + actor::base_x, h.x);
            guest::write_f32(r, a + actor::base_z, h.z);
            // Negative angles are stored as their two's complement word, so -1700 becomes
            // 0xFFFFF95C and reads back as the same signed value.
            guest::write_u32(r, a + actor::facing, static_cast<u32>(h.facing));
            const u32 z = zones + zone::size * i;
            guest::write_f32(r, z + zone::radius_x, h.rx);
            guest::write_f32(r, z + zone::radius_z, h.rz);
            guest::write_u32(r, z + zone::zone_angle, static_cast<u32>(h.facing));
            guest::write_f32(r, z + zone::centre_x, h.x);
            guest::write_f32(r, z + zone::centre_z, h.z);
        }
        return fresh;
    }();
    return m;
}

void BM_HelperRound(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    // Started after machine() has returned, so building the guest memory is not counted.
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        for (u32 i = 0; i < actors; i++) {
            const u32 self = actor::at(i);
            // Each actor is paired with the next one round the ring: 0 with 1, and 3 with 0 again.
            const u32 other = actor::at((i + 1) % actors);
            for (u32 n = 0; n < calls_per_actor; n++) {
                // This call has to come first, since the angle read below is taken from the record
                // it is given. For i = 2 the record is at 0x80401020 and its angle word, at offset
                // 12, at 0x8040102C.
                guest::call(m.rdram, &m.ctx, func_8013A1A8,
                            {self + actor::base_position, other + actor::base_position, records + 16 * i});
                guest::call(m.rdram, &m.ctx, func_8013A818, {zones + zone::size * i, other + actor::base_position});
                const u32 facing = guest::read_u32(m.rdram, self + actor::facing);
                const u32 angle = guest::read_u32(m.rdram, records + 16 * i + 12);
                // The angle difference has no other use here, so DoNotOptimize keeps the result
                // alive for the compiler.
                benchmark::DoNotOptimize(guest::call(m.rdram, &m.ctx, func_80139F9C, {angle, facing}));
            }
        }
        benchmark::ClobberMemory();
    }
    // A round is 4 actors x 50 turns x 3 calls, so 600 guest calls; 6000 ns per round would mean
    // 10 ns per call. The two guest reads and the loop itself are counted in.
    const double guest_ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                            static_cast<double>(state.iterations());

    zarn::bench::report_figure(state, "ns_per_round", guest_ns);
}
BENCHMARK(BM_HelperRound);

} // namespace
