#pragma once

// One menu screen of the menu sub-overlay: its description, cursor, slide
// state, items and the scene node its item nodes hang under. Panel n belongs
// to screen id n. Fields not named here belong to the screen actions.

#include <cstdint>

namespace game::menu_panel {

inline constexpr std::uint32_t size = 312;
inline constexpr std::uint32_t count = 35;
inline constexpr std::uint32_t table = 0x8016ECA0u;
inline constexpr std::uint32_t at(std::uint32_t n) {
    return table + size * n;
}

inline constexpr std::uint32_t description = 0x00; // u32: its PanelDescription
inline constexpr std::uint32_t selected = 0x04;    // s16: selected item index
inline constexpr std::uint32_t first_extra = 0x06; // s16: panel 0 the description's byte +0x04, others 0
inline constexpr std::uint32_t word_08 = 0x08;     // s16: 0 after the build
inline constexpr std::uint32_t state = 0x0A;       // s16: per-screen state; panels 19 and 20 drawn while nonzero
inline constexpr std::uint32_t side_offset = 0x0C; // s16: horizontal slide of panels 19 and 20
inline constexpr std::uint32_t slide = 0x0E;       // s16: slide offset 0..136, 0 = in place
inline constexpr std::uint32_t depth_base = 0x10;  // s16: depth coordinate base of the items
inline constexpr std::uint32_t slide_speed = 0x12; // s16
inline constexpr std::uint32_t items = 0x14;       // u32: first MenuItem; the others follow
inline constexpr std::uint32_t node = 0x58;        // SceneNode (kind 3)
inline constexpr std::uint32_t node_parent = 0x58;
inline constexpr std::uint32_t node_first_child = 0x5C;
inline constexpr std::uint32_t node_next_sibling = 0x60;
inline constexpr std::uint32_t node_matrix = 0x74;
inline constexpr std::uint32_t first_slot = 0x134; // u32: first item's ItemNodeSlot while owned, else 0

// The slide of a panel that is out of place, and the speed it starts back with.
inline constexpr std::int16_t slide_out = 136;
inline constexpr std::int16_t slide_start_speed = 16;

} // namespace game::menu_panel
