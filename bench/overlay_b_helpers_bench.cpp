// One round of the helpers a frame of four actors leans on most: for each
// actor 50 calls each of the floor distance with its record, the zone radius
// toward another actor and the angle difference, made through the guest call
// helper; the floor is the same maths in plain host code, timed in the same run.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/plane_geometry.hpp"
#include "game/overlay_b/zone_record.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/overlay_b_machine.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace {

using Clock = std::chrono::steady_clock;
using guest::s32;
using guest::u32;
namespace actor = game::actor_record;
namespace geo = game::plane_geometry;
namespace zone = game::zone_record;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 zones = 0x80400000u;
constexpr u32 records = 0x80401000u;
constexpr u32 actors = 4;
constexpr u32 calls_per_actor = 50;
using zarn::bench::radians_to_units;
using zarn::bench::units_to_radians;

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

s32 host_difference(s32 a, s32 b) {
    s32 d = a - b;
    if (d > 2048) {
        d -= 4096;
    } else if (d < -2048) {
        d += 4096;
    }
    return d;
}

float host_zone_radius(const HostActor& z, float px, float pz) {
    const float dx = px - z.x;
    const float dz = pz - z.z;
    const float theta = static_cast<float>(units_to_radians * host_difference(0, z.facing));
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    const float lx = s * dz + c * dx;
    const float lz = c * dz - s * dx;
    if (lx == 0.0f) {
        return z.rz;
    }
    if (lz == 0.0f) {
        return z.rx;
    }
    const float t = lz / lx;
    const float rx2 = z.rx * z.rx;
    const float rz2 = z.rz * z.rz;
    const float x2 = rz2 / (t * t + rz2 / rx2);
    const double rest = (1.0 - static_cast<double>(x2 / rx2)) * static_cast<double>(rz2);
    return std::sqrt(static_cast<float>(rest) + x2);
}

void BM_HelperRound(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        for (u32 i = 0; i < actors; i++) {
            const u32 self = actor::at(i);
            const u32 other = actor::at((i + 1) % actors);
            for (u32 n = 0; n < calls_per_actor; n++) {
                guest::call(m.rdram, &m.ctx, func_8013A1A8,
                            {self + actor::base_position, other + actor::base_position, records + 16 * i});
                guest::call(m.rdram, &m.ctx, func_8013A818, {zones + zone::size * i, other + actor::base_position});
                const u32 facing = guest::read_u32(m.rdram, self + actor::facing);
                const u32 angle = guest::read_u32(m.rdram, records + 16 * i + 12);
                benchmark::DoNotOptimize(guest::call(m.rdram, &m.ctx, func_80139F9C, {angle, facing}));
            }
        }
        benchmark::ClobberMemory();
    }
    const double guest_ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                            static_cast<double>(state.iterations());

    // The floor: the same distances, radii and differences in host code.
    float sink = 0.0f;
    const Clock::time_point floor_start = Clock::now();
    for (benchmark::IterationCount k = 0; k < state.iterations(); k++) {
        for (u32 i = 0; i < actors; i++) {
            const HostActor& self = placed[i];
            const HostActor& other = placed[(i + 1) % actors];
            for (u32 n = 0; n < calls_per_actor; n++) {
                const float dx = other.x - self.x;
                const float dz = other.z - self.z;
                const float distance = std::sqrt(dz * dz + dx * dx);
                const auto angle = static_cast<s32>(radians_to_units * static_cast<double>(std::atan2(dx, dz)));
                const float reach = host_zone_radius(self, other.x, other.z);
                sink += distance + reach + static_cast<float>(host_difference(angle, self.facing));
                benchmark::DoNotOptimize(sink);
            }
        }
    }
    const double floor_ns = std::chrono::duration<double, std::nano>(Clock::now() - floor_start).count() /
                            static_cast<double>(state.iterations());
    zarn::bench::report_against_floor(state, "ns_per_round", guest_ns, floor_ns);
}
BENCHMARK(BM_HelperRound);

} // namespace
