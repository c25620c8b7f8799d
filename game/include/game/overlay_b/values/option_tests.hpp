#pragma once

// The option and condition tests of the match: the per-frame rule step that
// brings actors 2 and 3 back into play and sends engaged actors into state
// 169, the option tests by actor, and the quarter choice and range test.

#include <cstdint>

namespace game::option_tests {

// mode_options bits.
inline constexpr std::uint32_t re_entry_mode = 0x100; // also counts the engaged actors
inline constexpr std::uint32_t option_mode = 0x200;
inline constexpr std::uint32_t state_169_rule = 0x400;
inline constexpr std::uint32_t short_form = 0x10400;
// play_options bits.
inline constexpr std::uint32_t re_entry_play = 0x200;
inline constexpr std::uint16_t blocking_play = 0x0404; // of the word's low half
inline constexpr std::uint8_t keep_sub_step = 0x80;    // of the byte 0x8009EE1A (word bit 0x8000)
// control_lock_bits bit that blocks the re-entry.
inline constexpr std::uint8_t re_entry_locked = 0x40;

// u16 by partner index 0 or 1 (overlay data).
inline constexpr std::uint32_t re_entry_masks = 0x8014E2F0u;
inline constexpr std::uint16_t re_entry_clear = 0xFFCF;

inline constexpr std::int16_t re_entry_state = 169;
inline constexpr std::int16_t re_entry_sub_step = 3;
inline constexpr std::int16_t rule_sub_step = 2;
inline constexpr std::int16_t chance_re_entry = 500;

// Quarter choice: the codes of the plain quarters and of the diagonals, by
// the quarter they give, and the angle bands.
inline constexpr std::uint32_t in_contact = 0x200000; // status_bits
inline constexpr std::int32_t turn_from = 513;
inline constexpr std::int32_t turn_to = 1535;
inline constexpr std::int32_t near_limit = 227;
inline constexpr std::int32_t far_limit = 1821;

} // namespace game::option_tests
