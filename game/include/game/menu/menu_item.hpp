#pragma once

// One item of a menu panel (label, value, icon, list, grid): its position,
// value being edited and shown, motion, fade and the node slot it is drawn
// through. Fields +0x00 to +0x3F belong to the drawers.

#include <cstdint>

namespace game::menu_item {

inline constexpr std::uint32_t size = 136;
inline constexpr std::uint32_t count = 384; // in the item pool, handed out in panel order

inline constexpr std::uint32_t x = 0x40;            // f32
inline constexpr std::uint32_t y = 0x44;            // f32
inline constexpr std::uint32_t motion = 0x48;       // s16: bounce offset, swing angle or move progress
inline constexpr std::uint32_t flags = 0x4A;        // u16, below
inline constexpr std::uint32_t value = 0x4C;        // s8: value being edited (list drawers: cursor row)
inline constexpr std::uint32_t shown_before = 0x4D; // s8: value shown before the last change
inline constexpr std::uint32_t shown = 0x4E;        // s8: the value in bounds
inline constexpr std::uint32_t velocity = 0x4F;     // s8: motion velocity
inline constexpr std::uint32_t display = 0x50;      // s16: displayed value, scaled and animated
inline constexpr std::uint32_t display_step = 0x52; // s16: 0 = at rest
inline constexpr std::uint32_t highlight = 0x54;    // s16: highlight frame counter 0..255
inline constexpr std::uint32_t alpha = 0x56;        // u8: 0 = not drawn
inline constexpr std::uint32_t shade = 0x57;        // u8: 128, 0 while the highlight runs
inline constexpr std::uint32_t byte_58 = 0x58;      // u8: 0 after the build
inline constexpr std::uint32_t alpha_steps = 0x59;  // s8: alpha step counter
inline constexpr std::uint32_t extra = 0x5A;        // u16: description +0x0C
inline constexpr std::uint32_t scale = 0x5C;        // s16: size
inline constexpr std::uint32_t depth = 0x5E;        // s16: render depth of its node
inline constexpr std::uint32_t kind = 0x60;         // u16: high byte the drawer, low byte its variant
inline constexpr std::uint32_t parameter = 0x62;    // u16
inline constexpr std::uint32_t description = 0x64;  // u32: its ItemDescription
inline constexpr std::uint32_t model = 0x68;        // u32: its ItemModel
inline constexpr std::uint32_t slot = 0x6C;         // u32: its ItemNodeSlot, 0 = none
inline constexpr std::uint32_t linked = 0x70;       // u32: linked MenuItem of the panel, 0 = none
inline constexpr std::uint32_t target_x = 0x74;     // s16: target of a move; value types 7..11 the edited halfword
inline constexpr std::uint32_t target_y = 0x76;     // s16

// Flag bits.
inline constexpr std::uint16_t flag_hide = 0x0001;
inline constexpr std::uint16_t flag_target_clear = 0x0002;
inline constexpr std::uint16_t flag_half_alpha = 0x0004;
inline constexpr std::uint16_t flag_motion = 0x0010;
inline constexpr std::uint16_t flag_hide_after_motion = 0x0020;
inline constexpr std::uint16_t flag_commit_target = 0x0040;
inline constexpr std::uint16_t flag_swing = 0x0080;
inline constexpr std::uint32_t upper_bound_shift = 8;  // bits 8-11
inline constexpr std::uint32_t lower_bound_shift = 12; // bits 12-15

} // namespace game::menu_item
