#pragma once

// One of the 40 records in which menu code composes a text, claimed by a key pair.

#include <cstdint>

namespace game::text_string_record {

inline constexpr std::uint32_t size = 72;
inline constexpr std::uint32_t count = 40;
inline constexpr std::uint32_t table_size = size * count;

inline constexpr std::uint32_t text = 0x00; // 64 bytes; byte 0 is 0xFF once claimed or released
inline constexpr std::uint32_t text_size = 64;
inline constexpr std::uint32_t first_key = 0x40;  // u32, 0 = free
inline constexpr std::uint32_t second_key = 0x44; // u32

inline constexpr std::uint8_t blank_mark = 0xFF;

} // namespace game::text_string_record
