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

inline constexpr std::uint32_t profile_bits = 0x30;          // u32
inline constexpr std::uint32_t action_feature_bits = 0x34;   // u32
inline constexpr std::uint32_t action_presence_bits = 0x38;  // u32

} // namespace game::profile_record
