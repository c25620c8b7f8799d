#pragma once

// The audio interface entries of the game's function table, over the OS
// layer's audio glue (vetrin/audio.hpp).

#include "zarn/guest_context.hpp"

#include <atomic>
#include <cstdint>
#include <optional>

namespace zarn {

// Set by the host at start-up: requested rates become the rates the console's
// DAC actually plays.
extern std::atomic<bool> exact_audio_rate;

struct DacRate {
    std::uint32_t divider;
    std::uint32_t rate;
};

// The DAC divider for a requested rate and the rate it gives; none for a
// request of 0 or one so high that the divider would be 0.
std::optional<DacRate> dac_rate(std::uint32_t requested);

} // namespace zarn

// a0 = requested rate; v0 = the rate set (zero-extended).
void osAiSetFrequency_ctx(std::uint8_t* rdram, guest_context* ctx);
// a0 = guest buffer, a1 = length in bytes; v0 = 0.
void osAiSetNextBuffer_ctx(std::uint8_t* rdram, guest_context* ctx);
// v0 = bytes still to play.
void osAiGetLength_ctx(std::uint8_t* rdram, guest_context* ctx);
// v0 = 0xC0000000 (zero-extended) while busy, else 0.
void osAiGetStatus_ctx(std::uint8_t* rdram, guest_context* ctx);
