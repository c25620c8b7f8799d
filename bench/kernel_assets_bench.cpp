// The archive's LZSS decoder: time per unpacked MB, against a plain host
// decoder of the same stream from the same guest bytes into the same guest
// bytes, each byte by the lane rule, measured in the same run; both results
// are checked against the data.
#include "game/functions.hpp"
#include "lzss_encoder.hpp"
#include "lzss_reference.hpp"
#include "zarn/guest.hpp"
#include "zarn/guest_memory.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t stack_top = 0x81F00000u;
constexpr std::uint32_t source_area = 0x80200000u;
constexpr std::uint32_t destination_area = 0x80600000u;

using zarn::bench::Machine;

Machine& machine() {
    static Machine m = [] {
        Machine fresh = zarn::bench::new_machine(stack_top);
        return fresh;
    }();
    return m;
}

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Argument: unpacked size in KiB.
void BM_LzssUnpack(benchmark::State& state) {
    Machine& m = machine();
    const auto size = static_cast<std::size_t>(state.range(0)) * 1024;
    const std::vector<std::uint8_t> data = lzss_test::sample_data(size, 2024);
    const std::vector<std::uint8_t> file = lzss_test::lzss_encode(data);
    guest::copy_to_guest(m.rdram, source_area, file.data(), file.size());

    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        guest::call(m.rdram, &m.ctx, func_80004000, {source_area, destination_area});
        benchmark::ClobberMemory();
    }
    const double guest_seconds = seconds_since(start);
    const auto unpacked = [&] {
        std::vector<std::uint8_t> bytes(size);
        guest::copy_from_guest(m.rdram, destination_area, bytes.data(), size);
        return bytes;
    };
    if (unpacked() != data) {
        state.SkipWithError("the game's decoder disagrees with the data");
        return;
    }

    guest::fill_guest(m.rdram, destination_area, 0, size);
    const Clock::time_point reference_start = Clock::now();
    for (benchmark::IterationCount i = 0; i < state.iterations(); i++) {
        zarn::test::lzss_plain_decode_with(
            [&](std::size_t at) { return guest::read_u8(m.rdram, source_area + static_cast<std::uint32_t>(at)); },
            [&](std::uint32_t at, std::uint8_t b) { guest::write_u8(m.rdram, destination_area + at, b); },
            static_cast<std::uint32_t>(size));
        benchmark::ClobberMemory();
    }
    const double host_seconds = seconds_since(reference_start);
    if (unpacked() != data) {
        state.SkipWithError("the plain decoder disagrees with the data");
        return;
    }

    const double bytes = static_cast<double>(size) * static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    // Time per unpacked MB: higher is slower, as for every ratio to a floor.
    zarn::bench::report_against_floor(state, "ms_per_MB", guest_seconds * 1e3 / (bytes / 1e6),
                                      host_seconds * 1e3 / (bytes / 1e6));
    state.counters["packed_ratio"] = static_cast<double>(file.size()) / static_cast<double>(size);
}
BENCHMARK(BM_LzssUnpack)->Arg(16)->Arg(256);

} // namespace
