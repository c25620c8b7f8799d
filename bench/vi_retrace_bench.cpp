// Retrace pacing: ten seconds of ticks of the real VI thread against a bare loop
// that sleeps to the same absolute 1/60 s boundaries with the host's finest
// sleep, measured in the same run. Reports the mean period, the drift between
// the first and the last second, skipped retraces and the lateness behind each
// tick's boundary.

#include "vetrin/callbacks.hpp"
#include "vetrin/events.hpp"
#include "vetrin/rsp_tasks.hpp"
#include "vetrin/time.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

constexpr int tick_count = 600; // ten seconds
constexpr double tick_ns = 1e9 / 60.0;

struct Tick {
    std::int64_t at_ns;      // since the runtime's start
    std::uint64_t boundary;  // the 1/60 s boundary it serves
};

std::vector<Tick> vi_ticks;
std::atomic<bool> vi_exit{false};

// The thread's first tick runs at once, off any boundary; it is not counted.
void on_retrace() {
    if (vi_ticks.size() < static_cast<std::size_t>(tick_count) + 1) {
        vi_ticks.push_back(Tick{vetrin::time_since_start(), vetrin::vi_counter() - 1});
    }
    if (vi_ticks.size() == static_cast<std::size_t>(tick_count) + 1) {
        vi_exit = true;
    }
}

bool vi_exit_requested() {
    return vi_exit.load();
}

struct Pacing {
    double mean_period_ms;
    double drift_ms;
    double skipped;
    double p50_late_ms;
    double p99_late_ms;
    double max_late_ms;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Drift: the median lateness of the last second against that of the first.
Pacing measure(const std::vector<Tick>& ticks) {
    if (ticks.size() < 120) {
        return {};
    }
    std::vector<double> late;
    for (const Tick& t : ticks) {
        late.push_back((static_cast<double>(t.at_ns) - static_cast<double>(t.boundary) * tick_ns) / 1e6);
    }
    const Tick& first = ticks.front();
    const Tick& last = ticks.back();
    Pacing p{};
    p.mean_period_ms = static_cast<double>(last.at_ns - first.at_ns) / static_cast<double>(ticks.size() - 1) / 1e6;
    p.drift_ms = median(std::vector<double>(late.end() - 60, late.end())) -
                 median(std::vector<double>(late.begin(), late.begin() + 60));
    p.skipped = static_cast<double>(last.boundary - first.boundary) - static_cast<double>(ticks.size() - 1);
    std::vector<double> sorted = late;
    std::sort(sorted.begin(), sorted.end());
    p.p50_late_ms = median(late);
    p.p99_late_ms = sorted[sorted.size() * 99 / 100];
    p.max_late_ms = sorted.back();
    return p;
}

std::vector<Tick> run_vi_thread() {
    vi_ticks.clear();
    vi_ticks.reserve(tick_count + 1);
    vi_exit = false;
    const vetrin::EventCallbacks events{&on_retrace, nullptr};
    vetrin::set_event_callbacks(&events);
    vetrin::set_runtime_hooks(vetrin::RuntimeHooks{nullptr, &vi_exit_requested, nullptr});
    std::thread vi(vetrin::vi_thread);
    vi.join();
    vetrin::set_event_callbacks(nullptr);
    vetrin::set_runtime_hooks(vetrin::RuntimeHooks{});
    // Nobody served the placeholder frames and screen updates it queued.
    vetrin::GfxAction action;
    while (vetrin::try_take_gfx_action(action)) {
    }
    return std::vector<Tick>(vi_ticks.begin() + 1, vi_ticks.end());
}

std::vector<Tick> run_reference() {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::time_point(std::chrono::nanoseconds(vetrin::get_start_time()));
    std::vector<Tick> ticks;
    ticks.reserve(tick_count);
    auto boundary = static_cast<std::uint64_t>(static_cast<double>(vetrin::time_since_start()) / tick_ns) + 1;
    for (int i = 0; i < tick_count; i++, boundary++) {
        const auto at = std::chrono::nanoseconds(static_cast<std::int64_t>(static_cast<double>(boundary) * tick_ns));
        std::this_thread::sleep_until(start + at);
        ticks.push_back(Tick{vetrin::time_since_start(), boundary});
    }
    return ticks;
}

void BM_RetracePacing(benchmark::State& state) {
    Pacing vi{};
    Pacing reference{};
    for (auto _ : state) {
        vi = measure(run_vi_thread());
        reference = measure(run_reference());
    }
    state.counters["mean_period_ms"] = vi.mean_period_ms;
    state.counters["drift_ms"] = vi.drift_ms;
    state.counters["skipped"] = vi.skipped;
    state.counters["p50_late_ms"] = vi.p50_late_ms;
    state.counters["p99_late_ms"] = vi.p99_late_ms;
    state.counters["max_late_ms"] = vi.max_late_ms;
    state.counters["ref_p99_late_ms"] = reference.p99_late_ms;
    state.counters["p99_ratio_to_ref"] = vi.p99_late_ms / reference.p99_late_ms;
}
BENCHMARK(BM_RetracePacing)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace
