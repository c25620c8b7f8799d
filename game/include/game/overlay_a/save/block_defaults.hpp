#pragma once

// What the save block defaults write: the zero-filled range of each block,
// the marks of the three empty list areas, and the overlay's ROM data the
// options block starts from.

#include <cstdint>

namespace game::block_defaults {

// Image offset and length of the bytes a block's defaults clear.
struct ClearedRange {
    std::uint32_t offset;
    std::uint32_t size;
};
inline constexpr ClearedRange cleared[13] = {
    {0x0000, 0},   {0x5180, 0}, {0x5200, 896}, {0x55A0, 32}, {0x55E0, 660}, {0x5880, 3 * 524}, {0x5EC0, 352},
    {0x6040, 368}, {0x61C0, 8}, {0x61E0, 120}, {0x6260, 0},  {0x63A0, 704}, {0x6680, 64},
};
inline constexpr std::uint32_t block_count = 13;

inline constexpr std::uint32_t block_characters = 0;
inline constexpr std::uint32_t block_options = 1;
inline constexpr std::uint32_t block_list_areas = 5;
inline constexpr std::uint32_t block_cleared = 8;
inline constexpr std::uint32_t block_setup = 9;
inline constexpr std::uint32_t block_member_lists = 10;

// The stock settings record that blocks 8 and 9 start from.
inline constexpr std::uint32_t setup_stock_record = 2;
// Block 1 starts with 0 in its saved word, 1022 in the word and 0x6381 in the
// half kept in place.
inline constexpr std::uint32_t kept_word_default = 1022;
inline constexpr std::uint16_t kept_half_default = 0x6381;
// Stock records 0 to 3 fill the four user slots.
inline constexpr std::uint32_t stock_user_records = 4;

// The live option bytes the defaults load (game::options_block packs them).
inline constexpr std::uint32_t option_byte_count = 8;

// ROM data of the overlay.
inline constexpr std::uint32_t option_defaults = 0x801063DCu; // 8 option bytes
inline constexpr std::uint32_t button_defaults = 0x801063E4u; // 8 button codes
// Byte 8 of a default button row.
inline constexpr std::uint8_t button_row_last = 10;

} // namespace game::block_defaults
