#pragma once

// Whether an actor's zone overlaps another actor's, nearest first, and the
// push that moves it out; the push divisors and per-state gates of the
// gated entries.

#include <cstdint>

namespace game::zone_overlap {

inline constexpr std::int32_t none = -1;       // no overlapping actor; also "skip none"
inline constexpr std::int32_t no_divisor = -1; // a gated test that only marks
inline constexpr std::uint32_t gated_no_test = static_cast<std::uint32_t>(-4);

// Push modes (the core's fifth argument).
inline constexpr std::int16_t push_none = 0;
inline constexpr std::int16_t push_normal = 1;
inline constexpr std::int16_t push_special = 2;

inline constexpr std::uint16_t both_axes = 0x0F00;
inline constexpr std::uint16_t x_axis = 0x0300;
inline constexpr std::uint16_t z_axis = 0x0C00;

// Overlay data.
inline constexpr std::uint32_t push_divisors = 0x8014E680u;    // f32 by divisor index
inline constexpr std::uint32_t gate_descriptors = 0x8014E6A8u; // u16 by state id
inline constexpr std::uint16_t gate_next_state = 0x4000;
inline constexpr std::uint16_t gate_previous_state = 0x8000;
inline constexpr std::uint16_t gate_divisor_1 = 0x1000;
inline constexpr std::uint16_t gate_divisor_3 = 0x2000;
inline constexpr std::uint16_t gate_sub_steps = 0x0FFF;
// f64: the reach added for a zone that takes the body, the overlap that does not count.
inline constexpr std::uint32_t extra_reach = 0x801532E0u;
inline constexpr std::uint32_t no_contact = 0x801532E8u;

// motion_flags
inline constexpr std::uint16_t body_zone = 0x2000;
inline constexpr std::uint16_t no_extra_reach = 0x4000;
inline constexpr std::uint16_t pushed_marks = 0x6000;

inline constexpr float slow_divisor = 4.0f; // past the animation's mark b
inline constexpr float fast_divisor = 2.0f;

} // namespace game::zone_overlap
