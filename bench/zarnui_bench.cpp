// The slot map behind the UI's handles against std::unordered_map over the same
// keys, measured in the same run: lookups of live keys in random order, and
// filling a map. Reports nanoseconds per operation of both; the hash map does
// more work than an index into slots, so it stands beside the figure, not under it.
#include "zarnui/slot_map.hpp"

#include "support/bench_compare.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// What a UI resource slot holds: one owning pointer.
using Value = void*;

double nanoseconds_since(Clock::time_point start) {
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

void report(benchmark::State& state, double slot_map_ns, double hash_map_ns, std::int64_t operations) {
    const double ops = static_cast<double>(std::max<std::int64_t>(operations, 1));
    zarn::bench::report_figure(state, "ns_per_op", slot_map_ns / ops);
    zarn::bench::report_figure(state, "unordered_map_ns_per_op", hash_map_ns / ops);
}

void BM_SlotMapGet(benchmark::State& state) {
    const auto count = static_cast<std::uint32_t>(state.range(0));
    zarnui::SlotMap<Value> slots;
    std::unordered_map<std::uint32_t, Value> hashed;
    std::vector<std::uint32_t> keys;
    for (std::uint32_t i = 0; i < count; i++) {
        const std::uint32_t key = slots.insert(&keys);
        hashed.emplace(key, &keys);
        keys.push_back(key);
    }
    std::shuffle(keys.begin(), keys.end(), std::mt19937(12345));

    double slot_ns = 0;
    double hash_ns = 0;
    std::int64_t operations = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        for (std::uint32_t key : keys) {
            benchmark::DoNotOptimize(slots.get(key));
        }
        slot_ns += nanoseconds_since(start);
        start = Clock::now();
        for (std::uint32_t key : keys) {
            benchmark::DoNotOptimize(hashed.find(key));
        }
        hash_ns += nanoseconds_since(start);
        operations += count;
    }
    report(state, slot_ns, hash_ns, operations);
}
BENCHMARK(BM_SlotMapGet)->Arg(256)->Arg(65536);

void BM_SlotMapInsert(benchmark::State& state) {
    const auto count = static_cast<std::uint32_t>(state.range(0));
    double slot_ns = 0;
    double hash_ns = 0;
    std::int64_t operations = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        {
            zarnui::SlotMap<Value> slots;
            for (std::uint32_t i = 0; i < count; i++) {
                benchmark::DoNotOptimize(slots.insert(nullptr));
            }
            slot_ns += nanoseconds_since(start);
        }
        start = Clock::now();
        {
            // The hash map needs keys of its own: the same ones the slot map hands out.
            std::unordered_map<std::uint32_t, Value> hashed;
            for (std::uint32_t i = 0; i < count; i++) {
                hashed.emplace(i | (1u << 20), nullptr);
            }
            hash_ns += nanoseconds_since(start);
        }
        operations += count;
    }
    report(state, slot_ns, hash_ns, operations);
}
BENCHMARK(BM_SlotMapInsert)->Arg(256)->Arg(65536);

} // namespace
