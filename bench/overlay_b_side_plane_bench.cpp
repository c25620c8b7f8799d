// Four actors on the side planes for a frame: each climbs sideways through
// the side-plane step and runs the strike at the plane's sub-step; reported
// in ns per frame and as a share of the 16.7 ms frame.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/overlay_b_machine.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using guest::u16;
using guest::u32;
namespace actor = game::actor_record;
namespace fc = game::actor_frame_context;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 actors = 4;
constexpr double frame_ns = 1e9 / 60.0;

zarn::bench::Machine& machine() {
    static zarn::bench::Machine m = [] {
        zarn::bench::Machine fresh = zarn::bench::new_machine(stack_top);
        zarn::bench::place_overlay_b_helpers(fresh);
        guest::u8* r = fresh.rdram;
        for (u32 i = 0; i < actors; i++) {
            const u32 a = actor::at(i);
            guest::write_u8(r, a + actor::index, static_cast<guest::u8>(i));
            guest::write_u16(r, a + actor::pad_index, static_cast<u16>(i));
            guest::write_u16(r, a + actor::state_flags, 0x0080);
            guest::write_u16(r, a + actor::direction_quarter, static_cast<u16>(i));
            guest::write_u16(r, a + actor::animation_id, 6487);
            guest::write_u16(r, a + actor::anim_countdown, 5);
            guest::write_u16(r, a + actor::sub_step, 1);
            guest::write_u16(r, a + actor::anim_frame, 3);
            guest::write_u8(r, a + actor::anim_frame_mark_a, 2);
            guest::write_u8(r, a + actor::anim_frame_mark_b, 6);
            guest::write_f32(r, a + actor::velocity_x, 0.0f);
        }
        return fresh;
    }();
    return m;
}

void BM_SidePlaneFrame(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    guest::u8* r = m.rdram;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        for (u32 i = 0; i < actors; i++) {
            guest::write_u32(r, fc::address + fc::current_actor, actor::at(i));
            guest::write_u32(r, fc::address + fc::linked_actor, actor::at(i ^ 1));
            benchmark::DoNotOptimize(guest::call(r, &m.ctx, func_800F8000, {fc::address, 0x0100}));
            guest::call(r, &m.ctx, func_800F9690, {fc::address});
        }
        benchmark::ClobberMemory();
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_floor(state, "ns_per_frame", ns, frame_ns);
}
BENCHMARK(BM_SidePlaneFrame);

} // namespace

// Not written yet in the overlay; the simplest forms of what the path needs:
// no limit touched, no actor overlapped, the move by the vector, no release
// while the animation runs.
void func_80139250(guest::u8*, guest_context* ctx) {
    guest::set_reg(ctx, guest::v0, 0);
}
void func_801389B8(guest::u8*, guest_context* ctx) {
    guest::set_reg(ctx, guest::v0, 0xFFFFFFFFu);
}
void func_8013DA40(guest::u8* rdram, guest_context* ctx) {
    const u32 a = guest::reg_u32(ctx, guest::a0);
    const u32 v = guest::reg_u32(ctx, guest::a1);
    for (u32 k = 0; k < 3; k++) {
        const u32 p = a + actor::position + 4 * k;
        guest::write_f32(rdram, p, guest::read_f32(rdram, p) + guest::read_f32(rdram, v + 4 * k));
    }
}
void func_8013B5B0(guest::u8*, guest_context* ctx) {
    guest::set_reg(ctx, guest::v0, 0);
}
