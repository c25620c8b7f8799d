#pragma once

#include "game/shared_words.hpp"

#include <cstdint>

namespace game::menu_words {

namespace words = game::shared_words;
// The option word again, under a name of its own.
inline constexpr std::uint32_t mode_options = 0x8008DC00u;
// An alias is a second name as well.
inline constexpr std::uint32_t slots = words::slot_table;
// So is a sum that comes to an address named elsewhere.
inline constexpr std::uint32_t low_half = words::option_word + 2;

} // namespace game::menu_words

namespace game {
using shared_word = std::uint32_t;
} // namespace game

namespace game::menu_more {

// A shared word given as a literal is a second name like any other.
inline constexpr std::uint32_t mode_word = 0x8011B0E0u;
inline constexpr game::shared_word mode_again = 0x8011B0E0u;

// One name in two namespaces of overlay A.
inline constexpr std::uint32_t fade = 0x8011B0D4u;

} // namespace game::menu_more

namespace game::menu_words2 {

inline constexpr std::uint32_t fade = 0x8011B0D4u;

} // namespace game::menu_words2
