#pragma once

// The two words at the start of every record the audio code keeps in doubly
// linked lists (voices, players). A list head is a link whose previous word stays 0.

#include <cstdint>

namespace game::list_link {

inline constexpr std::uint32_t size = 8;

inline constexpr std::uint32_t next = 0x00;     // u32, 0 = none
inline constexpr std::uint32_t previous = 0x04; // u32, 0 = none

} // namespace game::list_link
