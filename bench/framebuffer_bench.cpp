// Guest-memory transfers of framebuffers. The word swap of a 640 x 480 32-bit
// image against the same words reversed by plain host code, and the manager's RAM check of
// four 320 x 240 16-bit framebuffers against hashing the same bytes with XXH3
// directly. Subject and reference are timed side by side in every iteration,
// the quickest of each kept: on a shared machine a pass that lost the
// processor part way is slower, never faster, than the work it timed.
#include "lanth/framebuffers/framebuffer_manager.hpp"
#include "lanth/word_swap.hpp"

#include "support/bench_compare.hpp"
#include "support/plain_lane_copy.hpp"

#include <benchmark/benchmark.h>
#include <xxhash.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

constexpr std::uint64_t GuestMemorySize = 0x800000;

double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::vector<std::uint8_t> guestMemory() {
    std::vector<std::uint8_t> memory(GuestMemorySize);
    std::uint32_t state = 1;
    for (std::uint8_t& byte : memory) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return memory;
}

void BM_SwapWords640x480x4(benchmark::State& state) {
    const std::vector<std::uint8_t> memory = guestMemory();
    const std::size_t size = 640 * 480 * 4;
    std::vector<std::uint8_t> destination(size);
    double subjectBest = 1e300;
    double referenceBest = 1e300;
    for (auto _ : state) {
        const double t =
            seconds([&] { Lanth::readConsoleBytes(memory.data(), memory.size(), 0x100000, destination.data(), size); });
        benchmark::DoNotOptimize(destination.data());
        const double reference =
            seconds([&] { zarn::bench::plain_swapped_copy(destination.data(), memory.data() + 0x100000, size); });
        benchmark::DoNotOptimize(destination.data());
        subjectBest = std::min(subjectBest, t);
        referenceBest = std::min(referenceBest, reference);
        state.SetIterationTime(t);
    }
    zarn::bench::report_against_floor(state, "us_per_swap", subjectBest * 1e6, referenceBest * 1e6);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_SwapWords640x480x4)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_CheckRAMChangesFour320x240(benchmark::State& state) {
    std::vector<std::uint8_t> memory = guestMemory();
    Lanth::FramebufferManager manager;
    const std::uint32_t addresses[4] = {0x100000, 0x140000, 0x180000, 0x1C0000};
    for (std::uint32_t address : addresses) {
        Lanth::Framebuffer& framebuffer = manager.get(address, 2, 320, 240);
        framebuffer.ramSize = 320 * 240 * 2;
    }
    std::vector<Lanth::Framebuffer*> changed;
    double subjectBest = 1e300;
    double referenceBest = 1e300;
    std::uint32_t round = 0;
    for (auto _ : state) {
        // One framebuffer drawn by the CPU each round.
        memory[addresses[round++ & 3u]] ^= 1;
        changed.clear();
        const double t = seconds([&] { manager.checkRAMChanges(memory.data(), memory.size(), changed, true); });
        benchmark::DoNotOptimize(changed.data());
        std::uint64_t hashes = 0;
        const double reference = seconds([&] {
            for (std::uint32_t address : addresses) {
                hashes ^= XXH3_64bits(memory.data() + address, 320 * 240 * 2);
            }
        });
        benchmark::DoNotOptimize(hashes);
        subjectBest = std::min(subjectBest, t);
        referenceBest = std::min(referenceBest, reference);
        state.SetIterationTime(t);
    }
    zarn::bench::report_against_floor(state, "us_per_check", subjectBest * 1e6, referenceBest * 1e6);
}
BENCHMARK(BM_CheckRAMChangesFour320x240)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
