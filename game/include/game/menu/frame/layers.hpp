#pragma once

// Guest globals of the menu's background and front layers: the background
// cross-fade, the picture sets, and the front layer's inputs in overlay A.

#include <cstdint>

namespace game::menu_layers {

// ---- Background cross-fade (section data) ----
inline constexpr std::uint32_t requested_code = 0x80161FECu; // s32
inline constexpr std::uint32_t back_set = 0x80161FF0u;       // s32: picture set of the second layer
inline constexpr std::uint32_t current_code = 0x80161FF4u;   // s32
inline constexpr std::uint32_t countdown = 0x80161FF8u;      // s32: 32 when a change starts
inline constexpr std::uint32_t step = 0x80161FFCu;           // s32
inline constexpr std::int32_t countdown_start = 32;
inline constexpr std::uint32_t picture_sets = 0x80161E7Cu; // ten u16 image ids per set
inline constexpr std::uint32_t picture_set_size = 20;
inline constexpr std::uint32_t strips = 10;
inline constexpr std::uint32_t strip_rows = 24;
inline constexpr std::uint32_t strip_width = 320;
inline constexpr std::uint32_t drawn_width = 480;
inline constexpr std::uint32_t palette_bytes = 32;

// ---- Front layer inputs (overlay A data unless said) ----
inline constexpr std::uint32_t plate_records = 0x80102428u; // 12-byte plate source records
inline constexpr std::uint32_t plate_record_size = 12;
inline constexpr std::uint32_t plate_text_number = 0x08; // u32: low four bits
inline constexpr std::uint32_t plate_message_base = 777;
inline constexpr std::uint32_t plate_no_text = 0x80161BA0u; // section texts
inline constexpr std::uint32_t plate_pair_prefix = 0x80161BC8u;
inline constexpr std::uint32_t plate_name_prefix = 0x80161BD0u;
inline constexpr std::uint16_t mode_name_plate = 0x10;
inline constexpr std::uint16_t mode_pair_plate = 0x20;

// ---- Overlay A's lists the layers call ----
inline constexpr std::uint32_t setup_list = 0x00100158u;   // physical 0x80100158
inline constexpr std::uint32_t picture_list = 0x00100210u; // physical 0x80100210

// The fixed nodes' display-list words and matrices.
inline constexpr std::uint32_t front_list_word = 0x8011C188u;
inline constexpr std::uint32_t front_matrix = 0x8011C194u;
inline constexpr std::uint32_t under_list_word = 0x8011B138u;
inline constexpr std::uint32_t under_matrix = 0x8011B144u;
inline constexpr std::uint32_t back_list_word = 0x8011B328u;
inline constexpr std::uint32_t back_matrix = 0x8011B334u;

} // namespace game::menu_layers
