/*
 * Answers the game's audio calls by taking arguments from the guest registers, passing them to the
 * vetrin audio output and putting the result in v0. The frequency call can first round the request
 * to a rate the DAC divider can reach, when exact_audio_rate is set. The other calls queue a
 * buffer or report what the output still holds, and count themselves for the trace lines.
 */
#include "zarn/trace.hpp"
#include "zarn/core/ai.hpp"

#include "vetrin/audio.hpp"
#include "zarn/guest.hpp"

#include <cstdio>

namespace zarn {

std::atomic<bool> exact_audio_rate{false};

namespace {

// The DAC's clock; the divider is taken from it in single precision, as the
// console's SDK computes it.
constexpr std::uint32_t dac_clock = 48681812u;
constexpr std::uint32_t status_busy = 0xC0000000u;

// These feed trace output only, so relaxed ordering is enough. They count with tracing off too,
// which keeps the printed call numbers true.
std::atomic<int> next_buffer_calls{0};
std::atomic<int> length_calls{0};
std::atomic<int> status_calls{0};
std::atomic<int> busy_answers{0};

} // namespace

// For 32000 the quotient is about 1521.3, plus 0.5 and cut gives divider 1521, and 48681812 / 1521
// gives a rate of 32006.
std::optional<DacRate> dac_rate(std::uint32_t requested) {
    if (requested == 0) {
        return std::nullopt;
    }
    const float quotient = static_cast<float>(dac_clock) / static_cast<float>(requested);
    const float rounded = quotient + 0.5f;
    const auto divider = static_cast<std::uint32_t>(rounded);
    // Reached when the request is more than twice the clock; it also guards the division below.
    if (divider == 0) {
        return std::nullopt;
    }
    return DacRate{divider, dac_clock / divider};
}

} // namespace zarn

// Weak, so a strong definition elsewhere in the program takes its place. The game gets back the
// rate in effect, which may differ from its request.
[[gnu::weak]] void osAiSetFrequency_ctx(std::uint8_t*, guest_context* ctx) {
    const std::uint32_t requested = guest::reg_u32(ctx, guest::a0);
    std::uint32_t rate = requested;
    if (zarn::exact_audio_rate.load()) {
        const std::optional<zarn::DacRate> dac = zarn::dac_rate(requested);
        if (dac) {
            rate = dac->rate;
            std::fprintf(stderr, "[qzv][ai] osAiSetFrequency(%u) -> %u (dacRate %u)\n", requested, rate, dac->divider);
        } else {
            // Zero joins the refusal path below, which also takes a request for 0 when exact rates
            // are off.
            rate = 0;
        }
    }
    if (rate == 0) {
        // No DAC divider plays it; the output keeps its rate.
        rate = vetrin::audio_frequency();
        std::fprintf(stderr, "[qzv][ai] osAiSetFrequency(%u) refused, rate stays %u\n", requested, rate);
    } else {
        vetrin::audio_set_frequency(rate);
    }
    guest::set_reg_zext(ctx, guest::v0, rate);
}

[[gnu::weak]] void osAiSetNextBuffer_ctx(std::uint8_t* rdram, guest_context* ctx) {
    const bool trace = zarn::trace_enabled();
    const std::uint32_t buffer = guest::reg_u32(ctx, guest::a0);
    const std::uint32_t length = guest::reg_u32(ctx, guest::a1);
    const int call = zarn::next_buffer_calls.fetch_add(1, std::memory_order_relaxed);
    if (trace && call % 64 == 0) {
        std::fprintf(stderr, "[qzv][ai] osAiSetNextBuffer #%d len=0x%X\n", call, length);
    }
    vetrin::audio_queue_buffer(rdram, buffer, length);
    guest::set_reg(ctx, guest::v0, 0);
}

[[gnu::weak]] void osAiGetLength_ctx(std::uint8_t*, guest_context* ctx) {
    const bool trace = zarn::trace_enabled();
    const std::uint32_t remaining = vetrin::audio_remaining_bytes();
    const int call = zarn::length_calls.fetch_add(1, std::memory_order_relaxed);
    if (trace && call % 256 == 0) {
        std::fprintf(stderr, "[qzv][ai] osAiGetLength #%d -> 0x%X\n", call, remaining);
    }
    guest::set_reg(ctx, guest::v0, remaining);
}

[[gnu::weak]] void osAiGetStatus_ctx(std::uint8_t*, guest_context* ctx) {
    const bool trace = zarn::trace_enabled();
    const bool busy = vetrin::audio_is_busy();
    // fetch_add returns the count before this call, so one is added to include the present answer.
    const int fulls = busy ? zarn::busy_answers.fetch_add(1, std::memory_order_relaxed) + 1
                           : zarn::busy_answers.load(std::memory_order_relaxed);
    const int call = zarn::status_calls.fetch_add(1, std::memory_order_relaxed);
    if (trace && call % 4096 == 0) {
        std::fprintf(stderr, "[qzv][ai] osAiGetStatus #%d fulls=%d\n", call, fulls);
    }
    guest::set_reg_zext(ctx, guest::v0, busy ? zarn::status_busy : 0u);
}
