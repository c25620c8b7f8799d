#pragma once

// Main-segment words named here; overlay A's header names some again.

#include <cstdint>

namespace game::shared_words {

inline constexpr std::uint32_t option_word = 0x8008DC00u;
inline constexpr std::uint32_t option_low = option_word + 2;
inline constexpr std::uint32_t slot_table = 0x8009B0C0u;
inline constexpr std::uint32_t option_next = 0x8008DC04u;
inline constexpr std::uint32_t colour_table = 0x8009DF78u;

} // namespace game::shared_words
