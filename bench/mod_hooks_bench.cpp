// A hooked point calls run_hook: with 1 and with 3 empty hooks, against the
// floor of calling the same empty function directly as many times, timed side
// by side in every iteration.
#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "zarn/mods/mod_hooks.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int calls_per_batch = 1000;

void empty_hook(std::uint8_t*, guest_context* ctx) {
    benchmark::DoNotOptimize(ctx);
}

template <typename Work>
double seconds(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_RunHook(benchmark::State& state) {
    static zarn::bench::Machine machine = zarn::bench::new_machine(0x80400000u);
    const auto hooks = static_cast<std::size_t>(state.range(0));
    zarn::mods::clear_hooks();
    zarn::mods::resize_hook_slots(1);
    for (std::size_t i = 0; i < hooks; i++) {
        zarn::mods::add_hook(0, i, empty_hook);
    }
    // Through a pointer the compiler cannot see through, as generated code calls.
    zarn::GuestFunction* volatile direct = empty_hook;
    double hook_total = 0;
    double direct_total = 0;
    for (auto _ : state) {
        const double t = seconds([&] {
            for (int i = 0; i < calls_per_batch; i++) {
                run_hook(machine.rdram, &machine.ctx, 0);
            }
        });
        direct_total += seconds([&] {
            for (int i = 0; i < calls_per_batch; i++) {
                for (std::size_t h = 0; h < hooks; h++) {
                    direct(machine.rdram, &machine.ctx);
                }
            }
        });
        hook_total += t;
        state.SetIterationTime(t);
    }
    const double batches = static_cast<double>(state.iterations()) * calls_per_batch;
    zarn::bench::report_against_floor(state, "ns_per_run_hook", hook_total / batches * 1e9,
                                      direct_total / batches * 1e9);
    zarn::mods::clear_hooks();
}
BENCHMARK(BM_RunHook)->Arg(1)->Arg(3)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
