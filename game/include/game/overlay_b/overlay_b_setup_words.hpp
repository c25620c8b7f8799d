#pragma once

// The words the menu leaves for the match overlay: four slot tables, result
// records the match fills, and the option, rule and style words it reads once
// at its start. Each word has one name; where the match overlay's routines
// know a word by another name, that name stands in brackets after its comment.

#include "game/menu/match_character_list.hpp"

#include <cstdint>

namespace game::overlay_b_setup_words {

inline constexpr std::uint32_t slot_count = 4;

// Four-slot tables, s32 per slot (slot i at + 4i).
inline constexpr std::uint32_t slot_ids = 0x8009B0C0u;         // <= 0: no participant [model_id_table]
inline constexpr std::uint32_t slot_controllers = 0x8009CE38u; // 0 computer, n >= 1 human player n [slot_pad_numbers]
inline constexpr std::uint32_t slot_colours = 0x8009DF78u;     // 0..3 [model_variants]
inline constexpr std::uint32_t slot_scales = 0x800974A0u;      // scale class
inline constexpr std::int32_t slot_reset = -1;
inline constexpr std::int32_t scale_class = 5;
inline constexpr std::uint32_t slot(std::uint32_t table, std::uint32_t i) {
    return table + 4 * i;
}

// SlotResultRecord: 8 bytes per slot, reset before every hand-over.
inline constexpr std::uint32_t results = 0x8008DC08u;
inline constexpr std::uint32_t result_size = 8;

inline constexpr std::uint32_t argument = 0x8003DD1Cu;   // s32
inline constexpr std::uint32_t setup_kind = 0x8009D990u; // s32 SetupKindWord
inline constexpr std::uint32_t match_option =
    0x8008DC00u; // s32 MatchOptionWord [mode_options, option_word, game_option_word, match_options]
inline constexpr std::uint32_t rule_flags = 0x8009EE18u;     // s32 RuleFlagsWord [play_options, option_flags]
inline constexpr std::uint32_t match_style = 0x8009E98Cu;    // u8: 0, 1 or 2 [count_setting]
inline constexpr std::uint32_t rule_value = 0x800961D2u;     // u8: from the rule value table [time_limit_setting]
inline constexpr std::uint32_t pair_value = 0x800B1360u;     // u8: from the pair rule table [mark_limit_select]
inline constexpr std::uint32_t option_copy = 0x800B1014u;    // u8: copy of option byte 0x8009E99B [rope_style_choice]
inline constexpr std::uint32_t slot_halfwords = 0x80090290u; // u16 per slot
inline constexpr std::uint32_t step_value = 0x800974C0u;     // u8: random step 1..6 or 0 [base_music_track]

// The result word handed back: bits 0..3 one per actor, bit 20 read by the
// match's on-screen elements; cleared when a match is abandoned.
inline constexpr std::uint32_t result_word = 0x800974B4u; // u32 [result_bits]

// The rule word's low half and its lowest byte, read alone.
inline constexpr std::uint32_t rule_flags_low = rule_flags + 2;    // u16
inline constexpr std::uint32_t rule_flags_lowest = rule_flags + 3; // u8

// MatchOptionWord bits.
inline constexpr std::uint32_t option_ordinary = 0x120;
inline constexpr std::uint32_t option_pairs = 0x2C0;
inline constexpr std::uint32_t option_many = 0x400;
inline constexpr std::uint32_t option_800 = 0x800;
inline constexpr std::uint32_t option_kind_1 = 0x1000;
inline constexpr std::uint32_t option_sub_80 = 0x10000;
inline constexpr std::uint32_t option_variant_400 = 0x20000;
inline constexpr std::uint32_t option_attract = 0x800F;

} // namespace game::overlay_b_setup_words
