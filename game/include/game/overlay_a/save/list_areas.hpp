#pragma once

// Block 5 of the save image: three list areas of 524 bytes, each a
// game::list_header and fifteen packed game::list_entry records.

#include <cstdint>

namespace game::list_areas {

inline constexpr std::uint32_t block = 5;
inline constexpr std::uint32_t count = 3;

// Image offset of area 0; area j at areas + 524 j.
inline constexpr std::uint32_t areas = 0x5880;
inline constexpr std::uint32_t area_size = 524;
inline constexpr std::uint32_t title = 0;    // header bytes 0..19
inline constexpr std::uint32_t entries = 20; // fifteen packed entries of 32 bytes
inline constexpr std::uint32_t entry_size = 32;
inline constexpr std::uint32_t value = 500;      // u16, header u16 at 24
inline constexpr std::uint32_t empty_mark = 502; // u8, header byte 27
inline constexpr std::uint32_t tail = 504;       // header bytes 28..47

// A packed entry: its 16 verbatim bytes, thirteen bit fields, its settings record.
inline constexpr std::uint32_t entry_fields = 16;
inline constexpr std::uint32_t entry_settings = 29;
inline constexpr std::uint32_t field_count = 13;

// ROM data of the overlay: the widths of the thirteen fields.
inline constexpr std::uint32_t field_widths = 0x80106234u;

} // namespace game::list_areas
