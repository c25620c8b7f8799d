#pragma once

#include <cstdint>

namespace game::byte_strings {

// The 16 digit characters '0'..'9', 'A'..'F' (game data).
inline constexpr std::uint32_t digit_characters = 0x8003DFBC;

} // namespace game::byte_strings
