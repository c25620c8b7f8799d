#pragma once

// MenuHistory: the screens the menu went through, 64 halfword entries with
// the screen id in the low byte and the item index in the high byte, and the
// depth (the next free entry; a push at 63 wraps to 0).

#include "game/menu/frame/life_cycle.hpp"

#include <cstdint>

namespace game::menu_history {

inline constexpr std::uint32_t entries = 0x8016EB78u;
inline constexpr std::uint32_t count = 64;
inline constexpr std::uint32_t entry(std::uint32_t i) {
    return entries + 2 * i;
}
inline constexpr std::uint32_t item_shift = 8;
inline constexpr std::uint32_t screen_mask = 0xFF;

} // namespace game::menu_history

namespace game {
namespace screen_history = menu_history;
} // namespace game
