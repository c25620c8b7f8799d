#pragma once

// One of the 11 named character groups of up to eight members.

#include <cstdint>

namespace game::character_group_row {

inline constexpr std::uint32_t size = 56;
inline constexpr std::uint32_t slot_count = 8;
inline constexpr std::uint32_t slot_size = 4;

inline constexpr std::uint32_t slots = 0x00; // 8 x {u16 id (0 = empty), u16 companion}
inline constexpr std::uint32_t slot_id = 0x00;
inline constexpr std::uint32_t slot_companion =
    0x02;                                    // overlay A's save code takes it as the member's table index [slot_index]
inline constexpr std::uint32_t count = 0x20; // u16 member count
inline constexpr std::uint32_t name = 0x22;  // 20 bytes, not always terminated
inline constexpr std::uint32_t name_size = 20;

} // namespace game::character_group_row
