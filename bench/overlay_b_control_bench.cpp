// The computer player's perception: the situation code of every state id
// and one blurred copy of both actors into the control record, against the
// same work on host structs (a switch, the blur formula and a host model of
// the random pool) timed in the same run; and the four helpers a decision
// runs first, against a copy of the control record.
#include "game/functions.hpp"
#include "game/overlay_b/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/control_context.hpp"
#include "game/overlay_b/random_pool.hpp"
#include "game/sdk/math.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;
using guest::s16;
using guest::s32;
using guest::u16;
using guest::u32;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;

constexpr u32 stack_top = 0x81F00000u;
constexpr s16 first_state = -1;
constexpr s16 last_state = 255;
constexpr double blur_a = 0.001;
constexpr double blur_b = 1.0;
constexpr double blur_c = 0.5;

zarn::bench::Machine& machine() {
    static zarn::bench::Machine m = [] {
        zarn::bench::Machine fresh = zarn::bench::new_machine(stack_top);
        guest::u8* r = fresh.rdram;
        for (u32 i = 0; i < 2; i++) {
            const u32 a = actor::at(i);
            guest::write_u8(r, a + actor::index, static_cast<guest::u8>(i));
            guest::write_u16(r, a + actor::gauge, static_cast<u16>(180 + 40 * i));
            guest::write_u16(r, a + actor::meter, static_cast<u16>(60 - 25 * i));
            guest::write_u16(r, a + actor::recovery_count, 24);
            guest::write_u16(r, a + actor::state_flags, static_cast<u16>(i == 0 ? 0x0008 : 0x0080));
        }
        guest::write_u16(r, actor::at(1) + actor::state_id, 52);
        const u32 c = rec::at(0);
        guest::write_u16(r, c + rec::skill, 420);
        guest::write_f32(r, c + rec::target_floor_distance, 88.5f);
        guest::write_f32(r, c + rec::height_gap, 6.25f);
        guest::write_u32(r, cc::current_record, c);
        guest::write_u32(r, cc::controlled_actor, actor::at(0));
        guest::write_u32(r, cc::target, actor::at(1));
        guest::write_f64(r, cc::blur_a, blur_a);
        guest::write_f64(r, cc::blur_b, blur_b);
        guest::write_f64(r, cc::blur_c, blur_c);
        guest::write_u32(r, game::sdk::random_seed, 0x12345678u);
        guest::call(r, &fresh.ctx, func_8013B3C8, {10});
        // Four actors for the decision helpers: the second linked actor and
        // its target, all in play and apart, under the group and pair rules.
        for (u32 i = 0; i < 4; i++) {
            const u32 x = actor::at(i);
            guest::write_u8(r, x + actor::index, static_cast<guest::u8>(i));
            guest::write_u16(r, x + actor::pad_index, static_cast<u16>(i));
            guest::write_f32(r, x + actor::base_x, -90.0f + 60.0f * static_cast<float>(i));
            guest::write_f32(r, x + actor::base_z, 40.0f * static_cast<float>(i % 2));
            guest::write_u8(r, x + actor::linked_index, static_cast<guest::u8>(i ^ 1));
            guest::write_u8(r, x + actor::second_link_index, static_cast<guest::u8>((i + 2) % 4));
        }
        guest::write_u16(r, actor::at(0) + actor::state_id, 1);
        guest::write_u8(r, actor::at(0) + actor::actor_flags, 0x08);
        guest::write_u32(r, cc::second_actor, actor::at(2));
        guest::write_u32(r, cc::second_target, actor::at(3));
        guest::write_u32(r, 0x8008DC00u, 0x10200u);
        guest::write_f32(r, c + rec::target_distance, 100.0f);
        for (u32 k = 0; k < 16; k++) {
            guest::write_f64(r, 0x80150048u + 8 * k, 50.0 + 10.0 * k);
        }
        return fresh;
    }();
    return m;
}

// ---- The host versions ----

struct HostActor {
    s16 state, sub_step, gauge, meter, countdown;
    u16 style, state_flags, entry_flags;
    guest::u8 block;
};

s16 host_code(const HostActor& a, s16 s) {
    switch (s) {
    case 1: case 27: case 140: return 1;
    case 3: return (a.style & 0x20) == 0 ? 2 : 5;
    case 4: return (a.style & 0x20) != 0 ? 5 : 0;
    case 7: case 26: case 31: case 32: case 33: case 35: case 36: case 37: case 38: case 39: return 6;
    case 10: return a.block == 1 || a.block == 2 || a.block == 8 ? 17 : 0;
    case 11: return 19;
    case 24: case 55: return 14;
    case 34: return a.sub_step >= 2 ? 6 : 0;
    case 49: case 72: case 76: case 78: case 86: case 87: return 4;
    case 52: return a.sub_step < 4 ? 8 : a.sub_step <= 6 ? 13 : 0;
    case 53: return 9;
    case 54: case 120: return 12;
    case 56: return 11;
    case 79: return 18;
    case 82: return 15;
    case 83: return a.sub_step >= 0 && a.sub_step <= 3 ? 1 : a.sub_step == 4 || a.sub_step == 7 || a.sub_step == 8 ? 10 : 0;
    case 84: return 16;
    case 85: return a.sub_step == 2 ? 3 : 0;
    case 91: case 95: case 93: return 23;
    case 92: case 94: return 28;
    case 98: return 29;
    case 99: return 24;
    case 110: return 8;
    case 116: return 20;
    case 117: return 21;
    case 118: return 7;
    case 124: case 125: case 128: case 129: case 130: case 131: return 22;
    case 132: case 133: case 134: case 135: case 136: return 17;
    case 139: return 31;
    case 141: return 30;
    case 171: return 35;
    case 172: return 32;
    case 181: return 33;
    default: return 0;
    }
}

s16 host_classify(const HostActor& a) {
    s16 code = host_code(a, a.state);
    if ((a.entry_flags & 0x20) != 0) {
        code = 26;
    }
    if ((a.entry_flags & 0x40) != 0) {
        code = 27;
    }
    return code;
}

// The pool: 32 values and the two generators that pick and refill them.
struct HostPool {
    u32 console = 0x12345678u, seed = 0, increment = 0;
    std::array<s16, 32> slots{};
    u32 console_draw() {
        console = ((4 * console + 2) * (4 * console + 3)) >> 2;
        return console;
    }
    s16 refill() {
        for (;;) {
            seed = seed * 0x5D588B65u + increment;
            const u32 v = (seed & 0xFFFFF) / 1000;
            if (v < 1000) {
                return static_cast<s16>(v);
            }
        }
    }
    HostPool() {
        seed = console_draw();
        for (int n = 0; n < 10; n++) {
            console_draw();
        }
        increment = console_draw() | 1;
        for (s16& s : slots) {
            s = refill();
        }
    }
    s16 draw() {
        const u32 i = console_draw() & 31;
        const s16 v = slots[i];
        slots[i] = refill();
        return v;
    }
};

struct HostControl {
    s16 skill, own_10, own_14, target_10, target_14, state_value;
    float distance, blurred_distance, height_gap;
    u16 flags;
};
// The blur's constants, read at run time as the guest reads them.
struct HostConstants {
    double a, b, c;
};
HostConstants constants{blur_a, blur_b, blur_c};

float host_blur(HostPool& pool, s16 skill, float v, float share) {
    const HostConstants& k = constants;
    float d = static_cast<float>(k.b - k.a * skill) * v;
    const float cap = v * share;
    if (d > cap) {
        d = cap;
    }
    const s16 r = pool.draw();
    const auto x = static_cast<float>(static_cast<double>(v) + k.a * static_cast<double>(d) * r -
                                      k.c * static_cast<double>(d));
    return x < 0.0f ? 0.0f : x;
}

void host_perceive(HostPool& pool, HostControl& c, const HostActor& a, const HostActor& t) {
    c.own_10 = static_cast<s16>(guest::trunc_w_s(host_blur(pool, c.skill, a.gauge, 0.1f)));
    c.target_10 = static_cast<s16>(guest::trunc_w_s(host_blur(pool, c.skill, t.gauge, 0.3f)));
    c.own_14 = static_cast<s16>(guest::trunc_w_s(host_blur(pool, c.skill, a.meter, 0.1f)));
    c.target_14 = static_cast<s16>(guest::trunc_w_s(host_blur(pool, c.skill, t.meter, 0.2f)));
    c.blurred_distance = host_blur(pool, c.skill, c.distance, 0.2f);
    c.height_gap = host_blur(pool, c.skill, c.height_gap, 0.1f);
    if (t.state == 24 || t.state == 52 || t.state == 53 || t.state == 55) {
        c.state_value = static_cast<s16>(guest::trunc_w_s(host_blur(pool, c.skill, t.countdown, 0.3f)));
    } else {
        c.state_value = t.state == 49 ? 60 : 0;
    }
    u16 pair = 0;
    if ((a.state_flags & 0x08) != 0) {
        pair = (t.state_flags & 0x08) != 0 ? 0x10 : (t.state_flags & 0x80) != 0 ? 0x2000 : (t.state_flags & 0x10) != 0 ? 0x20 : 0x40;
    }
    c.flags = static_cast<u16>((c.flags & 0x000F) | pair);
}

void BM_SituationCodes(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    const u32 t = actor::at(1);
    const u32 a = actor::at(0);
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        for (s16 s = first_state; s <= last_state; s++) {
            guest::write_u16(m.rdram, t + actor::state_id, static_cast<u16>(s));
            benchmark::DoNotOptimize(guest::call(m.rdram, &m.ctx, func_8010A890, {t, a}));
        }
        benchmark::ClobberMemory();
    }
    guest::write_u16(m.rdram, t + actor::state_id, 52);
    const double guest_ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                            static_cast<double>(state.iterations());

    HostActor host{};
    const Clock::time_point floor_start = Clock::now();
    for (benchmark::IterationCount k = 0; k < state.iterations(); k++) {
        for (s16 s = first_state; s <= last_state; s++) {
            host.state = s;
            benchmark::DoNotOptimize(host);
            benchmark::DoNotOptimize(host_classify(host));
        }
        benchmark::ClobberMemory();
    }
    const double floor_ns = std::chrono::duration<double, std::nano>(Clock::now() - floor_start).count() /
                            static_cast<double>(state.iterations());
    zarn::bench::report_against_floor(state, "ns_per_257_states", guest_ns, floor_ns);
}
BENCHMARK(BM_SituationCodes);

void BM_Perception(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        guest::call(m.rdram, &m.ctx, func_8010AD24);
        benchmark::ClobberMemory();
    }
    const double guest_ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                            static_cast<double>(state.iterations());

    HostPool pool;
    HostActor a{1, 0, 180, 60, 24, 0, 0x0008, 0, 0};
    HostActor t{52, 0, 220, 35, 24, 0, 0x0080, 0, 0};
    HostControl c{420, 0, 0, 0, 0, 0, 88.5f, 0.0f, 6.25f, 0};
    benchmark::DoNotOptimize(constants);
    const Clock::time_point floor_start = Clock::now();
    for (benchmark::IterationCount k = 0; k < state.iterations(); k++) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(t);
        host_perceive(pool, c, a, t);
        benchmark::DoNotOptimize(c);
    }
    const double floor_ns = std::chrono::duration<double, std::nano>(Clock::now() - floor_start).count() /
                            static_cast<double>(state.iterations());
    zarn::bench::report_against_floor(state, "ns_per_perception", guest_ns, floor_ns);
}
BENCHMARK(BM_Perception);

// The four helpers a decision runs first, as one decision runs them, against
// a copy of the control record.
void BM_DecisionHelpers(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(guest::call(m.rdram, &m.ctx, func_801014C0));
        benchmark::DoNotOptimize(guest::call(m.rdram, &m.ctx, func_80101BEC));
        if ((guest::call(m.rdram, &m.ctx, func_80100848) & 0xFF) != 0) {
            benchmark::DoNotOptimize(guest::call(m.rdram, &m.ctx, func_80100A14));
        }
        benchmark::ClobberMemory();
    }
    const double guest_ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                            static_cast<double>(state.iterations());
    std::array<guest::u8, rec::size> copy{};
    const Clock::time_point floor_start = Clock::now();
    for (benchmark::IterationCount k = 0; k < state.iterations(); k++) {
        std::memcpy(copy.data(), guest::word_ptr(m.rdram, rec::at(0)), rec::size);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    const double floor_ns = std::chrono::duration<double, std::nano>(Clock::now() - floor_start).count() /
                            static_cast<double>(state.iterations());
    zarn::bench::report_against_floor(state, "ns_per_call", guest_ns, floor_ns);
}
BENCHMARK(BM_DecisionHelpers);

} // namespace
