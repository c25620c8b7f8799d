#pragma once

// The 32 bytes at the start of the cartridge save memory that mark it as the
// game's own: one four-byte group, eight times.

#include <cstdint>

namespace game::save_memory_header {

inline constexpr std::uint32_t size = 32;
inline constexpr std::uint32_t group_size = 4;
inline constexpr std::uint8_t group[group_size] = {0x19, 0x99, 0x09, 0x01};

} // namespace game::save_memory_header
