#pragma once

// SelectionEntry: one of the 50 twelve-byte records naming who takes part in
// the next match set-up (main-segment data). In pair mode participant p owns
// entries 2p and 2p + 1.

#include "game/menu/menu_selection_state.hpp"

#include <cstdint>

namespace game::selection_entry {

inline constexpr std::uint32_t size = menu_selection_state::entry_size;
inline constexpr std::uint32_t count = menu_selection_state::entry_total;
inline constexpr std::uint32_t at(std::uint32_t i) {
    return menu_selection_state::entry(i);
}

inline constexpr std::uint32_t id = menu_selection_state::entry_id;              // s16: -1 empty, > 0 filled
inline constexpr std::uint32_t slot_value = menu_selection_state::entry_colour;  // u8: four-slot value 0..3
inline constexpr std::uint32_t controller = menu_selection_state::entry_control; // u8: controller + 1, 0 none
inline constexpr std::uint32_t settings = menu_selection_state::entry_settings;  // 8 setting bytes

inline constexpr std::int16_t empty = -1;
inline constexpr std::uint32_t slot_mask = 3;

// The setting bytes as a reset leaves them.
inline constexpr std::uint8_t setting_unset = 0xFF; // +0x04
inline constexpr std::uint8_t setting_neutral = 50; // +0x05..+0x09
inline constexpr std::uint32_t neutral_settings = 5;

} // namespace game::selection_entry
