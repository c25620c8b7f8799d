#pragma once

// What only tests reach of the write watch: its hit count.

#include "zarn_host/write_watch.hpp"

namespace zarn_host {

std::uint64_t write_watch_hit_count();

// Counts hits from zero again, so the next ones get their stack (for tests).
void reset_write_watch_hit_count();

} // namespace zarn_host
