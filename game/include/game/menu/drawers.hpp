#pragma once

// Guest globals the menu's quad emitters and small item drawers read: the
// menu frame counter, the section's image-file and frame tables, the fixed
// lists and doubles of the drawers, and the file and message ids they draw.

#include <cstdint>

namespace game::menu_drawers {

// ---- Game state ----
inline constexpr std::uint32_t frame_counter = 0x8009EAA2u; // u16: +1 per menu frame, a pulse phase
inline constexpr std::uint32_t player_names = 0x8009EE72u;  // texts, one per 56-byte player slot
inline constexpr std::uint32_t player_size = 56;

// ---- Section data (comes with the overlay) ----
inline constexpr std::uint32_t image_files = 0x80161480u;     // u16 file id per entry
inline constexpr std::uint32_t frame_file = 0x801614A2u;      // entry 17: the highlight frame's texture
inline constexpr std::uint32_t frame_slices = 0x80167DA8u;    // four bytes: texel lines of the frame grid
inline constexpr std::uint32_t frame_grid_list = 0x00162BD0u; // physical address of the list drawing the frame grid
inline constexpr std::uint32_t number_card_list = 0x80167D80u;
inline constexpr std::uint32_t panel_pulse = 0x80167D00u;     // 16 s32
inline constexpr std::uint32_t highlight_rects = 0x8016711Cu; // 8 bytes each: s16 top, bottom, left, right
inline constexpr std::uint32_t highlight_rect_size = 8;
inline constexpr std::uint32_t highlight_target = 0x8016E000u; // f64 top, bottom, left, right
inline constexpr std::uint32_t highlight_step = 0x8016E020u;   // f64
inline constexpr std::uint32_t fill_base = 0x8016E028u;        // f64
inline constexpr std::uint32_t fill_scale = 0x8016E030u;       // f64

// ---- Image files and messages ----
inline constexpr std::uint32_t scroll_bar_file = 129;
inline constexpr std::uint32_t digit_file = 124; // 48 rows per digit
inline constexpr std::uint32_t strip_file = 9;   // 24 rows per cell
inline constexpr std::uint32_t plate_file = 17;
inline constexpr std::uint32_t frame_file_a = 0x52; // portrait frames by the word's bits 8-11
inline constexpr std::uint32_t frame_file_c = 0x54;
inline constexpr std::uint32_t frame_file_other = 0x53;
inline constexpr std::uint32_t portrait_message_a = 0x3E1;
inline constexpr std::uint32_t portrait_message_b = 0x1E2;
inline constexpr std::uint32_t first_glyph_code = 471;

// ---- Image-cache request flags ----
inline constexpr std::uint32_t glyph_request = 0x8020;
inline constexpr std::uint32_t text_request = 0x8030;
inline constexpr std::uint32_t named_image_request = 0x30;

} // namespace game::menu_drawers

namespace game::menu_data {

// Fill level of an item word (section data), two bytes per word value.
inline constexpr std::uint32_t fill_levels = 0x80168834u;

} // namespace game::menu_data
