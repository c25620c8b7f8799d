#pragma once

#include "game/shared_words.hpp"

#include <cstdint>

namespace game::menu_words {

namespace words = game::shared_words;
// Overlay A's own word at an address that overlay B also uses for its own.
inline constexpr std::uint32_t fade = 0x8011B0D4u;
inline constexpr std::uint32_t option_bits = 0x800;
inline constexpr std::uint32_t second_slot = words::slot_table + 4; // the slot table's second word

} // namespace game::menu_words
