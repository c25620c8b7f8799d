#pragma once

// What only tests reach of the scheduler: its return to the start and its
// counters.

#include "vetrin/scheduler.hpp"

namespace vetrin {

// Returns the scheduler to its start-up state (empty run queue, no run-queue
// times, no boost, counters at 0). Only while no guest thread runs.
void reset_scheduler();

struct SchedulerStats {
    // Hand-overs of the processor from one guest thread to another: a thread
    // that blocks or ends lets the next runnable one run, a woken or started
    // thread of higher priority takes over. A thread started from a host
    // thread that runs no guest thread is no hand-over.
    std::uint64_t hand_overs;
};
SchedulerStats scheduler_stats();

} // namespace vetrin
