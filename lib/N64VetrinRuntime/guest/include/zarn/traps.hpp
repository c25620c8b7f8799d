#pragma once

#include <cstdint>

// Fatal traps of translated code: an out-of-range jump table and a break instruction.
[[noreturn]] void switch_error(const char* func, std::uint32_t vram, std::uint32_t jtbl);
[[noreturn]] void do_break(std::uint32_t vram);

namespace zarn {

// Where a guest function that is not written yet was reached.
[[noreturn]] void missing_function(std::uint32_t vram, const char* name);

} // namespace zarn
