#pragma once

// What only tests reach of the guest threads: their counters.

#include "vetrin/threads.hpp"

namespace vetrin {

struct ThreadStats {
    // Host threads of guest threads that have not finished yet (parked ones too).
    std::uint64_t live_host_threads;
    // Contexts the cleanup thread has freed.
    std::uint64_t freed_contexts;
};
ThreadStats thread_stats();

} // namespace vetrin
