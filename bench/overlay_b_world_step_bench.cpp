// The world step of a match in play with four computer-controlled actors
// (their control steps, state steps and state bodies, the shared world
// routines and the state histories): ns per frame against a memcpy of the
// four actor and control records timed in the same run, and against the
// 16.7 ms frame; and the heap allocations made over 10,000 steps (there must
// be none). The game's own start-up and phase machine prepare the actors.
#include "game/functions.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/overlay_b_match_machine.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

namespace {

using Clock = std::chrono::steady_clock;
namespace match = zarn::bench::match;

constexpr int counted_steps = 10000;

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void BM_WorldStepFourComputerActors(benchmark::State& state) {
    zarn::bench::Machine& m = match::in_play();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        guest::call(m.rdram, &m.ctx, func_801267E8, {1});
        benchmark::ClobberMemory();
    }
    const double step_ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                           static_cast<double>(state.iterations());

    // The floor: copying the four actor and control records.
    const double floor_ns = match::record_copy_ns(m, state.iterations());

    allocations = 0;
    counting = true;
    for (int n = 0; n < counted_steps; n++) {
        guest::call(m.rdram, &m.ctx, func_801267E8, {1});
    }
    counting = false;

    zarn::bench::report_against_floor(state, "ns_per_frame", step_ns, floor_ns);
    zarn::bench::report_against_budget(state, "ns_per_frame", step_ns, zarn::bench::frame_budget_ns);
    state.counters["copied_bytes"] = static_cast<double>(match::copied_bytes);
    state.counters["allocations_per_10000_steps"] = static_cast<double>(allocations.load());
    if (allocations.load() != 0) {
        state.SkipWithError("the world step allocated");
    }
}
BENCHMARK(BM_WorldStepFourComputerActors);

} // namespace

// Counts the heap allocations made while the steps run.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    if (counting) {
        allocations++;
    }
    void* memory = std::malloc(size != 0 ? size : 1);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

#pragma GCC diagnostic pop
