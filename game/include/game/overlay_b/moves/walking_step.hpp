#pragma once

// Walking under direction input: the step lengths by walking level, the step
// toward or away from the linked actor, the approach latch, and the walking
// and standing animations.

#include <cstdint>

namespace game::walking_step {

// s16 lists by speed class 1..3: the attribute each walking level needs.
inline constexpr std::uint32_t level_thresholds_1 = 0x8014EE60u;
inline constexpr std::uint32_t level_thresholds_2 = 0x8014EE64u;
inline constexpr std::uint32_t level_thresholds_3 = 0x8014EE6Cu;
// {f32 toward, f32 away} by walking level.
inline constexpr std::uint32_t walk_speed_pairs = 0x8014EE74u;
inline constexpr std::uint32_t walk_speed_pair_size = 8;
// s32 by eight-way number 0..8.
inline constexpr std::uint32_t eight_way_angles = 0x8014E64Cu;
// f64 of the overlay's data.
inline constexpr std::uint32_t diagonal_factor = 0x801534E0u;
inline constexpr std::uint32_t slow_factor = 0x801534E8u;
inline constexpr std::uint32_t shared_push_factor = 0x801534F0u;

inline constexpr std::uint32_t walk_attribute = 3; // the attribute the levels are measured by

inline constexpr std::int16_t quarter_standing = 5649;
inline constexpr std::int16_t quarter_stepping = 5684;
inline constexpr std::int16_t approach_latched = 5703;

inline constexpr std::uint16_t approach_latch = 0x0020; // motion_flags
inline constexpr std::int16_t latch_partner_state = 53;
inline constexpr std::int32_t latch_heading = 23;    // a heading closer than this to the partner...
inline constexpr std::int32_t latch_direction = 257; // ...and an input closer than this latches

} // namespace game::walking_step
