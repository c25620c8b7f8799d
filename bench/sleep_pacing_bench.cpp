// Presentation pacing: how late the renderer's precise sleep returns behind its
// target, with the host's own sleep_until to the same targets beside it in the
// same run (a plain sleep, which does not wait out the last stretch awake, so it
// is no floor). Reports the overshoot's median and the tails of both: 10,000
// sleeps where they take at most 5 s, fewer (median only) for the longer.

#include "lanth/timer.hpp"

#include "support/bench_compare.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

constexpr std::int64_t sleeping_ns = 5'000'000'000;

std::size_t sample_count(std::int64_t wait_ns) {
    return static_cast<std::size_t>(std::clamp<std::int64_t>(sleeping_ns / std::max<std::int64_t>(wait_ns, 1), 400,
                                                             static_cast<std::int64_t>(zarn::bench::tail_samples)));
}

template <typename Sleep>
std::vector<double> measure(std::int64_t wait_ns, Sleep sleep) {
    std::vector<double> lateness;
    const std::size_t samples = sample_count(wait_ns);
    lateness.reserve(samples);
    for (std::size_t i = 0; i < samples; i++) {
        const std::int64_t target = Lanth::Timer::current() + wait_ns;
        sleep(target);
        lateness.push_back(static_cast<double>(Lanth::Timer::current() - target) / 1000.0);
    }
    return lateness;
}

void BM_SleepUntil(benchmark::State& state) {
    const std::int64_t wait_ns = state.range(0) * 1000;
    std::vector<double> lanth;
    std::vector<double> reference;
    for (auto _ : state) {
        lanth = measure(wait_ns, [](std::int64_t target) { Lanth::Timer::sleepUntil(target); });
        reference = measure(wait_ns, [](std::int64_t target) {
            std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(target)));
        });
    }
    zarn::bench::report_figure(state, "p50_overshoot_us", zarn::bench::tail_of(lanth).p50);
    zarn::bench::report_tail(state, "overshoot_us", lanth);
    zarn::bench::report_tail(state, "host_overshoot_us", reference);
}

} // namespace

// Waits of 0.05, 0.5, 2 and 16.6 ms (one frame at 60 Hz).
BENCHMARK(BM_SleepUntil)->Arg(50)->Arg(500)->Arg(2000)->Arg(16667)->Iterations(1)->Unit(benchmark::kMillisecond);
