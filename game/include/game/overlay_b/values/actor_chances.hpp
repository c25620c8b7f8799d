#pragma once

// The overlay data behind three routines the state bodies share: the frame
// count by mode, the chance test by class and the effects of an action that
// lands. Tables and doubles come with the overlay from the game image.

#include <cstdint>

namespace game::actor_chances {

// Step tables: entries that each begin with an s16 threshold.
inline constexpr std::uint32_t short_entry = 4; // s16 threshold, u16 value
inline constexpr std::uint32_t long_entry = 8;  // s16 threshold, 2 bytes, f32 value
inline constexpr std::uint32_t entry_value = 2; // offset of the u16 value
inline constexpr std::uint32_t entry_float = 4; // offset of the f32 value

// ---- Frame count by mode ----
inline constexpr std::uint32_t timer_steps = 0x8014DFE4u;   // short entries, mode 1
inline constexpr std::uint32_t engaged_scale = 0x80151880u; // f64, mode 0
inline constexpr std::uint32_t plane_scale = 0x80151888u;   // f64, mode 0

// ---- Chance test by class ----
inline constexpr std::uint32_t class_0_steps = 0x8014DFF4u;    // short
inline constexpr std::uint32_t class_1_steps = 0x8014E00Cu;    // short
inline constexpr std::uint32_t class_2_steps = 0x8014E024u;    // long
inline constexpr std::uint32_t class_3_steps = 0x8014E04Cu;    // short
inline constexpr std::uint32_t class_7_steps = 0x8014E064u;    // long
inline constexpr std::uint32_t class_8_steps = 0x8014E084u;    // long, the f32 a divisor
inline constexpr std::uint32_t class_9_steps = 0x8014E094u;    // long
inline constexpr std::uint32_t class_5_chances = 0x8014E0B8u;  // f32 by the action's byte +0x0A
inline constexpr std::uint32_t class_6_divisors = 0x8014E0D0u; // u16 by the profile's byte +0x07
inline constexpr std::uint32_t class_11_rows = 0x8014E0D8u;    // rows of five short entries
inline constexpr std::uint32_t class_11_row_size = 20;
inline constexpr std::uint32_t class_12_steps = 0x8014E13Cu; // short
inline constexpr std::uint32_t class_14_steps = 0x8014E150u; // short
// f64 constants.
inline constexpr std::uint32_t class_4_numerator = 0x801518E0u;
inline constexpr std::uint32_t class_6_numerator = 0x801518E8u;
inline constexpr std::uint32_t class_8_scale = 0x801518F0u;
inline constexpr std::uint32_t class_10_numerator = 0x801518F8u;
inline constexpr std::uint32_t scale_a = 0x80151900u; // classes 4 and 10
inline constexpr std::uint32_t class_13_numerator = 0x80151908u;
inline constexpr std::uint32_t scale_b = 0x80151910u; // classes 6 and 13
inline constexpr std::int16_t chance_cap = 1000;

// The routine's 0x28-byte guest frame, which its tail entries close.
inline constexpr std::uint32_t chance_frame_size = 0x28;
inline constexpr std::uint32_t chance_frame_saved = 0x10; // s0, s1, s2, s3, ra

// ---- Effects of an action ----
// The action record's and the profile's bytes: action_records.hpp and profile_record.hpp.
// Overlay data.
inline constexpr std::uint32_t amount_scales = 0x8014DFBCu;  // f32 by the set-up scale class
inline constexpr std::uint32_t meter_bonuses = 0x8014DFE0u;  // s8 by the profile's bonus class
inline constexpr std::uint32_t weakened_scale = 0x80151850u; // f64
inline constexpr std::int16_t least_max_gauge = 64;

} // namespace game::actor_chances
