#pragma once

// A clock that counts frames into seconds and seconds into minutes; the match
// keeps several and advances them once a frame.

#include <cstdint>

namespace game::clock_record {

inline constexpr std::uint32_t size = 6;

inline constexpr std::uint32_t minutes = 0x0; // s16, wraps at 16 bits
inline constexpr std::uint32_t seconds = 0x2; // s16, 0..59
inline constexpr std::uint32_t frames = 0x4;  // s16, within the second

inline constexpr std::int16_t seconds_per_minute = 60;

} // namespace game::clock_record
