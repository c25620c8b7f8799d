// The checksum refresh every save-memory write starts with: all 13 blocks of
// the save image summed afresh and stored, timed side by side in every
// iteration with the floor: the same 13 sums (each byte shifted by its
// position's low four bits, plus the position) over the same guest bytes,
// taken from their guest words, the results checked against the stored checksums.
#include "game/functions.hpp"
#include "game/overlay_a/save/save_memory.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using guest::u32;
namespace memory = game::save_memory;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 image = 0x80400000u;

// Blocks as the save image's map lays them out: image offset and summed length.
constexpr u32 blocks[13][2] = {{0x0000, 0x5164}, {0x5180, 0x007C}, {0x5200, 0x0380}, {0x55A0, 0x0020}, {0x55E0, 0x0294},
                               {0x5880, 0x0624}, {0x5EC0, 0x0160}, {0x6040, 0x0170}, {0x61C0, 0x0008}, {0x61E0, 0x0078},
                               {0x6260, 0x0134}, {0x63A0, 0x02C0}, {0x6680, 0x0040}};

struct Setup {
    zarn::bench::Machine m;
    std::uint32_t sums[13] = {};
};

// The blocks' sums over the guest image, its bytes taken from whole guest
// words (the blocks start on words), the rest one by one at their lanes.
void host_sums(Setup& s) {
    for (u32 k = 0; k < 13; k++) {
        std::uint32_t sum = 0;
        const u32 block = image + blocks[k][0];
        const u32 length = blocks[k][1];
        u32 position = 0;
        for (; position + 4 <= length; position += 4) {
            const std::uint32_t word = guest::read_u32(s.m.rdram, block + position);
            for (u32 b = 0; b < 4; b++) {
                const std::uint32_t byte = (word >> (24 - 8 * b)) & 0xFFu;
                sum += position + b + (byte << ((position + b) & 15u));
            }
        }
        for (; position < length; position++) {
            sum += position +
                   (static_cast<std::uint32_t>(guest::read_u8(s.m.rdram, block + position)) << (position & 15u));
        }
        s.sums[k] = sum;
    }
}

Setup& setup() {
    static Setup s = [] {
        Setup fresh{zarn::bench::new_machine(stack_top)};
        guest::write_u32(fresh.m.rdram, memory::image, image);
        for (u32 k = 0; k < 13; k++) {
            const u32 entry = memory::block_entry(k);
            guest::write_u16(fresh.m.rdram, entry, static_cast<std::uint16_t>(blocks[k][0]));
            guest::write_u16(fresh.m.rdram, entry + 2, static_cast<std::uint16_t>(blocks[k][1] + 4));
            guest::write_u16(fresh.m.rdram, entry + 4, static_cast<std::uint16_t>(blocks[k][1]));
        }
        u32 state = 0x9E3779B9u;
        for (u32 i = 0; i < memory::image_size; i++) {
            state = state * 1664525u + 1013904223u;
            guest::write_u8(fresh.m.rdram, image + i, static_cast<std::uint8_t>(state >> 24));
        }
        return fresh;
    }();
    return s;
}

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_ChecksumRefreshOfAWrite(benchmark::State& state) {
    Setup& s = setup();
    double subject = 0;
    double reference = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        guest::call(s.m.rdram, &s.m.ctx, func_800EFC40, {0xFFFFFFFFu});
        const double t = seconds_since(start);
        start = Clock::now();
        host_sums(s);
        benchmark::DoNotOptimize(s.sums);
        reference += seconds_since(start);
        subject += t;
        state.SetIterationTime(t);
    }
    for (u32 k = 0; k < 13; k++) {
        if (guest::read_u32_unaligned(s.m.rdram, image + blocks[k][0] + blocks[k][1]) != s.sums[k]) {
            state.SkipWithError("the floor's sums differ from the stored checksums");
        }
    }
    const double runs = static_cast<double>(state.iterations());
    zarn::bench::report_against_floor(state, "us_per_refresh", subject / runs * 1e6, reference / runs * 1e6);
    std::int64_t summed = 0;
    for (const auto& b : blocks) {
        summed += b[1];
    }
    state.SetBytesProcessed(state.iterations() * summed);
}
BENCHMARK(BM_ChecksumRefreshOfAWrite)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
