// The SDK routines the whole game leans on: block copy against memmove over the
// same guest bytes, sine and cosine against the host library, the 4x4 product
// against a host loop. Each benchmark times its reference in the same run and
// reports the ratio.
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
constexpr std::uint32_t source_area = 0x80200000u;
constexpr std::uint32_t destination_area = 0x80400000u;
constexpr std::uint32_t matrices = 0x80600000u;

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

// Reference: the same number of host operations, timed after the guest loop.
template <typename Op>
double reference_ns(benchmark::IterationCount iterations, Op op) {
    const Clock::time_point start = Clock::now();
    for (benchmark::IterationCount i = 0; i < iterations; i++) {
        op(i);
    }
    return nanoseconds_since(start, iterations);
}

// Arguments: length in bytes, then the source's and the destination's offsets
// from a word boundary. Each iteration times one batch of guest copies and one
// of memmove over the same guest-memory bytes at the same alignment, in turn;
// the quickest batch of each is reported.
void BM_BlockCopy(benchmark::State& state) {
    Machine& m = machine();
    const auto length = static_cast<std::uint32_t>(state.range(0));
    const std::uint32_t source = source_area + static_cast<std::uint32_t>(state.range(1));
    const std::uint32_t destination = destination_area + static_cast<std::uint32_t>(state.range(2));
    std::uint8_t* host_source = reinterpret_cast<std::uint8_t*>(guest::word_ptr(m.rdram, source & ~3u)) + (source & 3u);
    std::uint8_t* host_destination =
        reinterpret_cast<std::uint8_t*>(guest::word_ptr(m.rdram, destination & ~3u)) + (destination & 3u);
    const int batch = static_cast<int>(std::max<std::uint32_t>(1, 16384 / length));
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

void trig_benchmark(benchmark::State& state, zarn::GuestFunction* func, float (*host)(float)) {
    Machine& m = machine();
    const std::vector<float> x = angles();
    std::size_t i = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(guest::call_f32(m.rdram, &m.ctx, func, x[i]));
        i = (i + 1) & 1023;
    }
    const double guest_ns = nanoseconds_since(start, state.iterations());
    const double host_ns = reference_ns(state.iterations(), [&](benchmark::IterationCount n) {
        benchmark::DoNotOptimize(host(x[static_cast<std::size_t>(n) & 1023]));
    });
    zarn::bench::report_against_floor(state, "ns_per_call", guest_ns, host_ns);
}

void BM_Sine(benchmark::State& state) {
    trig_benchmark(state, func_800312B0, [](float v) { return std::sin(v); });
}
BENCHMARK(BM_Sine);

void BM_Cosine(benchmark::State& state) {
    trig_benchmark(state, func_80030060, [](float v) { return std::cos(v); });
}
BENCHMARK(BM_Cosine);

void BM_MatrixProduct(benchmark::State& state) {
    Machine& m = machine();
    float a[16];
    float b[16];
    for (std::uint32_t k = 0; k < 16; k++) {
        a[k] = static_cast<float>(k) * 0.25f - 1.0f;
        b[k] = 2.0f - static_cast<float>(k) * 0.125f;
        guest::write_f32(m.rdram, matrices + 4 * k, a[k]);
        guest::write_f32(m.rdram, matrices + 64 + 4 * k, b[k]);
    }
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        guest::call(m.rdram, &m.ctx, func_800335E0, {matrices, matrices + 64, matrices + 128});
        benchmark::ClobberMemory();
    }
    const double guest_ns = nanoseconds_since(start, state.iterations());
    float out[16];
    const double host_ns = reference_ns(state.iterations(), [&](benchmark::IterationCount) {
        for (int i = 0; i < 4; i++) {
            for (int j = 0; j < 4; j++) {
                out[4 * i + j] = ((a[4 * i] * b[j] + a[4 * i + 1] * b[4 + j]) + a[4 * i + 2] * b[8 + j]) +
                                 a[4 * i + 3] * b[12 + j];
            }
        }
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    });
    zarn::bench::report_against_floor(state, "ns_per_call", guest_ns, host_ns);
}
BENCHMARK(BM_MatrixProduct);

} // namespace
