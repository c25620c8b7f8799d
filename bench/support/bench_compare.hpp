#pragma once

// How a benchmark states its figures for scripts/bench.sh's table. Only the
// counters written here reach the table; each row has at most one yardstick:
// - a floor: the same work done by the plainest host code, timed in the same
//   run ("<what>", "floor_<what>", "ratio_to_floor");
// - a budget: where no host code does the same work, the time the work may take
//   (a 60 Hz frame), printed as "budget" ("<what>", "budget_<what>", "share_of_budget");
// - none: a figure alone ("figure_<what>"), printed without a ratio.
// Figures beside the row's main one ("also_<what>") are printed after it.
// A tail ("<what>_p50", "<what>_p99", "<what>_max", "<what>_samples") gives its
// p99 and max only from at least tail_samples samples; from fewer, only the median.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace zarn::bench {

inline constexpr double frame_budget_ms = 1000.0 / 60.0;
inline constexpr double frame_budget_us = frame_budget_ms * 1000.0;
inline constexpr double frame_budget_ns = frame_budget_us * 1000.0;

// The fewest samples a 99th percentile and a maximum are worth printing from.
inline constexpr std::size_t tail_samples = 10000;

inline void report_against_floor(benchmark::State& state, const std::string& what, double figure, double floor) {
    state.counters[what] = figure;
    state.counters["floor_" + what] = floor;
    state.counters["ratio_to_floor"] = floor != 0.0 ? figure / floor : 0.0;
}

inline void report_against_budget(benchmark::State& state, const std::string& what, double figure, double budget) {
    state.counters[what] = figure;
    state.counters["budget_" + what] = budget;
    state.counters["share_of_budget"] = budget != 0.0 ? figure / budget : 0.0;
}

// The first figure a run reports is its main one; the later ones stand beside it.
inline void report_figure(benchmark::State& state, const std::string& what, double figure) {
    const bool first = std::none_of(state.counters.begin(), state.counters.end(),
                                    [](const auto& counter) { return counter.first.rfind("figure_", 0) == 0; });
    state.counters[(first ? "figure_" : "also_") + what] = figure;
}

// A figure beside the row's floor or budget figure.
inline void report_side_figure(benchmark::State& state, const std::string& what, double figure) {
    state.counters["also_" + what] = figure;
}

struct Tail {
    double p50 = 0;
    double p99 = 0;
    double max = 0;
    std::size_t samples = 0;
};

inline Tail tail_of(std::vector<double> values) {
    Tail t;
    t.samples = values.size();
    if (values.empty()) {
        return t;
    }
    std::sort(values.begin(), values.end());
    const auto at = [&](double fraction) {
        return values[std::min(values.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(values.size())))];
    };
    t.p50 = at(0.50);
    t.p99 = at(0.99);
    t.max = values.back();
    return t;
}

inline void report_tail(benchmark::State& state, const std::string& what, const std::vector<double>& values) {
    const Tail t = tail_of(values);
    state.counters[what + "_samples"] = static_cast<double>(t.samples);
    state.counters[what + "_p50"] = t.p50;
    if (t.samples >= tail_samples) {
        state.counters[what + "_p99"] = t.p99;
        state.counters[what + "_max"] = t.max;
    }
}

// One batch of op timed, in ns per op. Taking the quickest of many short
// batches suits a shared machine: a batch that lost the processor part way is
// slower, never faster, than the work it timed.
template <typename Op>
double batch_ns(int batch, Op op) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < batch; i++) {
        op();
    }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / batch;
}

} // namespace zarn::bench
