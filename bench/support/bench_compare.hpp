#pragma once

// How a benchmark states its figures for scripts/bench.sh's table (written by
// scripts/bench_table.py). Only the counters written here reach the table; each
// row has one yardstick at most:
// - a floor: the same work as the row by the same code path, less only what the
//   row measures (a direct call for a call through the lookup, the same bytes
//   through the same lane rule, the same geometry through the raw interface),
//   timed in the same run ("<what>", "floor_<what>", "ratio_to_floor");
// - a budget: the time the work may take (a 60 Hz frame), printed as "budget"
//   ("<what>", "budget_<what>", "share_of_budget");
// - none: a figure alone ("figure_<what>"), printed without a ratio. A row with
//   no honest floor is one of these, or a budget.
// Figures beside the row's main one ("also_<what>") are printed after it.
// A tail ("<what>_p50", "<what>_p99", "<what>_max", "<what>_samples") is
// printed only from at least tail_samples samples; a whole-frame row's tail
// ("<what>_frames") from at least frame_tail_frames frames, and such a row
// with fewer frames fails.
// A row fails (SkipWithError, which the table names) when it is given a second
// yardstick, a yardstick or a figure that is not a positive finite number, or
// a whole-frame tail of too few frames.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zarn::bench {

// The console's retrace rate: the frame every per-frame budget is a share of.
inline constexpr double frame_budget_ms = 1000.0 / 60.0;
inline constexpr double frame_budget_us = frame_budget_ms * 1000.0;
inline constexpr double frame_budget_ns = frame_budget_us * 1000.0;

// The fewest samples a 99th percentile and a maximum are worth printing from.
inline constexpr std::size_t tail_samples = 10000;
// The fewest frames a whole-frame row reports its median and 99th percentile over.
inline constexpr std::size_t frame_tail_frames = 300;

namespace detail {

inline bool has_counter(const benchmark::State& state, const std::string& name) {
    return state.counters.find(name) != state.counters.end();
}

inline bool has_yardstick(const benchmark::State& state) {
    return has_counter(state, "ratio_to_floor") || has_counter(state, "share_of_budget");
}

inline bool positive(double value) {
    return std::isfinite(value) && value > 0.0;
}

// The yardstick's counters, or the row failed with the reason.
inline void report_against(benchmark::State& state, const std::string& what, double figure, double yardstick,
                           const char* kind, const char* share) {
    if (has_yardstick(state)) {
        state.SkipWithError(("a second yardstick (" + std::string(kind) + " of " + what + ")").c_str());
        return;
    }
    if (!positive(figure) || !positive(yardstick)) {
        state.SkipWithError((what + " or its " + kind + " is no positive figure").c_str());
        return;
    }
    state.counters[what] = figure;
    state.counters[std::string(kind) + "_" + what] = yardstick;
    state.counters[share] = figure / yardstick;
}

} // namespace detail

inline void report_against_floor(benchmark::State& state, const std::string& what, double figure, double floor) {
    detail::report_against(state, what, figure, floor, "floor", "ratio_to_floor");
}

inline void report_against_budget(benchmark::State& state, const std::string& what, double figure, double budget) {
    detail::report_against(state, what, figure, budget, "budget", "share_of_budget");
}

// The first figure a run reports is its main one; the later ones stand beside it.
inline void report_figure(benchmark::State& state, const std::string& what, double figure) {
    const bool first = std::none_of(state.counters.begin(), state.counters.end(),
                                    [](const auto& counter) { return counter.first.rfind("figure_", 0) == 0; });
    if (first && !std::isfinite(figure)) {
        state.SkipWithError((what + " is no finite figure").c_str());
        return;
    }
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
        return values[std::min(values.size() - 1,
                               static_cast<std::size_t>(fraction * static_cast<double>(values.size())))];
    };
    t.p50 = at(0.50);
    t.p99 = at(0.99);
    t.max = values.back();
    return t;
}

// A tail of samples: its p99 and max only from at least tail_samples of them.
inline void report_tail(benchmark::State& state, const std::string& what, const std::vector<double>& values) {
    const Tail t = tail_of(values);
    state.counters[what + "_samples"] = static_cast<double>(t.samples);
    state.counters[what + "_p50"] = t.p50;
    if (t.samples >= tail_samples) {
        state.counters[what + "_p99"] = t.p99;
        state.counters[what + "_max"] = t.max;
    }
}

// A whole-frame row's tail: the median, p99 and max of its frames; fewer than
// frame_tail_frames frames fail the row.
inline void report_frame_tail(benchmark::State& state, const std::string& what, const std::vector<double>& frames) {
    const Tail t = tail_of(frames);
    if (t.samples < frame_tail_frames) {
        state.SkipWithError(
            (what + ": " + std::to_string(t.samples) + " frames, fewer than " + std::to_string(frame_tail_frames))
                .c_str());
        return;
    }
    state.counters[what + "_frames"] = static_cast<double>(t.samples);
    state.counters[what + "_p50"] = t.p50;
    state.counters[what + "_p99"] = t.p99;
    state.counters[what + "_max"] = t.max;
}

// A whole-frame row against a budget: the median frame ("p50_<what>") is its
// figure, and the frames' tail stands beside it.
inline void report_frames_against_budget(benchmark::State& state, const std::string& what,
                                         const std::vector<double>& frames, double budget) {
    report_against_budget(state, "p50_" + what, tail_of(frames).p50, budget);
    report_frame_tail(state, what, frames);
}

// How many copies of `bytes` bytes a batch of batch_ns makes: a mebibyte in
// all, so that the two clock reads around a batch (tens of ns on a virtual
// machine) stay well under a percent of it, for the subject and its floor alike.
inline int batch_of_bytes(std::uint64_t bytes) {
    return static_cast<int>(std::max<std::uint64_t>(1, (std::uint64_t{1} << 20) / std::max<std::uint64_t>(bytes, 1)));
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
