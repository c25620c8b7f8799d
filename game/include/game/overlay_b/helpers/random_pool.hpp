#pragma once

// The match's random numbers: 32 pre-drawn values 0..999, each slot refilled
// from the overlay's own generator as soon as it is taken; which slot is
// taken is up to the console-wide generator.

#include <cstdint>

namespace game::random_pool {

inline constexpr std::uint32_t random_seed = 0x80158B20u;      // u32: the overlay generator's state
inline constexpr std::uint32_t random_increment = 0x80158B24u; // u32: odd, fixed at seeding
inline constexpr std::uint32_t slots = 0x80158B28u;            // s16[32]
inline constexpr std::uint32_t slot_count = 32;
inline constexpr std::uint32_t slot(std::uint32_t i) {
    return slots + 2 * i;
}

inline constexpr std::uint32_t multiplier = 0x5D588B65u;
// Draws use the low 20 bits of the seed divided by 1000; quotients of 1000 and
// more (1000..1048) are drawn again.
inline constexpr std::uint32_t draw_bits = 0xFFFFFu;
inline constexpr std::uint32_t value_range = 1000;

} // namespace game::random_pool
