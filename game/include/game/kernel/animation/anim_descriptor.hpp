#pragma once

// The 36-byte description of one animation in asset file 1077: classes, a flag,
// per-animation parameters and eight frame events.

#include <cstdint>

namespace game::anim_descriptor {

inline constexpr std::uint32_t size = 36;

inline constexpr std::uint32_t classes = 0;   // u8: high nibble a class, low nibble a second class
inline constexpr std::uint32_t flag_byte = 1; // u8: bit 7 a flag
inline constexpr std::uint32_t params = 2;    // bytes 2 to 19
inline constexpr std::uint32_t events = 20;   // eight {u8 frame, u8 code}

inline constexpr std::uint32_t event_count = 8;
inline constexpr std::uint32_t event_size = 2;
inline constexpr std::uint32_t event_frame = 0; // u8
inline constexpr std::uint32_t event_code = 1;  // u8, 0 = no event

} // namespace game::anim_descriptor
