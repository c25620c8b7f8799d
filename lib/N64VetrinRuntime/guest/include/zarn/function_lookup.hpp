#pragma once

// The function lookup that translated code calls through; the section table
// behind it is in zarn/sections.hpp.

#include "zarn/guest_context.hpp"

#include <cstdint>

namespace zarn {

// Host function of a guest address; a miss ends the process.
GuestFunction* get_function(std::uint32_t vram);
void set_function(std::uint32_t vram, GuestFunction* func);
// The same lookup without the fatal end, for callers that handle a miss.
GuestFunction* find_function(std::uint32_t vram);

} // namespace zarn
