#pragma once

// What block 0 of the save image keeps of one character: its four 66-byte
// sub-records (each without two bytes), two packed fields and bytes 4 to 7 of
// its CharacterRecord, and a checksum of its own.

#include <cstdint>

namespace game::character_save_record {

inline constexpr std::uint32_t size = 268;
inline constexpr std::uint32_t count = 67; // table indices 0 to 66

// Part j (0 to 3) at 64 j, from sub-record j: bytes 0..27, 29..42, 44, 45..65.
inline constexpr std::uint32_t part_size = 64;
inline constexpr std::uint32_t part_count = 4;
inline constexpr std::uint32_t part_head = 0x00; // 28 bytes from sub-record byte 0
inline constexpr std::uint32_t part_head_size = 28;
inline constexpr std::uint32_t part_middle = 0x1C; // 14 bytes from sub-record byte 29
inline constexpr std::uint32_t part_middle_size = 14;
inline constexpr std::uint32_t part_look = 0x2A; // sub-record byte 44
inline constexpr std::uint32_t part_tail = 0x2B; // 21 bytes from sub-record byte 45
inline constexpr std::uint32_t part_tail_size = 21;
inline constexpr std::uint32_t sub_middle = 29;
inline constexpr std::uint32_t sub_look = 44;
inline constexpr std::uint32_t sub_tail = 45;

// u16: bits 0..5 the record's u16 at 0, bits 6..15 bits 0..9 of its u16 at 2.
inline constexpr std::uint32_t measures = 0x100;
inline constexpr std::uint32_t height_mask = 0x3F;
inline constexpr std::uint32_t weight_shift = 6;
inline constexpr std::uint32_t record_bytes = 0x102; // CharacterRecord bytes 4 to 7
inline constexpr std::uint32_t record_bytes_from = 4;
inline constexpr std::uint32_t record_bytes_size = 4;

inline constexpr std::uint32_t checksum = 0x108; // u32, big-endian, over bytes 0..263
inline constexpr std::uint32_t summed = 264;

} // namespace game::character_save_record
