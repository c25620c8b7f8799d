#pragma once

// One of the fifteen entries of the list being edited (56 bytes at
// 0x800B1018 + 56 e): up to four characters with a settings record and small
// values, or a reference to one of the eight group records of save block 2.

#include <cstdint>

namespace game::list_entry {

inline constexpr std::uint32_t size = 56;
inline constexpr std::uint32_t count = 15;

inline constexpr std::uint32_t kept = 0; // 16 bytes, verbatim
inline constexpr std::uint32_t kept_size = 16;
inline constexpr std::uint32_t group_mark = 0;   // u8: 0xFF for a group reference
inline constexpr std::uint32_t group_number = 1; // u8: 0 to 7
inline constexpr std::uint8_t group_reference = 0xFF;
inline constexpr std::uint32_t participants = 18; // 4 x s16 character id
inline constexpr std::uint32_t participant_count = 4;
inline constexpr std::uint32_t participant_values = 26; // 4 x u8
inline constexpr std::uint32_t kind = 30;               // u8; low 3 bits of 1 select index list B
inline constexpr std::uint32_t settings = 31;           // 19-byte settings record, byte 31 its kind
inline constexpr std::uint32_t values = 50;             // 4 x u8

} // namespace game::list_entry
