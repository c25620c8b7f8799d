#pragma once

// An actor's profile: 60 bytes unpacked from the game's assets, one per
// actor index; the actor's profile_record points to it.

#include <cstdint>

namespace game::profile_record {

inline constexpr std::uint32_t size = 60;
inline constexpr std::uint32_t records = 0x80096280u;  // four, by actor index
inline constexpr std::uint32_t at(std::uint32_t i) {
    return records + size * i;
}

// The bytes that rule the world objects an actor takes.
inline constexpr std::uint32_t object_pickup = 0x06;          // s8: non-zero lets the pick-up take one
inline constexpr std::uint32_t object_kind_own = 0x08;        // s8: entry of the own-kind table, 0 none
inline constexpr std::uint32_t object_kind_preferred = 0x09;  // s8: entry of the preferred-kind table, 0 none

inline constexpr std::uint32_t reach_scale_index = 0x14;      // s8: entry of the reach scales

inline constexpr std::uint32_t profile_bits = 0x30;          // u32
inline constexpr std::uint32_t action_feature_bits = 0x34;   // u32
inline constexpr std::uint32_t action_presence_bits = 0x38;  // u32

} // namespace game::profile_record
