#pragma once

// What only tests reach of the saving: whether the save thread runs, its timing
// and its counters.

#include "zarn/core/save.hpp"

namespace zarn {

bool save_thread_running();

// How long the save thread waits for the next write of a burst, and how many
// writes one file write may gather. Takes effect at the next init_saving.
struct SaveTiming {
    std::chrono::milliseconds quiet_window{10};
    unsigned max_batch = 129;
};
void set_save_timing(const SaveTiming& timing);

struct SaveStats {
    std::uint64_t file_writes;
    std::uint64_t failed_writes;
};
SaveStats save_stats();

} // namespace zarn
