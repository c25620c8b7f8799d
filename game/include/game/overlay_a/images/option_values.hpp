#pragma once

// Guest globals of the option value lists the menus step through, and of the
// pieces of the multi-part image file 154.

#include <cstdint>

namespace game::option_values {

// Options 0..21 have limits of their own; the others take the caller's.
inline constexpr std::uint32_t last_option = 21;

// The list being built: allowed values in order, the rest 0 (overlay A's data).
inline constexpr std::uint32_t value_list = 0x8011B4B8u;
inline constexpr std::uint32_t value_list_size = 128;

// Signed selection bytes the menus write, handed to the limit functions.
inline constexpr std::uint32_t first_selection_a = 0x8011B2F0u;
inline constexpr std::uint32_t first_selection_b = 0x8011B2F1u;
inline constexpr std::uint32_t first_selection_c = 0x8011B2F3u;
inline constexpr std::uint32_t second_selection_a = 0x8011B2FDu;
inline constexpr std::uint32_t second_selection_b = 0x8011B2FEu;
inline constexpr std::uint32_t second_selection_c = 0x8011B2FFu;

// The image file of pieces: a table of u16 offsets from its start, then the pieces.
inline constexpr std::int32_t pieces_file = 154;
// What the piece lookup answers while the file is not loaded (overlay A's data).
inline constexpr std::uint32_t default_piece = 0x801089A8u;

} // namespace game::option_values
