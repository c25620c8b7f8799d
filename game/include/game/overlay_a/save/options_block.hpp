#pragma once

// Block 1 of the save image and the live globals its fields come from: a
// saved word, two values kept in place, the option bits, the button rows of
// the four ports and seven editable names.

#include <cstdint>

namespace game::options_block {

// Image offsets.
inline constexpr std::uint32_t saved_word = 0x5180;  // u32, from the live word below
inline constexpr std::uint32_t kept_word = 0x5184;   // u32, set in place
inline constexpr std::uint32_t kept_half = 0x5188;   // u16, set in place
inline constexpr std::uint32_t button_rows = 0x5196; // two u16 per port, 4 bytes apart
inline constexpr std::uint32_t option_bits = 0x51A6; // u16
inline constexpr std::uint32_t names = 0x51A8;       // seven texts of 12 bytes
inline constexpr std::uint32_t name_size = 12;
inline constexpr std::uint32_t name_count = 7;

// Live globals of the main segment.
inline constexpr std::uint32_t port_count = 4;

// The eight option bytes, each kept in its field of the option bits.
struct OptionField {
    std::uint32_t live; // u8
    std::uint32_t shift;
    std::uint32_t mask;
};
inline constexpr OptionField option_fields[] = {
    {0x8009E994u, 0, 3}, {0x8009E996u, 2, 1}, {0x8009E995u, 3, 1}, {0x8009E997u, 4, 1},
    {0x8009E99Au, 5, 1}, {0x8009E998u, 6, 7}, {0x8009E999u, 9, 1}, {0x8009E99Bu, 10, 7},
};

// The name buffers (overlay A's data): 13 bytes each, the 13th the terminator.
inline constexpr std::uint32_t name_buffers = 0x80118580u;
inline constexpr std::uint32_t name_buffer_size = 13;

// Addresses of the default name texts (ROM data).
inline constexpr std::uint32_t default_names = 0x80106458u;

} // namespace game::options_block
