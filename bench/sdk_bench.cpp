// The SDK routines the whole game leans on: block copy against memmove over the
// same guest bytes; the 4x4 product against a host loop of the same products
// over the same guest matrices, into guest memory; sine and cosine in ns per
// call (no host code works their polynomials from the game's tables, so they
// have no floor).
#include "game/functions.hpp"
#include "game/sdk/math.hpp"
#include "zarn/guest.hpp"
#include "zarn/guest_memory.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t stack_top = 0x81F00000u;
constexpr std::uint32_t copy_area = 0x80200000u;
constexpr std::uint32_t matrices = 0x80600000u;
// A copy's destination starts half a page past the first page boundary after
// its source's end, so that no byte of one range sits at the same place of its
// page as the byte of the other it is copied from or to: between areas whole
// pages apart the processor takes the stores to one for loads of the other and
// waits, which no copy the game makes would meet at every byte.
constexpr std::uint32_t page = 4096; // the host's page
constexpr std::uint32_t destination_past_source = page / 2;

using zarn::bench::Machine;

Machine& machine() {
    static Machine m = [] {
        Machine fresh = zarn::bench::new_machine(stack_top);
        // A real sine and cosine: half period pi, Taylor coefficients.
        using namespace game::sdk;
        const double pi = std::numbers::pi;
        const double high = static_cast<float>(pi);
        const double coefficients[4] = {-1.0 / 6, 1.0 / 120, -1.0 / 5040, 1.0 / 362880};
        const std::uint32_t cos_coefs[4] = {cos_coef1, cos_coef2, cos_coef3, cos_coef4};
        const std::uint32_t sin_coefs[4] = {sin_coef1, sin_coef2, sin_coef3, sin_coef4};
        for (int i = 0; i < 4; i++) {
            guest::write_f64(fresh.rdram, cos_coefs[i], coefficients[i]);
            guest::write_f64(fresh.rdram, sin_coefs[i], coefficients[i]);
        }
        for (std::uint32_t address : {cos_half_periods, sin_half_periods}) {
            guest::write_f64(fresh.rdram, address, 1.0 / pi);
        }
        for (std::uint32_t address : {cos_period_high, sin_period_high}) {
            guest::write_f64(fresh.rdram, address, high);
        }
        for (std::uint32_t address : {cos_period_low, sin_period_low}) {
            guest::write_f64(fresh.rdram, address, pi - high);
        }
        for (std::uint32_t address : {cos_round_offset, cos_count_offset, sin_round_up, sin_round_down}) {
            guest::write_f64(fresh.rdram, address, 0.5);
        }
        return fresh;
    }();
    return m;
}

double nanoseconds_since(Clock::time_point start, benchmark::IterationCount iterations) {
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / static_cast<double>(iterations);
}

// Arguments: length in bytes, then the source's and the destination's offsets
// from a word boundary. Source and destination lie in one guest area, the
// destination after the source. Each iteration times one batch of guest
// copies and one of memmove over the same guest-memory bytes at the same
// alignment, in turn; the quickest batch of each is reported.
void BM_BlockCopy(benchmark::State& state) {
    Machine& m = machine();
    const auto length = static_cast<std::uint32_t>(state.range(0));
    const std::uint32_t source = copy_area + static_cast<std::uint32_t>(state.range(1));
    const std::uint32_t destination = copy_area + (length + page - 1) / page * page + destination_past_source +
                                      static_cast<std::uint32_t>(state.range(2));
    std::uint8_t* host_source = reinterpret_cast<std::uint8_t*>(guest::word_ptr(m.rdram, source & ~3u)) + (source & 3u);
    std::uint8_t* host_destination =
        reinterpret_cast<std::uint8_t*>(guest::word_ptr(m.rdram, destination & ~3u)) + (destination & 3u);
    // Bytes of their own in both ranges, as a real copy has.
    for (std::uint32_t i = 0; i < destination + length - copy_area; i += 4) {
        guest::write_u32(m.rdram, copy_area + i, i * 2654435761u);
    }
    const int batch = zarn::bench::batch_of_bytes(length);
    double guest_ns = 1e300;
    double host_ns = 1e300;
    for (auto _ : state) {
        guest_ns = std::min(guest_ns, zarn::bench::batch_ns(batch, [&] {
                                guest::call(m.rdram, &m.ctx, func_80031450, {source, destination, length});
                                benchmark::ClobberMemory();
                            }));
        host_ns = std::min(host_ns, zarn::bench::batch_ns(batch, [&] {
                               std::memmove(host_destination, host_source, length);
                               benchmark::ClobberMemory();
                           }));
    }
    state.SetBytesProcessed(state.iterations() * batch * length);
    zarn::bench::report_against_floor(state, "ns_per_copy", guest_ns, host_ns);
}
void block_copy_cases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"bytes", "from", "to"});
    for (std::int64_t length : {64, 1024, 65536}) {
        for (const auto& [from, to] : {std::pair{0, 0}, std::pair{1, 2}, std::pair{3, 0}, std::pair{0, 3}}) {
            b->Args({length, from, to});
        }
    }
}
BENCHMARK(BM_BlockCopy)->Apply(block_copy_cases);

std::vector<float> angles() {
    std::vector<float> values(1024);
    for (std::size_t i = 0; i < values.size(); i++) {
        values[i] = static_cast<float>(i) * 0.0371f - 19.0f;
    }
    return values;
}

void trig_benchmark(benchmark::State& state, zarn::GuestFunction* func) {
    Machine& m = machine();
    const std::vector<float> x = angles();
    std::size_t i = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(guest::call_f32(m.rdram, &m.ctx, func, x[i]));
        i = (i + 1) & 1023;
    }
    zarn::bench::report_figure(state, "ns_per_call", nanoseconds_since(start, state.iterations()));
}

void BM_Sine(benchmark::State& state) {
    trig_benchmark(state, func_800312B0);
}
BENCHMARK(BM_Sine);

void BM_Cosine(benchmark::State& state) {
    trig_benchmark(state, func_80030060);
}
BENCHMARK(BM_Cosine);

// The floor: the same sixteen sums of products in the same order, from the
// same guest matrices into a host array, then written out to guest memory as
// the routine does (the output may be an input).
void host_product(std::uint8_t* rdram, std::uint32_t left, std::uint32_t right, std::uint32_t out) {
    float a[16];
    float b[16];
    for (std::uint32_t k = 0; k < 16; k++) {
        a[k] = guest::read_f32(rdram, left + 4 * k);
        b[k] = guest::read_f32(rdram, right + 4 * k);
    }
    float product[16];
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            product[4 * i + j] =
                ((a[4 * i] * b[j] + a[4 * i + 1] * b[4 + j]) + a[4 * i + 2] * b[8 + j]) + a[4 * i + 3] * b[12 + j];
        }
    }
    for (std::uint32_t k = 0; k < 16; k++) {
        guest::write_f32(rdram, out + 4 * k, product[k]);
    }
}

void BM_MatrixProduct(benchmark::State& state) {
    Machine& m = machine();
    for (std::uint32_t k = 0; k < 16; k++) {
        guest::write_f32(m.rdram, matrices + 4 * k, static_cast<float>(k) * 0.25f - 1.0f);
        guest::write_f32(m.rdram, matrices + 64 + 4 * k, 2.0f - static_cast<float>(k) * 0.125f);
    }
    constexpr int batch = 256;
    double guest_ns = 1e300;
    double host_ns = 1e300;
    for (auto _ : state) {
        guest_ns = std::min(guest_ns, zarn::bench::batch_ns(batch, [&] {
                                guest::call(m.rdram, &m.ctx, func_800335E0, {matrices, matrices + 64, matrices + 128});
                                benchmark::ClobberMemory();
                            }));
        host_ns = std::min(host_ns, zarn::bench::batch_ns(batch, [&] {
                               host_product(m.rdram, matrices, matrices + 64, matrices + 192);
                               benchmark::ClobberMemory();
                           }));
    }
    if (std::memcmp(guest::word_ptr(m.rdram, matrices + 128), guest::word_ptr(m.rdram, matrices + 192), 64) != 0) {
        state.SkipWithError("the host product differs from the routine's");
        return;
    }
    zarn::bench::report_against_floor(state, "ns_per_call", guest_ns, host_ns);
}
BENCHMARK(BM_MatrixProduct);

} // namespace
