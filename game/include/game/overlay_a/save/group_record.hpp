#pragma once

// One of the eight records of a character group (128 bytes; five groups of
// eight from 0x80099CA0), with its six member entries, and the 112-byte form
// that save block 2 and the controller-pak file keep of it.

#include <cstdint>

namespace game::group_record {

inline constexpr std::uint32_t size = 128;
inline constexpr std::uint32_t per_group = 8;
inline constexpr std::uint32_t group_size = size * per_group; // 1024

inline constexpr std::uint32_t members = 0x00; // six GroupMemberEntry of 18 bytes
inline constexpr std::uint32_t member_count = 6;
inline constexpr std::uint32_t member_size = 18;
inline constexpr std::uint32_t kept = 108; // 12 bytes moved verbatim
inline constexpr std::uint32_t kept_size = 12;
inline constexpr std::uint32_t value = 122;    // u16, 15 bits saved
inline constexpr std::uint32_t flag = 124;     // u8, saved as one bit
inline constexpr std::uint32_t extra = 125;    // u8
inline constexpr std::uint32_t location = 126; // u16, worked out on every load

// Location codes: where the record is in use.
inline constexpr std::uint16_t location_none = 0;
inline constexpr std::uint16_t location_setup = 1;
inline constexpr std::uint16_t location_list = 0x80; // + 16 area + entry

// GroupMemberEntry (18 bytes).
namespace member {
inline constexpr std::uint32_t first = 0;  // u16
inline constexpr std::uint32_t second = 2; // u16
inline constexpr std::uint32_t high = 4;   // u8, 4 bits on load
inline constexpr std::uint32_t low = 5;    // u8, 2 bits on load
inline constexpr std::uint32_t byte = 6;   // u8
inline constexpr std::uint32_t kept = 7;   // 10 bytes moved verbatim
inline constexpr std::uint32_t kept_size = 10;
} // namespace member

// The saved form (112 bytes).
namespace saved {
inline constexpr std::uint32_t size = 112;
inline constexpr std::uint32_t kept = 0;     // the record's 12 bytes from 108
inline constexpr std::uint32_t members = 12; // six saved members of 16 bytes
inline constexpr std::uint32_t member_size = 16;
inline constexpr std::uint32_t value = 108; // u16: value in bits 0..14, flag in bit 15
inline constexpr std::uint32_t extra = 110; // u8
inline constexpr std::uint32_t flag_bit = 0x8000;
inline constexpr std::uint32_t flag_shift = 15;
inline constexpr std::uint32_t value_mask = 0x7FFF;

// A saved member.
inline constexpr std::uint32_t member_kept = 0;     // 10 bytes
inline constexpr std::uint32_t member_second = 10;  // u16
inline constexpr std::uint32_t member_nibbles = 12; // u8: high << 4 + low
inline constexpr std::uint32_t member_byte = 13;    // u8
inline constexpr std::uint32_t member_first = 14;   // u16
} // namespace saved

} // namespace game::group_record
