#pragma once

// What only tests reach of the heap arenas: their counters.

#include "zarn/core/heap.hpp"

namespace zarn {

struct HeapArenaStats {
    std::uint32_t capacity;
    std::uint32_t allocated;
    std::uint32_t peak_allocated;
    std::uint32_t peak_request;
    std::uint64_t out_of_memory_count;
};
HeapArenaStats heap_arena_stats(const void* arena);

} // namespace zarn
