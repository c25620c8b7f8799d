// The computer player's index-keyed opener at its angle-judged step: the
// wrapped difference between the way to the target and the target's facing,
// the eighth of the facing and the table look-up, on every call; ns per call
// (no host code does the handler's work: no floor).
#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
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
namespace rec = game::actor_control_record;
namespace cc = game::control_context;

constexpr u32 stack_top = 0x81F00000u;
constexpr u16 opener_index = 90;
constexpr int calls = 1000;

zarn::bench::Machine& machine() {
    static zarn::bench::Machine m = [] {
        zarn::bench::Machine fresh = zarn::bench::new_machine(stack_top);
        zarn::bench::place_overlay_b_helpers(fresh);
        guest::u8* r = fresh.rdram;
        const u32 a = actor::at(0);
        const u32 t = actor::at(1);
        const u32 c = rec::at(0);
        guest::write_u32(r, cc::current_record, c);
        guest::write_u32(r, cc::controlled_actor, a);
        guest::write_u32(r, cc::target, t);
        // The target standing wide, facing 1200 off the way to it: the
        // eighth push, so the step stays.
        guest::write_u16(r, t + actor::state_flags, 0x0600);
        guest::write_u32(r, t + actor::facing, 1200);
        guest::write_u32(r, a + actor::quarter_test_bits, 0);
        guest::write_u32(r, c + rec::target_angle, 0);
        guest::write_u16(r, c + rec::handler, opener_index);
        for (u32 k = 0; k < 8; k++) {
            guest::write_u16(r, game::control_handlers::eighth_buttons + 2 * k, static_cast<u16>(0x0100 << (k % 4)));
        }
        return fresh;
    }();
    return m;
}

void BM_OpenerAngleRule(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    const u32 c = rec::at(0);
    double handler_ns = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (int n = 0; n < calls; n++) {
            guest::write_u16(m.rdram, c + rec::handler_step, 4);
            guest::call(m.rdram, &m.ctx, func_80118338);
        }
        handler_ns += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        benchmark::ClobberMemory();
    }
    const double per = static_cast<double>(state.iterations()) * calls;
    zarn::bench::report_figure(state, "ns_per_call", handler_ns / per);
}
BENCHMARK(BM_OpenerAngleRule);

} // namespace
