#pragma once

// The table a delay-line effect is built from (32-bit words in guest memory):
// the section count, the line length, then eight words per section.

#include <cstdint>

namespace game::effect_parameters {

inline constexpr std::uint32_t section_count = 0x00; // word 0
inline constexpr std::uint32_t line_length = 0x04;   // word 1, samples
inline constexpr std::uint32_t first_section = 0x08;

// Words of one section, in order.
inline constexpr std::uint32_t input = 0;
inline constexpr std::uint32_t output = 1;
inline constexpr std::uint32_t feedback = 2;
inline constexpr std::uint32_t feed_forward = 3;
inline constexpr std::uint32_t gain = 4;
inline constexpr std::uint32_t modulation_rate = 5; // 0 = no modulation
inline constexpr std::uint32_t modulation_depth = 6;
inline constexpr std::uint32_t cutoff = 7; // 0 = no filter
inline constexpr std::uint32_t words_per_section = 8;

} // namespace game::effect_parameters
