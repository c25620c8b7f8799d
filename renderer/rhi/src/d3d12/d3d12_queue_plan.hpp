#pragma once

// The counters behind Direct3D 12 fences and semaphores, and the timestamp
// conversion: shared by every platform, used by the Windows build's queues.

#include <cstdint>

namespace kestra {

// Ticks at frequency ticks per second to nanoseconds, truncated; 0 at frequency 0.
std::uint64_t d3d12TicksToNanoseconds(std::uint64_t ticks, std::uint64_t frequency);

// A fence's native object starts at 0; each submission that names it signals
// the next value, which only grows.
class D3D12FenceCounter {
public:
    // The value this submission signals.
    std::uint64_t signal() { return next++; }
    std::uint64_t nextValue() const { return next; }

private:
    std::uint64_t next = 1;
};

// A semaphore's native object starts at 1: a wait waits for the current value
// (so a wait before any signal passes), a signal raises it by one first.
class D3D12SemaphoreCounter {
public:
    std::uint64_t signal() { return ++value; }
    std::uint64_t waitValue() const { return value; }

    static constexpr std::uint64_t InitialFenceValue = 1;

private:
    std::uint64_t value = InitialFenceValue;
};

} // namespace kestra
