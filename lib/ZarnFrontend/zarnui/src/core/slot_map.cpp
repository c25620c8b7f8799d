/*
 * Reports on stderr that a slot map has reached its capacity, pages times slots per page, then
 * aborts the process.
 */
#include "zarnui/slot_map.hpp"

#include <cstdio>
#include <cstdlib>

namespace zarnui::slot_map_detail {

void fail_full() {
    std::fprintf(stderr, "Fatal error: a slot map cannot hold more than %u values\n",
                 SlotMap<int>::max_pages * SlotMap<int>::page_slots);
    std::fflush(stderr);
    std::abort();
}

} // namespace zarnui::slot_map_detail
