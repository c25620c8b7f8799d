#pragma once

// What the menu's selection screens choose for a match: the mode word, the
// counts, the two sides and 50 selection entries, read by the hand-over to
// the match overlay.

#include <cstdint>

namespace game::menu_selection_state {

inline constexpr std::uint32_t mode = 0x8009EAA0u;         // u16
inline constexpr std::uint32_t choice_value = 0x8009EAA4u; // u16: count or result of the mode choice
inline constexpr std::uint32_t entry_count = 0x8009EAB0u;  // s16: entries in use
inline constexpr std::uint32_t second_count = 0x8009EAB2u; // s16: many-entry sub-kind: characters taking part
inline constexpr std::uint32_t side_a = 0x8009EAB4u;       // s16: entry index (single entries) or pair index
inline constexpr std::uint32_t side_b = 0x8009EAB6u;       // s16

// Mode word fields.
inline constexpr std::uint32_t kind_mask = 0x000F;
inline constexpr std::uint32_t sub_single = 0x0010; // single entries
inline constexpr std::uint32_t sub_pairs = 0x0020;  // the entry screens work on pairs
inline constexpr std::uint32_t sub_many = 0x0040;   // many entries
inline constexpr std::uint32_t sub_80 = 0x0080;
inline constexpr std::uint32_t copy_entries = 0x0100; // the selected entries go into the match character list
inline constexpr std::uint32_t variant_400 = 0x0400;
inline constexpr std::uint32_t fixed_two = 0x2000; // with kind 1: the fixed two-slot set-up

// SelectionEntry: 50 records of 12 bytes.
inline constexpr std::uint32_t entries = 0x8009EACCu;
inline constexpr std::uint32_t entry_size = 12;
inline constexpr std::uint32_t entry_total = 50;
inline constexpr std::uint32_t entry_id = 0x00;       // s16: > 0 when filled
inline constexpr std::uint32_t entry_colour = 0x02;   // u8: bits 0-1 used
inline constexpr std::uint32_t entry_control = 0x03;  // u8: 0 computer, else the human count or controller
inline constexpr std::uint32_t entry_settings = 0x04; // 8 setting bytes
inline constexpr std::uint32_t entry(std::uint32_t n) {
    return entries + entry_size * n;
}

} // namespace game::menu_selection_state
