#pragma once

#include <cstdint>

namespace game {
using shared_word = std::uint32_t;
} // namespace game

namespace game::panel_words {

inline constexpr std::uint32_t panel = 0x8012A000u;
// Another screen's data in the panel's word: a shared word, no second name.
inline constexpr game::shared_word season_mask = panel;

} // namespace game::panel_words
