#pragma once

// A guest machine with small synthetic fonts, icons and character tables, and a
// slot and image of its own to measure and draw texts in.

#include "../character_world.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace text_test {

using character_test::u16;
using character_test::u32;
using character_test::u8;
using s32 = std::int32_t;

// Where the fixture measures and draws; clear of the game's globals and the heap arena.
inline constexpr u32 fixture_slot = 0x80440000;
inline constexpr u32 fixture_text = 0x80441000;
inline constexpr u32 fixture_image = 0x80450000;
inline constexpr u32 guard_size = 64;
inline constexpr u8 guard_byte = 0xA5;

// The fixture font's characters, in glyph order: ' ' blank (measures 4), '.' a dot
// (2), 'I' a bar (3), 'X' ends left of its start (4, draws nothing), '@' '$' '%' '#'
// (5, 6, 7, 8), 'W' (16), 'L' an L starting at column 2 (4).
inline constexpr std::string_view glyph_characters = " .IX@$%#WL";
// Two-byte form of glyph k: lead 0x82, then 0x40 + k.
inline constexpr u8 two_byte_lead = 0x82;
inline constexpr u8 two_byte_base = 0x40;
// Measured widths of the small and large default glyphs.
inline constexpr s32 small_default_width = 10;
inline constexpr s32 large_default_width = 12;

// The asset files of the fonts and icons, as the ROM would hold them.
std::vector<u8> small_font_file();
std::vector<u8> large_font_file();
std::vector<u8> icon_file();

class TextWorld : public character_test::CharacterWorld {
public:
    TextWorld();

    // Gives character id the short name of colour variant sub (regular index 1..75).
    void name_character(int index, u16 id, u32 sub, std::string_view name);

    // Places the text in the fixture slot and measures it with margin P.
    void measure(std::string_view text, u32 flags, s32 margin = 0);
    s32 width() const { return u16_at(fixture_slot + 16); }
    s32 height() const { return u16_at(fixture_slot + 14); }
    s32 row_width() const { return u16_at(fixture_slot + 12); }
    u32 image_size() const { return u32_at(fixture_slot + 8); }

    // Measures, gives the slot a zeroed image between guard bytes and draws.
    void draw(std::string_view text, u32 flags, s32 margin = 0);
    // The fixture slot's image: a row of characters per pixel row, '.' for 0,
    // else the colour's hex digit.
    std::vector<std::string> picture() const { return picture_of(fixture_slot); }
    std::vector<std::string> picture_of(u32 slot) const;
    // Whether the bytes around the fixture image still hold the guard.
    bool guards_intact() const;

    // Pixel colour at (x, y) of the fixture image.
    u8 pixel(s32 x, s32 y) const;
};

// Pixels in a picture that are not '.'.
int ink(const std::vector<std::string>& picture);

} // namespace text_test
