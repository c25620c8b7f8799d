#pragma once

// Guest globals of the text engine: character tables, fonts and icons, the
// colours and margin of the text being built, the sprite cache and its budget.

#include <cstdint>

namespace game::text {

// Game data: the characters that have glyphs; entry k of both is glyph k.
inline constexpr std::uint32_t one_byte_table = 0x8003DD30; // bytes, ended by 0
inline constexpr std::uint32_t two_byte_table = 0x8003DDA4; // pairs, ended by a pair starting with 0

// Fonts and icons, loaded from asset files at start-up.
inline constexpr std::uint32_t icons = 0x80057420;
inline constexpr std::uint32_t icons_asset = 8;
inline constexpr std::uint32_t small_font = 0x80058020;
inline constexpr std::uint32_t small_font_asset = 2;
inline constexpr std::uint32_t large_font = 0x80058D20;
inline constexpr std::uint32_t large_font_asset = 1;
// Game data: what a two-byte character without a glyph shows.
inline constexpr std::uint32_t small_default_glyph = 0x8003DED8;
inline constexpr std::uint32_t large_default_glyph = 0x8003DF18;

// The text being drawn (bytes) and the margin of the sprite being built.
inline constexpr std::uint32_t base_colour = 0x8005A920;
inline constexpr std::uint32_t ink_colour = 0x8005A921;
inline constexpr std::uint32_t outline_colour = 0x8005A922;
inline constexpr std::uint32_t margin = 0x8005A924; // u32

// Players' characters, read by the name codes.
inline constexpr std::uint32_t current_player = 0x8003DFD4; // u32

// The sprite cache.
inline constexpr std::uint32_t slot_table = 0x80088458;   // u32 pointer to 128 TextSpriteSlots
inline constexpr std::uint32_t string_table = 0x800951B8; // u32 pointer to 40 TextStringRecords
inline constexpr std::uint32_t cache_word = 0x800951B0;   // u32, cleared at start-up
inline constexpr std::uint32_t budget = 0x8003DFD0;       // u32 image bytes built since the frame code cleared it
inline constexpr std::uint32_t budget_limit = 0x8000;

// Game data: unit suffix texts of numeric texts.
inline constexpr std::uint32_t suffix_040 = 0x8004AB68;
inline constexpr std::uint32_t suffix_080 = 0x8004AB6C;
inline constexpr std::uint32_t suffix_0c0 = 0x8004AB70;
inline constexpr std::uint32_t suffix_feet_inches = 0x8004AB7C;
inline constexpr std::uint32_t suffix_840 = 0x8004AB80;
inline constexpr std::uint32_t suffix_880 = 0x8004AB84; // also unit 0x8C0

// Game data: the display list that sets up text drawing, and the text palette.
inline constexpr std::uint32_t setup_display_list = 0x8003DE88;
inline constexpr std::uint32_t palette = 0x8003DEB8; // 16 x u16 RGBA 5-5-5-1
inline constexpr std::uint32_t palette_prologue_size = 56;

// The layout query keeps a word per byte offset on its stack.
inline constexpr std::uint32_t layout_words = 256;

} // namespace game::text
