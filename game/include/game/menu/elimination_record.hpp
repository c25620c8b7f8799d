#pragma once

// What one ring position did in a computer-decided many-entrant match: the
// sides it took part on, whom it eliminated, its finish buckets and how often
// it was eliminated; the menu turns it into the player's statistic row.

#include <cstdint>

namespace game::elimination_record {

inline constexpr std::uint32_t table = 0x80099BB0u;
inline constexpr std::uint32_t size = 28;
inline constexpr std::uint32_t count = 4; // one per slot
inline constexpr std::uint32_t at(std::uint32_t p) {
    return table + size * p;
}

inline constexpr std::uint32_t on_side_0 = 0x00;       // u8: 1 once it took part on side 0
inline constexpr std::uint32_t on_side_1 = 0x01;       // u8
inline constexpr std::uint32_t made_side_1 = 0x02;     // u8: eliminations made on side 1
inline constexpr std::uint32_t suffered_side_1 = 0x03; // u8
inline constexpr std::uint32_t victims_side_0 = 0x04;  // u8 x 4: by eliminated position
inline constexpr std::uint32_t victims_side_1 = 0x08;  // u8 x 4
inline constexpr std::uint32_t buckets_side_0 = 0x0C;  // u8 x 4: finish buckets while holding a real entrant
inline constexpr std::uint32_t buckets_side_1 = 0x10;  // u8 x 4
inline constexpr std::uint32_t stand_in_side_0 = 0x14; // u8: eliminations made holding no real entrant
inline constexpr std::uint32_t stand_in_side_1 = 0x15; // u8
inline constexpr std::uint32_t made_side_0 = 0x16;     // u8
inline constexpr std::uint32_t suffered_side_0 = 0x17; // u8
inline constexpr std::uint32_t last_entrant = 0x18;    // s32

} // namespace game::elimination_record
