#pragma once

// One overlay image as the game thread hands it to the overlay loader and
// runner: nine words, passed as nine arguments in this order.

#include <cstdint>

namespace game::overlay_descriptor {

inline constexpr std::uint32_t size = 0x24;
inline constexpr std::uint32_t word_count = 9;

inline constexpr std::uint32_t rom_start = 0x00;
inline constexpr std::uint32_t rom_end = 0x04;
inline constexpr std::uint32_t load_address = 0x08;
inline constexpr std::uint32_t first_range_start = 0x0C;
inline constexpr std::uint32_t first_range_end = 0x10;
inline constexpr std::uint32_t second_range_start = 0x14;
inline constexpr std::uint32_t second_range_end = 0x18;
inline constexpr std::uint32_t bss_start = 0x1C;
inline constexpr std::uint32_t bss_end = 0x20;

} // namespace game::overlay_descriptor
