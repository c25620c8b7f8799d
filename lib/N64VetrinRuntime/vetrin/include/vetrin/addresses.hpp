#pragma once

#include <cstdint>

namespace vetrin {

// The console's address translation: the cached and uncached windows
// (0x80000000 to 0xBFFFFFFF) map onto physical memory, other addresses pass.
constexpr std::uint32_t virtual_to_physical(std::uint32_t address) {
    return address >= 0x80000000u && address < 0xC0000000u ? address & 0x1FFFFFFFu : address;
}

} // namespace vetrin
