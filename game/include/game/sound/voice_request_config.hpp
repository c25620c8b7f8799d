#pragma once

// What a voice is bound with.

#include <cstdint>

namespace game::voice_request_config {

inline constexpr std::uint32_t priority = 0x00;   // s16
inline constexpr std::uint32_t effect_bus = 0x02; // s16
inline constexpr std::uint32_t unity = 0x04;      // u8

} // namespace game::voice_request_config
