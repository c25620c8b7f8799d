#pragma once

// How a benchmark states a figure against the floor that does the same work in
// the same run: counters "<what>", "floor_<what>" and "ratio_to_floor", which
// scripts/bench.sh gathers into its table.

#include <benchmark/benchmark.h>

#include <string>

namespace zarn::bench {

inline void report_against_floor(benchmark::State& state, const std::string& what, double figure, double floor) {
    state.counters[what] = figure;
    state.counters["floor_" + what] = floor;
    state.counters["ratio_to_floor"] = floor != 0.0 ? figure / floor : 0.0;
}

} // namespace zarn::bench
