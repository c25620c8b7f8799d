#pragma once

// The profile an actor record points to (+0x424): the figure the actor
// plays, as the game's data describes it.

#include <cstdint>

namespace game::actor_profile {

inline constexpr std::uint32_t variant_row = 0x01;        // s8: row of the variant table against this actor
inline constexpr std::uint32_t reach_scale_class = 0x14;  // s8: index of the reach scale
inline constexpr std::uint32_t marked_action_a = 0x1C;    // s16
inline constexpr std::uint32_t marked_action_b = 0x20;    // s16
inline constexpr std::uint32_t traits = 0x30;             // u32
inline constexpr std::uint32_t capabilities = 0x34;       // u32
inline constexpr std::uint32_t capabilities_b = 0x38;     // u32

// traits bits
inline constexpr std::uint32_t second_category_rule = 0x0002;
inline constexpr std::uint32_t long_hold = 0x0004;  // the kind-0 pair start takes states 94/95

} // namespace game::actor_profile
