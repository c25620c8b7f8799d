// Presentation pacing: how late the renderer's precise sleep returns behind its
// target, against the host's own sleep_until to the same targets in the same run.
// Reports the overshoot's median and 99th percentile, the latter's ratio to the
// reference's.

#include "lanth/timer.hpp"

#include "support/bench_compare.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

constexpr int samples = 400;

struct Overshoot {
    double p50_us;
    double p99_us;
};

Overshoot percentiles(std::vector<double> lateness) {
    std::sort(lateness.begin(), lateness.end());
    return {lateness[lateness.size() / 2], lateness[lateness.size() * 99 / 100]};
}

template <typename Sleep>
Overshoot measure(std::int64_t wait_ns, Sleep sleep) {
    std::vector<double> lateness;
    lateness.reserve(samples);
    for (int i = 0; i < samples; i++) {
        const std::int64_t target = Lanth::Timer::current() + wait_ns;
        sleep(target);
        lateness.push_back(static_cast<double>(Lanth::Timer::current() - target) / 1000.0);
    }
    return percentiles(lateness);
}

void BM_SleepUntil(benchmark::State& state) {
    const std::int64_t wait_ns = state.range(0) * 1000;
    Overshoot lanth{};
    Overshoot reference{};
    for (auto _ : state) {
        lanth = measure(wait_ns, [](std::int64_t target) { Lanth::Timer::sleepUntil(target); });
        reference = measure(wait_ns, [](std::int64_t target) {
            std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(target)));
        });
    }
    state.counters["p50_overshoot_us"] = lanth.p50_us;
    state.counters["floor_p50_overshoot_us"] = reference.p50_us;
    zarn::bench::report_against_floor(state, "p99_overshoot_us", lanth.p99_us, std::max(reference.p99_us, 1e-3));
}

} // namespace

// Waits of 0.05, 0.5, 2 and 16.6 ms (one frame at 60 Hz).
BENCHMARK(BM_SleepUntil)->Arg(50)->Arg(500)->Arg(2000)->Arg(16667)->Iterations(1)->Unit(benchmark::kMillisecond);
