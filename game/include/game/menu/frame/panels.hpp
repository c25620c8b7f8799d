#pragma once

// Guest globals of the menu panels and items: the section's ROM tables the
// build reads, the item layout's constants and the lists of an idle node slot.

#include <cstdint>

namespace game::menu_panels {

// ---- ROM data of the section ----
inline constexpr std::uint32_t presets = 0x80166E74u; // PanelPresetEntry list, ends at screen id 34
inline constexpr std::uint32_t preset_size = 8;
inline constexpr std::uint32_t preset_screen = 0x00; // u16
inline constexpr std::uint32_t preset_item = 0x02;   // u16
inline constexpr std::uint32_t preset_value = 0x05;  // s8
inline constexpr std::uint16_t presets_end = 34;
inline constexpr std::uint32_t panel_pose = 0x80166E38u;  // six s16: translation x, y, z, then angles
inline constexpr std::uint32_t glyph_codes = 0x80161754u; // u16 pairs per kind from 0x100: code, text flags
inline constexpr std::uint32_t glyph_flags = 0x80161756u;
inline constexpr std::uint16_t glyph_kinds_end = 0x1A7;

// The item layout's double constants, K1..K11 in order.
inline constexpr std::uint32_t k_constants[] = {0x8016D498u, 0x8016D4A0u, 0x8016D4F8u, 0x8016D500u,
                                                0x8016D508u, 0x8016D510u, 0x8016D518u, 0x8016D520u,
                                                0x8016D528u, 0x8016D530u, 0x8016D538u};

// ---- Node slots ----
inline constexpr std::uint32_t slot_vertices = 0x80100350u; // overlay A data
inline constexpr std::uint32_t idle_list = 0x801003C0u;     // overlay A data: a slot's list while unused

// Word the displayed value's arrival compares the item with (main logic data).
inline constexpr std::uint32_t instant_alpha_item = 0x801702A4u;
// Halfwords a kind of high byte 0x13 is selected by.

// Panel flags of the frame loop.
inline constexpr std::uint32_t flag_current = 0x01;
inline constexpr std::uint32_t flag_selected = 0x02;
inline constexpr std::uint32_t flag_linked = 0x08;
inline constexpr std::uint32_t flag_panel_31 = 0x10;
inline constexpr std::uint32_t flag_side_panel = 0x20;

// Render modes of an item's list.
inline constexpr std::uint32_t opaque_surface = 0x0F0A4000u;
inline constexpr std::uint32_t translucent_surface = 0x00504240u;

} // namespace game::menu_panels
