#pragma once

// The 52-byte header of one of the three saved lists (at 0x8016EA78 + 52 j).

#include <cstdint>

namespace game::list_header {

inline constexpr std::uint32_t size = 52;

inline constexpr std::uint32_t title = 0; // 20 bytes, kept verbatim
inline constexpr std::uint32_t title_size = 20;
inline constexpr std::uint32_t value = 24;      // u16
inline constexpr std::uint32_t empty_mark = 27; // u8: 0xFF marks an empty list
inline constexpr std::uint32_t tail = 28;       // 20 bytes, kept verbatim
inline constexpr std::uint32_t tail_size = 20;
inline constexpr std::uint8_t empty = 0xFF;

// What a series load writes into a header for display.
inline constexpr std::uint32_t first_index = 0;  // u8
inline constexpr std::uint32_t second_index = 1; // u8
inline constexpr std::uint32_t first_value = 2;  // u8
inline constexpr std::uint32_t second_value = 3; // u8

} // namespace game::list_header
