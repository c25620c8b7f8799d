#pragma once

// The game's own timer service and its time keeping (CPU counts).

#include <cstdint>

namespace game::sdk {

inline constexpr std::uint32_t timer_list = 0x80048880u;              // u32: the list's sentinel timer
inline constexpr std::uint32_t timer_base_count = 0x8009DF70u;        // u32
inline constexpr std::uint32_t current_time = 0x800974E8u;            // u64
inline constexpr std::uint32_t retrace_base_count = 0x80088410u;      // u32
inline constexpr std::uint32_t retrace_interrupt_count = 0x800961C4u; // u32

// Shorter countdowns are stretched to this many counts.
inline constexpr std::uint32_t minimum_countdown = 468;

} // namespace game::sdk
