#pragma once

// Guest globals of the menu's composite item drawers: the player card and its
// rows, the history-record panels and lists, the text window, the gauge and
// the page list. The menu logic keeps the work words; the tables and texts
// come with the section's (or overlay A's) data.

#include "game/menu/drawers.hpp"

#include <cstdint>

namespace game::menu_cards {

// ---- Game state ----
inline constexpr std::uint32_t player_size = 28;
inline constexpr std::uint32_t status = 0x00;        // u8
inline constexpr std::uint32_t second_status = 0x01; // u8
inline constexpr std::uint32_t character = 0x18;     // u32: character index c
inline constexpr std::uint32_t row_words_size = 44;
inline constexpr std::uint32_t rows = 10;

// ---- Section and overlay A data ----
inline constexpr std::uint32_t band_files = 0x80167384u;   // four u16 file ids (kind 0x75)
inline constexpr std::uint32_t row_icon_key = 0x8016E038u; // text: the row icon
inline constexpr std::uint32_t negative_key = 0x8016E03Cu; // text: a negative value

} // namespace game::menu_cards

namespace game::menu_records {

inline constexpr std::uint32_t icon_files = 0x8003A480u;                   // u16 file id per icon index
inline constexpr std::uint32_t extra_flag = 0x80171A46u;                   // its mark byte
inline constexpr std::uint32_t extra_template = 0x80165364u;               // u32: its template vertex array
inline constexpr std::uint32_t frame_list = menu_drawers::frame_grid_list; // the cursor frame's list

} // namespace game::menu_records

namespace game::menu_window {

inline constexpr std::uint32_t blink = 0x80167DACu;        // u32: +1 per call of kind 0x7C
inline constexpr std::uint32_t ranges = 0x80167114u;       // {low, high} bytes per range index
inline constexpr std::uint32_t outline_list = 0x001673C0u; // physical address of the fixed outline list
inline constexpr std::uint32_t prefix_codes = 0x8016730Cu; // two u16 character codes
inline constexpr std::uint32_t second_codes = 0x80167320u; // 16 u16
inline constexpr std::uint32_t second_flags = 0x80167330u; // 16 u16
inline constexpr std::uint32_t label_key_a = 0x8016E070u;
inline constexpr std::uint32_t label_key_b = 0x8016E080u;

} // namespace game::menu_window
