#pragma once

// What the state handlers with logic of their own read: the overlay's
// tables of facings and ground animations, and the animation ids and state
// ids they name.

#include <cstdint>

namespace game::state_handlers {

// s32 per side of the floor, overlay data.
// s16 per recovery kind, overlay data: the animation of lying in that posture.

// The play-area limits the keepers push an actor back from.
inline constexpr std::uint32_t all_limits = 0xFFFFE;
inline constexpr std::uint32_t floor_limit = 0x2;
inline constexpr std::uint32_t contact_limits = 0x2E;

// Purposes of the animation chooser.
inline constexpr std::uint32_t purpose_rise = 1;
inline constexpr std::uint32_t purpose_guard = 2;
inline constexpr std::uint32_t purpose_step = 3;
inline constexpr std::uint32_t purpose_close = 5;
inline constexpr std::uint32_t purpose_follow = 6;

// Release codes.
inline constexpr std::uint32_t release_standing = 0x0000;
inline constexpr std::uint32_t release_resting = 0x0200;
inline constexpr std::uint32_t release_applied = 0x2000;
inline constexpr std::uint32_t release_common_4 = 0x0044;

// Button halves.
inline constexpr std::uint16_t d_pad = 0x0F00;
inline constexpr std::uint16_t press_buttons = 0xC030; // A, B, L, R

} // namespace game::state_handlers
