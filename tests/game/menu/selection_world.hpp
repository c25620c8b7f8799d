#pragma once

// The logic world with what the selection tests add: every panel with items
// and descriptions of its own, and recording stand-ins for the menu data
// logic the back step and the slot screens call (section 7's third part).

#include "logic_world.hpp"

namespace menu_test {

inline constexpr u32 selection_items_at = 0x80D00000;    // 0x1000 per panel
inline constexpr u32 selection_descs_at = 0x80D40000;    // 22-byte descriptions, 0x400 per panel
inline constexpr u32 selection_panel_descs = 0x80D80000; // the panels' description words
inline constexpr u32 spare_items_at = 0x80D90000;        // the item array behind word 0x801707F4

class SelectionWorld : public LogicWorld {
public:
    SelectionWorld();

    u32 item_at(u32 panel, u32 j) const { return selection_items_at + 0x1000 * panel + 136 * j; }
    u32 desc_at(u32 panel, u32 j) const { return selection_descs_at + 0x400 * panel + 22 * j; }
    // History entries from the bottom; the depth is their number.
    void history(const std::vector<u16>& entries);
};

} // namespace menu_test
