#pragma once

// The character grid screens: eight member items of the current group row,
// the preview item under the cursor and the action item, and the words they
// keep between frames.

#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/match/match_setup.hpp"

#include <cstdint>

namespace game::character_grid {

// ---- CharacterGridWords ----

// Sub-modes.
inline constexpr std::int32_t browse = 0;
inline constexpr std::int32_t edit_offered = 1;
inline constexpr std::int32_t everyone = 4;
inline constexpr std::int32_t set_up = 0x80;
inline constexpr std::int32_t first_pick = 0x81;
inline constexpr std::int32_t second_pick = 0x82;
inline constexpr std::int32_t cancel_first = -0x81;
inline constexpr std::int32_t cancel_second = -0x82;

// ---- Items of a grid panel ----
inline constexpr std::uint32_t members = 8; // items 0..7
inline constexpr std::uint32_t preview = 8; // the character under the cursor
inline constexpr std::uint32_t action = 11; // edit offered / done
inline constexpr std::uint32_t last_item = 11;

inline constexpr std::uint16_t member_kind = 0x3000;  // + (column << 4) + colour
inline constexpr std::uint16_t preview_kind = 0x3200; // + group row
inline constexpr std::uint16_t marker_value = 0x1000; // + item: an empty place the second pick may take
inline constexpr std::uint16_t action_edit = 0x4000;
inline constexpr std::uint16_t action_done = 0x8000;
inline constexpr std::uint16_t character_highlight = 0x00FF;

// Item flag bits besides the hiding ones: the cursor rests only where bits 0-3 are clear.
inline constexpr std::uint16_t flag_unavailable = 0x0004;
inline constexpr std::uint16_t flag_inactive = 0x0008;
inline constexpr std::uint16_t resting_mask = 0x000F;

} // namespace game::character_grid
