#pragma once

// A 19-byte settings record: its kind, then setting values the menus edit. In
// the save image it is kept as 3 packed bytes: the kind in bits 0 and 1, then
// the fields its kind's field list names.

#include <cstdint>

namespace game::settings_record {

inline constexpr std::uint32_t size = 19;

inline constexpr std::uint32_t kind = 0x0; // u8, 0 to 3

inline constexpr std::uint32_t kind_count = 4;
inline constexpr std::uint32_t kind_bits = 2;
inline constexpr std::uint32_t packed_size = 3;

// A field list is a run of byte pairs; a pair whose width is 0 ends it.
inline constexpr std::uint32_t field_pair_size = 2;
inline constexpr std::uint32_t field_offset = 0x0; // u8: byte of the record
inline constexpr std::uint32_t field_width = 0x1;  // u8: bits it keeps

} // namespace game::settings_record
