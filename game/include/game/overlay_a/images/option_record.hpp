#pragma once

// What one editable menu option may take: an optional list of allowed values
// (sub-overlay S7's data).

#include <cstdint>

namespace game::option_record {

inline constexpr std::uint32_t size = 12;

inline constexpr std::uint32_t values = 0x0;    // u32: address of the value bytes
inline constexpr std::uint32_t uses_list = 0x5; // u8: nonzero when the values come from the list
inline constexpr std::uint32_t length = 0x6;    // u8: bytes in the list
// As the option drawers read it: a list of 4-byte choice entries, the title glyph and the count.
inline constexpr std::uint32_t title_code = 0x4;   // u16: character code of the title glyph
inline constexpr std::uint32_t choice_count = 0x6; // u8: 0 = no list, the value names the picture
inline constexpr std::uint32_t choice_size = 4;
inline constexpr std::uint32_t choice_code = 0x0; // u8: also the picture number
inline constexpr std::uint32_t choice_text = 0x1; // u8: text code
inline constexpr std::uint32_t choice_bank = 0x2; // u16: image-bank index

} // namespace game::option_record
