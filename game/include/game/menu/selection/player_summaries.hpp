#pragma once

// Guest globals of the player summary screens: panels 21 and 22, the reveal
// state on panel 21's item 1 and the kinds of their command items.

#include "game/menu/match/option_panels.hpp"

#include <cstdint>

namespace game::menu_summaries {

inline constexpr std::uint32_t summary_panel = 21;
inline constexpr std::uint32_t companion_panel = 22;
inline constexpr std::uint32_t reveal_item = 1;
inline constexpr std::uint32_t reveal_state = 0x62; // u16 of the reveal item: high byte the next group
inline constexpr std::uint32_t all_built = 0xA00;

inline constexpr std::uint16_t kind_continue = 0x611;
inline constexpr std::uint16_t kind_first = 0x612;
inline constexpr std::uint32_t menu_mode_season = 2; // low nibble of the mode word

} // namespace game::menu_summaries
