// The rule option halfwords: the menu's edit copy, overlay A's live copy and
// the option items of panels 28 and 29 bound to them.
#pragma once

#include "game/menu/editors/character_edit.hpp"
#include "game/menu/match/option_panels.hpp"

#include <cstdint>

namespace game::option_halfwords {

inline constexpr std::uint32_t count = 50;
inline constexpr std::uint32_t live_copy = 0x8011C890u; // u16 x 50
inline constexpr std::uint32_t edit(std::uint32_t n) {
    return game::character_edit::profile_view + 2 * n;
}
inline constexpr std::uint32_t live(std::uint32_t n) {
    return live_copy + 2 * n;
}

// The per-id halfwords the id screen changes, and the menu's saved copy.
inline constexpr std::uint32_t id_halfword_count = 169;

// Option records: 10 bytes per option id (low byte).
inline constexpr std::uint32_t record_size = 10;
inline constexpr std::uint32_t record_values = 2; // u16: number of values
inline constexpr std::uint32_t record_index = 4;  // u16: option index into the copies
inline constexpr std::uint32_t record_extra = 6;  // u16: to the item's +0x5A
inline constexpr std::uint32_t record(std::uint32_t id) {
    return game::menu_options::option_records + record_size * (id & 0xFFu);
}

inline constexpr std::uint32_t list_28 = 0x80167CF8u; // u32: 16 u16 option ids
inline constexpr std::uint32_t items_28 = 16;
inline constexpr std::uint32_t items_29 = 12;
inline constexpr std::uint16_t no_option = 0xFFFF;
inline constexpr std::uint16_t list_id = 0x6236; // panel 29: shows the id chosen in list 29

inline constexpr std::uint32_t panel_28 = 28;
inline constexpr std::uint32_t panel_29 = 29;
inline constexpr std::uint32_t group_items[] = {16, 17, 18};
inline constexpr std::uint32_t header_item = 19;
inline constexpr std::uint32_t editor_item = 20;
inline constexpr std::uint32_t focus_28 = 19;
inline constexpr std::uint32_t focus_29 = 12;

// Options named elsewhere.
inline constexpr std::uint32_t chosen = 40;
inline constexpr std::uint32_t chosen_other = 43;
inline constexpr std::uint32_t points_first = 21; // 21..34: the point groups
inline constexpr std::uint32_t points_last = 34;
inline constexpr std::uint32_t group_1_first = 21;
inline constexpr std::uint32_t group_2_first = 26;
inline constexpr std::uint32_t group_3_first = 31;
inline constexpr std::uint32_t group_size = 5;

// The point pool the editor works on.
inline constexpr std::uint32_t pool_last = 4;

inline constexpr std::uint32_t group_1 = 1081;
inline constexpr std::uint32_t group_2 = 1082;
inline constexpr std::uint32_t group_3 = 1083;

// The class of the current character.
inline constexpr std::int32_t grid_mode_no_class = 4;

// Item flag bits the fills set.
inline constexpr std::uint16_t flag_hidden = 0x0001;
inline constexpr std::uint16_t flag_class = 0x0008;

// Assumed: screen 29's set-up keeps s0 and ra at sp+16 and sp+20 of a 24-byte frame.
inline constexpr std::uint32_t setup_frame_size = 24;
inline constexpr std::uint32_t setup_frame_s0 = 16;
inline constexpr std::uint32_t setup_frame_ra = 20;

} // namespace game::option_halfwords

namespace game::option_halfwords {
// Assumed: panel 29's fill keeps s0..s3 at sp+16.. of a 32-byte frame.
inline constexpr std::uint32_t fill_frame_size = 32;
inline constexpr std::uint32_t fill_frame_saved = 16;
} // namespace game::option_halfwords
