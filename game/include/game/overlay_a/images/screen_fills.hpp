#pragma once

// Guest globals of mode overlay A's flat colour fills.

#include <cstdint>

namespace game::screen_fills {

// Byte pairs (overlay data): pair k = {height of the top bar, first row of the bottom bar}.
inline constexpr std::uint32_t bar_table = 0x801003E0u;

} // namespace game::screen_fills
