#pragma once

// Repeated presses that end a state early, and the hold of the button that
// started a sequence: per-actor counters of the overlay.

#include <cstdint>

namespace game::press_counters {

inline constexpr std::uint32_t press_counts = 0x80166CE0u;    // s16 per actor
inline constexpr std::uint32_t press_tally = 0x80166CE8u;     // s16 per actor
inline constexpr std::uint32_t press_wait = 0x80166CF0u;      // s16 per actor
inline constexpr std::uint32_t hold_frames = 0x80166CF8u;     // s16 per actor
inline constexpr std::uint32_t hold_step_flags = 0x80166D00u; // u16 per actor

// Per actor 6 bytes: the threshold selector of states 72 and 78, and a value compared with 15.
inline constexpr std::uint32_t press_settings_size = 6;
inline constexpr std::uint32_t threshold_selector = 0x2;
inline constexpr std::uint32_t selector_level = 0x4;

inline constexpr std::uint16_t press_buttons = 0xC030;
inline constexpr std::int16_t wait_after_press = 2;

// press modes and results
inline constexpr std::int16_t mode_reset = 0;
inline constexpr std::int16_t mode_count = 1;
inline constexpr std::int16_t mode_tally = 2;
inline constexpr std::int16_t mode_read_tally = 3;
inline constexpr std::uint32_t result_reached = 1;
inline constexpr std::uint32_t result_counted = 2;
inline constexpr std::uint32_t result_reached_zero = 3;
inline constexpr std::uint32_t result_reached_below = 4;
// assumed: a threshold selector outside 0..2 takes the threshold of the other states.
inline constexpr std::int16_t default_threshold = 4;

// hold_step_flags
inline constexpr std::uint16_t armed = 0x0001;
inline constexpr std::uint16_t started_a = 0x0004; // by 0x8000
inline constexpr std::uint16_t started_b = 0x0008; // by 0x0010
inline constexpr std::uint16_t started_c = 0x0010; // by 0x0020
inline constexpr std::uint16_t in_53_first = 0x0020;
inline constexpr std::uint16_t in_53 = 0x0040;
inline constexpr std::uint16_t in_56 = 0x0080;
inline constexpr std::uint16_t in_54 = 0x0100;
inline constexpr std::uint16_t hold_buttons = 0x8030;
inline constexpr std::int16_t short_hold = 3; // a hold shorter than this fires
inline constexpr std::int32_t release_chance = 750;
// assumed: an armed hold without a state bit draws no chance and does not fire.

} // namespace game::press_counters
