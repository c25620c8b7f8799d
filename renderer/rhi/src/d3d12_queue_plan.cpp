#include "d3d12/d3d12_queue_plan.hpp"

namespace kestra {

namespace {
__extension__ typedef unsigned __int128 Wide;
} // namespace

// Whole seconds and the remainder apart, so that the product neither
// overflows nor picks up the rounding a floating-point quotient has
// (157 ticks at 10 MHz are 15,700 ns, not 15,699).
std::uint64_t d3d12TicksToNanoseconds(std::uint64_t ticks, std::uint64_t frequency) {
    if (frequency == 0) {
        return 0;
    }
    constexpr std::uint64_t NanosecondsPerSecond = 1000000000;
    Wide seconds = ticks / frequency;
    Wide rest = ticks % frequency;
    Wide nanoseconds = seconds * NanosecondsPerSecond + rest * NanosecondsPerSecond / frequency;
    return static_cast<std::uint64_t>(nanoseconds);
}

} // namespace kestra
