/*
 * Defines two constants from the same literal address, 0x8011B0D4.
 */
#pragma once

#include <cstdint>

namespace game::match_words {

inline constexpr std::uint32_t clock = 0x8011B0D4u;
inline constexpr std::uint32_t clock_copy = 0x8011B0D4u;

} // namespace game::match_words
