#pragma once

// A digest of what a graphics task's display list draws: every command the
// list and the lists it calls run, in order, with the bytes its vertex,
// matrix, move and texture-image commands point at in place of the addresses
// themselves. Two frames that draw the same from buffers at other places (the
// game flips its lists, matrices and frame buffers every frame) get the same
// digest; a changed command, vertex or matrix changes it.

#include <cstdint>

namespace zarn::test {

// The list starts at a physical address of guest memory; F3DEX2-family
// commands. At most `max_commands` commands are followed.
std::uint64_t display_list_digest(const std::uint8_t* rdram, std::uint32_t start, std::uint32_t max_commands = 200000);

} // namespace zarn::test
