#pragma once

// The six option bytes of one entry, kept in an 8-byte slot (bytes 6 and 7 are
// not saved) and packed into 4 bytes in the save image.

#include <cstdint>

namespace game::entry_option_record {

inline constexpr std::uint32_t size = 6;
inline constexpr std::uint32_t slot_size = 8;
inline constexpr std::uint32_t packed_size = 4;

// Bytes 2 and 3 hold 0xFF for none; a packed field reads back as 31 for it.
inline constexpr std::uint32_t first_choice = 0x2;  // u8
inline constexpr std::uint32_t second_choice = 0x3; // u8
inline constexpr std::uint8_t none = 0xFF;
inline constexpr std::uint8_t packed_none = 31;

// The bytes in the order their fields follow each other from bit 0.
inline constexpr std::uint32_t field_count = 6;
inline constexpr std::uint32_t field_bytes[field_count] = {2, 3, 4, 5, 0, 1};

} // namespace game::entry_option_record
