// The six event rules of one play frame with nothing marked: ns per frame
// against a native loop over the four actors' event halves timed in the
// same run.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using guest::u16;
using guest::u32;
namespace actor = game::actor_record;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 actors = 4;
// Six separate bits, 0x378 when put together. The 0x0006 placed in each actor's extra_flags shares
// none of them, so every test comes out empty while the halves are still not zero.
constexpr u16 masks[] = {8, 64, 32, 16, 256, 512};

zarn::bench::Machine& machine() {
    static zarn::bench::Machine m = [] {
        zarn::bench::Machine fresh = zarn::bench::new_machine(stack_top);
        for (u32 i = 0; i < actors; i++) {
            const u32 a = actor::at(i);
            guest::write_u8(fresh.rdram, a + actor::index, static_cast<guest::u8>(i));
            guest::write_u16(fresh.rdram, a + actor::pad_index, static_cast<u16>(i));
            // This 0x08 equals the first mask but sits in actor_flags, a different field from the
            // extra_flags that the floor loop tests.
            guest::write_u8(fresh.rdram, a + actor::actor_flags, 0x08);
            guest::write_u16(fresh.rdram, a + actor::extra_flags, 0x0006); // out of the masks
        }
        return fresh;
    }();
    return m;
}

void BM_EventRulesUnmarkedFrame(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        for (const u16 mask : masks) {
            // One call per mask, each with nothing to find, so the figure is the cost of looking
            // and not of acting on an event.
            benchmark::DoNotOptimize(guest::call(m.rdram, &m.ctx, func_80123F34, {mask}));
        }
        benchmark::ClobberMemory();
    }
    const double rules_ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                            static_cast<double>(state.iterations());

    // The floor: the same six masks tested natively against the four halves.
    const Clock::time_point floor_start = Clock::now();
    // A plain loop, because the range loop over state can be run only once. It repeats the same
    // number of frames, so both times are divided by the same count.
    for (benchmark::IterationCount k = 0; k < state.iterations(); k++) {
        u32 marked = 0;
        for (const u16 mask : masks) {
            for (u32 i = 0; i < actors; i++) {
                // 24 halfword reads per frame, and marked stays 0 throughout.
                marked |= guest::read_u16(m.rdram, actor::at(i) + actor::extra_flags) & mask;
            }
        }
        // Without this and the clobber below, the compiler could drop the unused result or read
        // the flags once for all passes.
        benchmark::DoNotOptimize(marked);
        benchmark::ClobberMemory();
    }
    const double floor_ns = std::chrono::duration<double, std::nano>(Clock::now() - floor_start).count() /
                            static_cast<double>(state.iterations());
    zarn::bench::report_against_floor(state, "ns_per_frame", rules_ns, floor_ns);
}
BENCHMARK(BM_EventRulesUnmarkedFrame);

} // namespace
