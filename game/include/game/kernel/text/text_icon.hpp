#pragma once

// An inline icon of the text markup: 16 rows of 24 4-bit pixels, the even pixel
// in the high nibble; texts show rows 0..13, columns 0..19.

#include <cstdint>

namespace game::text_icon {

inline constexpr std::uint32_t size = 192;
inline constexpr std::uint32_t count = 16;
inline constexpr std::uint32_t row_bytes = 12;
inline constexpr std::uint32_t shown_rows = 14;
inline constexpr std::uint32_t shown_columns = 20;
inline constexpr std::uint32_t advance = 20;

} // namespace game::text_icon
