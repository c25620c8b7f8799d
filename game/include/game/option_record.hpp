#pragma once

// What one editable menu option may take: an optional list of allowed values
// (sub-overlay S7's data).

#include <cstdint>

namespace game::option_record {

inline constexpr std::uint32_t size = 12;

inline constexpr std::uint32_t values = 0x0;    // u32: address of the value bytes
inline constexpr std::uint32_t uses_list = 0x5; // u8: nonzero when the values come from the list
inline constexpr std::uint32_t length = 0x6;    // u8: bytes in the list

} // namespace game::option_record
