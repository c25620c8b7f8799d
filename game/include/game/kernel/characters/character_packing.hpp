#pragma once

// Guest globals of the compact character form kept by the save code.

#include <cstdint>

namespace game::character_packing {

// Bit stream state, shared by the writer and the reader.
inline constexpr std::uint32_t stream_byte = 0x80057410; // u16 byte index
inline constexpr std::uint32_t stream_bits = 0x80057412; // u16 bits used in that byte, from its top

inline constexpr std::uint32_t field_count = 50;
inline constexpr std::uint32_t move_slot_count = 292;
inline constexpr std::uint32_t move_slot_size = 6;
inline constexpr std::uint32_t move_id = 0;     // s16, 0 = empty
inline constexpr std::uint32_t move_flag_a = 2; // u8
inline constexpr std::uint32_t move_flag_b = 3;
inline constexpr std::uint32_t move_flag_c = 4;
inline constexpr std::uint32_t move_buffer_size = 200;
inline constexpr std::uint32_t field_buffer_size = 40;
inline constexpr std::uint32_t field_record_size = 60; // the intermediate record
inline constexpr std::uint32_t field_record_flags = 48;

// Game data: the 32-bit masks ORed into the flag word, indexed by the field value.
inline constexpr std::uint32_t kind_masks = 0x8003DC74; // field 0
inline constexpr std::uint32_t field1_masks = 0x8003B60C;
inline constexpr std::uint32_t field2_masks = 0x8003DC94;
inline constexpr std::uint32_t field5_masks = 0x8003DC9C;
inline constexpr std::uint32_t field6_masks = 0x8003DCA4;
inline constexpr std::uint32_t field8_masks = 0x8003DCB4;
inline constexpr std::uint32_t field9_masks = 0x8003DCCC;
inline constexpr std::uint32_t field15_masks = 0x8003DCDC;
inline constexpr std::uint32_t field16_masks = 0x8003DCE4;
inline constexpr std::uint32_t field35_masks = 0x8003DCEC;
// Byte codings of fields 11 and 12.
inline constexpr std::uint32_t field11_codes = 0x8003DCAC;
inline constexpr std::uint32_t field12_codes = 0x8003DCB0;

// Game data: move lists per kind and the move categories.
inline constexpr std::uint32_t kind_count = 3;
inline constexpr std::uint32_t move_entry_size = 10; // u16 slot, 4 x u16 category
inline constexpr std::uint32_t move_list_end = 0xFFFF;
inline constexpr std::uint32_t category_ranges = 0x8003CCA4; // u16 first id per category, next = past

// The code block after the main segment's data that finishes the field conversion.
inline constexpr std::uint32_t conversion_setup = 0x8003B628;
inline constexpr std::uint32_t field1_conversion = 0x8003B644;

} // namespace game::character_packing
