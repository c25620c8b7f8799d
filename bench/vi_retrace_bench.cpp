// Retrace pacing: ten seconds of ticks of the real VI thread against a bare loop
// that paces itself the way the VI thread must (deadlines on the absolute 1/60 s
// boundaries, whole-millisecond sleeps rounded up, late boundaries skipped, not
// caught up), measured in the same run. Each tick is scored by the boundary it
// was meant to serve, the one its deadline was set for, so a tick that slips
// past the next boundary counts its whole lateness; skipped boundaries are
// counted for both. Reports the median lateness against the bare loop's, the
// mean period, the drift between the first and the last second, skipped
// boundaries, and the lateness tail (600 ticks give its median only: 10,000
// would take three minutes).

#include "vetrin/callbacks.hpp"
#include "vetrin/events.hpp"
#include "vetrin/events_testing.hpp"
#include "vetrin/rsp_tasks.hpp"
#include "vetrin/time.hpp"

#include "support/bench_compare.hpp"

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
    std::int64_t at_ns;    // since the runtime's start
    std::uint64_t counter; // the VI counter after the tick: the boundary the next tick aims at
};

std::vector<Tick> vi_ticks;
std::atomic<bool> vi_exit{false};

// The thread's first tick runs at once, off any boundary: it only sets the
// boundary the second one aims at.
void on_retrace() {
    if (vi_ticks.size() < static_cast<std::size_t>(tick_count) + 1) {
        vi_ticks.push_back(Tick{vetrin::time_since_start(), vetrin::vi_counter()});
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
    std::vector<double> late_ms;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Tick i served the boundary tick i - 1 left in the counter. Drift: the median
// lateness of the last second against that of the first.
Pacing measure(const std::vector<Tick>& ticks) {
    if (ticks.size() < 121) {
        return {};
    }
    std::vector<double> late;
    double skipped = 0;
    for (std::size_t i = 1; i < ticks.size(); i++) {
        const double boundary_ns = static_cast<double>(ticks[i - 1].counter) * tick_ns;
        late.push_back((static_cast<double>(ticks[i].at_ns) - boundary_ns) / 1e6);
        skipped += static_cast<double>(ticks[i].counter - ticks[i - 1].counter) - 1.0;
    }
    Pacing p{};
    p.mean_period_ms =
        static_cast<double>(ticks.back().at_ns - ticks[1].at_ns) / static_cast<double>(ticks.size() - 2) / 1e6;
    p.drift_ms = median(std::vector<double>(late.end() - 60, late.end())) -
                 median(std::vector<double>(late.begin(), late.begin() + 60));
    p.skipped = skipped;
    p.late_ms = std::move(late);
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
    return vi_ticks;
}

// The same pacing on the host's own clock and sleep: the deadline in whole
// microseconds after the start, now when it has passed or lies 2 s or more
// ahead; a sleep of whole milliseconds, the remainder counted as one more; then
// the counter of the boundary after now.
std::vector<Tick> run_reference() {
    using Clock = std::chrono::steady_clock;
    const std::int64_t start_ns = vetrin::get_start_time();
    auto since_start = [start_ns] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count() - start_ns;
    };
    auto next_counter = [&] { return static_cast<std::uint64_t>(60 * since_start() / 1'000'000'000) + 1; };
    std::vector<Tick> ticks;
    ticks.reserve(tick_count + 1);
    ticks.push_back(Tick{since_start(), next_counter()});
    while (ticks.size() < static_cast<std::size_t>(tick_count) + 1) {
        const std::int64_t deadline = static_cast<std::int64_t>(ticks.back().counter * 1'000'000 / 60) * 1000;
        const std::int64_t remaining = deadline - since_start();
        if (remaining > 0 && remaining < 2'000'000'000) {
            std::this_thread::sleep_for(std::chrono::milliseconds((remaining + 999'999) / 1'000'000));
        }
        const std::int64_t at = since_start();
        ticks.push_back(Tick{at, static_cast<std::uint64_t>(60 * at / 1'000'000'000) + 1});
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
    zarn::bench::report_against_floor(state, "p50_late_ms", zarn::bench::tail_of(vi.late_ms).p50,
                                      zarn::bench::tail_of(reference.late_ms).p50);
    zarn::bench::report_tail(state, "late_ms", vi.late_ms);
    zarn::bench::report_figure(state, "mean_period_ms", vi.mean_period_ms);
    zarn::bench::report_figure(state, "drift_ms", vi.drift_ms);
    zarn::bench::report_figure(state, "skipped", vi.skipped);
    zarn::bench::report_figure(state, "floor_skipped", reference.skipped);
}
BENCHMARK(BM_RetracePacing)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace
