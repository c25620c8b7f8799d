#pragma once

// A caption of S6 as a list of positioned glyph codes: {first entry, count}
// and its 12-byte entries. A draw request of overlay A is laid out as such a
// list of one entry, its own key.

#include <cstdint>

namespace game::s6_caption_list {

inline constexpr std::uint32_t first = 0x0; // u32: address of the first entry
inline constexpr std::uint32_t count = 0x4; // u32

inline constexpr std::uint32_t entry_size = 12;
inline constexpr std::uint32_t code = 0x0;  // u32 (kinds below)
inline constexpr std::uint32_t x = 0x4;     // s16
inline constexpr std::uint32_t y = 0x6;     // s16
inline constexpr std::uint32_t extra = 0xA; // u16: attribute word handed to the drawer

inline constexpr std::uint32_t direct_code = 0x80000000u;
inline constexpr std::uint32_t plain_mark = 0x10000000u; // ignored in the code
inline constexpr std::uint32_t first_glyph = 0x1A8;
inline constexpr std::uint32_t glyph_span = 0x3A1; // codes first_glyph .. 0x548
inline constexpr std::uint32_t kind_mask = 0xFF00;
inline constexpr std::uint32_t indirect_kind = 0x100;
inline constexpr std::uint32_t small_image_kind = 0;
inline constexpr std::uint32_t indirect_index_mask = 0x2FFFFFFFu;

} // namespace game::s6_caption_list
