#pragma once

// Panel 31, drawn over every screen: hints, pop-up boxes, the mode legend,
// value boxes and the cursor frame (item 14), and the backdrop code the layers
// cross-fade to.

#include "game/menu/item_description.hpp"
#include "game/menu/frame/layers.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/match/option_panels.hpp"
#include "game/overlay_a/save/setup_entries.hpp"

#include <cstdint>

namespace game::shared_panel {

inline constexpr std::uint32_t panel = 31;
inline constexpr std::uint32_t items = menu_panel::at(panel) + menu_panel::items; // u32: its item array
inline constexpr std::uint32_t used_items = 15;
inline constexpr std::uint32_t cursor_frame = 14;

inline constexpr std::uint32_t record_panel = 10;
inline constexpr std::int32_t record_items = 8; // the record items of panel 10
inline constexpr std::uint32_t entry_panel = 24;
inline constexpr std::uint32_t entry_index = menu_panel::at(entry_panel) + menu_panel::state; // u16
inline constexpr std::uint32_t state_panel = 33;
inline constexpr std::uint32_t state_word = menu_panel::at(state_panel) + menu_panel::state; // u16
inline constexpr std::uint32_t option_record_size = 10;
inline constexpr std::uint32_t option_record_kind = 8; // u16

// Drawer kinds per source kind (& 0x7F), section data: 4-byte entries, u16 kind at +2.
inline constexpr std::uint32_t kind_entry_size = 4;
inline constexpr std::uint32_t kind_entry_kind = 2;

// Item fields used only here.
inline constexpr std::uint32_t option_number = 0x61; // u8: the low byte of the kind
inline constexpr std::uint32_t scale_home = 0x78;    // u16: the size a value box returns to

// ItemDescription fields read here; the frame and box choices call the model
// byte the item's type.
inline constexpr std::uint32_t description_x = item_description::x;         // s16
inline constexpr std::uint32_t description_y = item_description::y;         // s16
inline constexpr std::uint32_t description_scale = item_description::scale; // u16
inline constexpr std::uint32_t description_type = item_description::model;  // u8

// Item state: bit 0 held, bit 1 hidden, bits 4..7 the animation state.
inline constexpr std::uint16_t held = 0x0001;
inline constexpr std::uint16_t hidden = 0x0002;
inline constexpr std::uint16_t shown_mask = 0x0003;
inline constexpr std::uint16_t sliding_in = 0x0050; // state 5 with the motion bit
inline constexpr std::uint16_t sliding_keep = 0xFF5F;
inline constexpr std::uint16_t returning = 0x0030; // state 3
inline constexpr std::uint16_t animation_clear = 0xFF0F;

// Popup opening options.
inline constexpr std::uint32_t keep_kind = 0x1;
inline constexpr std::uint32_t leave_source = 0x2;
inline constexpr std::uint32_t home_set = 0x4;

} // namespace game::shared_panel
