#pragma once

#include <cstdint>

namespace game::panel_words {

inline constexpr std::uint32_t panel = 0x8012A000u;

} // namespace game::panel_words
