#pragma once

// What only tests reach of the Controller Pak: the return to the start and the
// write-back counters.

#include "zarn/core/pak.hpp"

namespace zarn {

// Back to the state at process start: blank, not loaded, not checked, clean.
void reset_pak_image();

struct PakStats {
    std::uint64_t write_backs;
    std::uint64_t failed_write_backs;
};
PakStats pak_stats();

} // namespace zarn
