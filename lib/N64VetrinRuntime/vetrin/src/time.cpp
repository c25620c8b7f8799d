/*
 * Measures time since process start and converts it to and from counts that run at 46,875,000 a
 * second. Elapsed time and sleeping both go through now_ns, which picks the installed clock or,
 * when none is set, the steady one. The start time comes from the steady clock regardless, so
 * readings of an installed clock are measured against that origin.
 */
#include "vetrin/time.hpp"
#include "vetrin/time_testing.hpp"

#include <atomic>
#include <chrono>
#include <thread>

namespace vetrin {

namespace {

std::atomic<ClockFn> active_clock{nullptr};

// Taken during static initialisation, before main.
const std::int64_t start_time = steady_clock_ns();

} // namespace

std::int64_t steady_clock_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void set_clock(ClockFn clock) {
    active_clock.store(clock, std::memory_order_release);
}

std::int64_t now_ns() {
    ClockFn clock = active_clock.load(std::memory_order_acquire);
    return clock != nullptr ? clock() : steady_clock_ns();
}

std::int64_t now_ms() {
    return now_ns() / 1000000;
}

std::int64_t get_start_time() {
    return start_time;
}

std::int64_t time_since_start() {
    std::int64_t elapsed = now_ns() - start_time;
    // An installed clock may read earlier than the start time; that counts as zero elapsed.
    return elapsed > 0 ? elapsed : 0;
}

std::uint64_t ns_to_count(std::int64_t elapsed_ns) {
    if (elapsed_ns <= 0) {
        return 0;
    }
    // Whole microseconds first: 1500 ns becomes 1 us, then 46 counts.
    std::uint64_t us = static_cast<std::uint64_t>(elapsed_ns) / 1000u;
    return us * 46875u / 1000u;
}

std::int64_t count_to_ns(std::uint64_t count) {
    return static_cast<std::int64_t>(count * 1000u / 46875u) * 1000;
}

std::uint64_t get_count() {
    return ns_to_count(time_since_start());
}

std::uint64_t get_time() {
    return get_count();
}

void sleep_until(std::int64_t deadline_ns) {
    std::int64_t remaining = deadline_ns - now_ns();
    if (remaining <= 0) {
        return;
    }
    // Rounded up, so 1,000,001 ns left sleeps 2 ms rather than waking before the deadline.
    std::int64_t ms = (remaining + 999999) / 1000000;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int get_retrace_rate_multiplier() {
    return 1;
}

} // namespace vetrin
