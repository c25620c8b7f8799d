#pragma once

#include <cstdint>

namespace game::match_words {

// The match overlay is loaded over overlay A: the same address is another word.
inline constexpr std::uint32_t clock = 0x8011B0D4u;
inline constexpr std::uint32_t sub_overlay_word = 0x8012A000u;
// A table of addresses: its elements are listed by the array, not named.
inline constexpr std::uint32_t tables[2] = {
    0x80130000u,
    clock,
};

} // namespace game::match_words
