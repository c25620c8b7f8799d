// The archive's LZSS decoder: time per unpacked MB, against a plain host
// decoder of the same stream from the same guest bytes into the same guest
// bytes, each byte by the lane rule and each match read back from the output
// as the game's decoder reads it, measured in the same run; both results are
// checked against the data.
#include "game/functions.hpp"
#include "lzss_encoder.hpp"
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

// The floor. The window is the output's last 4,096 bytes (zeros before its
// start, its write position 18 bytes before its end at the first byte): a match
// at window position p copies from the newest output byte that went there.
void plain_decode_in_guest(std::uint8_t* rdram, std::uint32_t file, std::uint32_t to, std::uint32_t size) {
    std::uint32_t in = file + 4;
    std::uint32_t out = 0;
    while (out < size) {
        const std::uint32_t flags = guest::read_u8(rdram, in++);
        for (int item = 0; item < 8 && out < size; item++) {
            if (((flags >> item) & 1u) != 0) {
                guest::write_u8(rdram, to + out++, guest::read_u8(rdram, in++));
                continue;
            }
            const std::uint32_t b0 = guest::read_u8(rdram, in++);
            const std::uint32_t b1 = guest::read_u8(rdram, in++);
            const std::uint32_t position = b0 | ((b1 & 0xF0u) << 4);
            const std::uint32_t length = (b1 & 0x0Fu) + 3;
            const std::uint32_t behind = (out - position - 18) & 4095u;
            const std::uint32_t back = behind == 0 ? 4096 : behind;
            for (std::uint32_t k = 0; k < length && out < size; k++, out++) {
                guest::write_u8(rdram, to + out, out >= back ? guest::read_u8(rdram, to + out - back) : 0);
            }
        }
    }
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
        plain_decode_in_guest(m.rdram, source_area, destination_area, static_cast<std::uint32_t>(size));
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
