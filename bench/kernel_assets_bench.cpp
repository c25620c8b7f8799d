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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t stack_top = 0x81F00000u;
constexpr std::uint32_t source_area = 0x80200000u;
constexpr std::uint32_t destination_area = 0x80600000u;
constexpr std::uint32_t floor_area = 0x80A00000u; // where the floor unpacks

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
            const std::uint32_t end = std::min(out + (b1 & 0x0Fu) + 3, size);
            const std::uint32_t behind = (out - position - 18) & 4095u;
            const std::uint32_t back = behind == 0 ? 4096 : behind;
            // Window bytes from before the output's start are zeros.
            for (; out < end && out < back; out++) {
                guest::write_u8(rdram, to + out, 0);
            }
            for (; out < end; out++) {
                guest::write_u8(rdram, to + out, guest::read_u8(rdram, to + out - back));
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

    // One decode of each in turn per iteration, the quickest of each kept: on a
    // shared machine a decode that lost the processor part way is slower, never
    // faster, than the work it timed.
    double guest_seconds = 1e300;
    double host_seconds = 1e300;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        guest::call(m.rdram, &m.ctx, func_80004000, {source_area, destination_area});
        benchmark::ClobberMemory();
        guest_seconds = std::min(guest_seconds, seconds_since(start));
        start = Clock::now();
        plain_decode_in_guest(m.rdram, source_area, floor_area, static_cast<std::uint32_t>(size));
        benchmark::ClobberMemory();
        host_seconds = std::min(host_seconds, seconds_since(start));
    }
    const auto unpacked = [&](std::uint32_t at) {
        std::vector<std::uint8_t> bytes(size);
        guest::copy_from_guest(m.rdram, at, bytes.data(), size);
        return bytes;
    };
    if (unpacked(destination_area) != data) {
        state.SkipWithError("the game's decoder disagrees with the data");
        return;
    }
    if (unpacked(floor_area) != data) {
        state.SkipWithError("the plain decoder disagrees with the data");
        return;
    }

    state.SetBytesProcessed(static_cast<std::int64_t>(size) * state.iterations());
    // Time per unpacked MB: higher is slower, as for every ratio to a floor.
    const double megabytes = static_cast<double>(size) / 1e6;
    zarn::bench::report_against_floor(state, "ms_per_MB", guest_seconds * 1e3 / megabytes,
                                      host_seconds * 1e3 / megabytes);
    state.counters["packed_ratio"] = static_cast<double>(file.size()) / static_cast<double>(size);
}
BENCHMARK(BM_LzssUnpack)->Arg(16)->Arg(256);

} // namespace
