#pragma once

#include <cstddef>

namespace platform {

enum class Protection {
    none,
    read_only,
    read_write,
    read_execute,
    read_write_execute,
};

// Reserves address space with no access. Returns null on failure.
void* reserve_memory(std::size_t size);

// Changes the protection of whole pages inside a reservation.
bool protect_memory(void* address, std::size_t size, Protection protection);

// Returns the pages of a read-write range to zero without changing their protection.
bool zero_memory(void* address, std::size_t size);

// Gives a reservation back to the system.
bool release_memory(void* address, std::size_t size);

std::size_t page_size();

} // namespace platform
