#pragma once

#include <cstddef>

namespace platform {

// Return addresses of the calling thread's stack, innermost first; at most max.
std::size_t capture_return_addresses(void** frames, std::size_t max);

// Load address of the program's own module, to print addresses as offsets.
const void* program_base();

} // namespace platform
