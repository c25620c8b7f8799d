/*
 * Makes small fonts and icons in the guest's byte layout, installs them in guest memory and turns
 * finished images back into text that tests can compare. Glyphs start as rows of '#', are packed
 * into bits and joined into font files, in the order of glyph_characters. For drawing, the fixture
 * slot carries the state: measuring fills in its sizes, and the image is then prepared and drawn
 * from them.
 */
#include "text_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/characters/characters.hpp"
#include "game/kernel/text/text.hpp"
#include "game/overlay_a/character_sub_record.hpp"

#include <array>

namespace text_test {

namespace text = game::text;

namespace {

// Ink of one glyph: rows of '#' (ink) and anything else (background), column 0 first.
struct Art {
    // First and last column of the glyph. 'I' with 1 and 3 measures 3 - 1 + 1 = 3; 'X' has them
    // reversed, 5 and 2, and still measures 4.
    u8 left;
    u8 right;
    std::vector<std::string> rows; // from the glyph's first drawn row
};

std::vector<std::string> bar(std::size_t rows, std::size_t column) {
    return std::vector<std::string>(rows, std::string(column, ' ') + "#");
}

// Small glyphs: 13 rows.
std::vector<Art> small_art() {
    std::vector<std::string> dot(13, "");
    dot[6] = "#";
    std::vector<std::string> ell = bar(13, 2);
    ell[12] = "  ###";
    return {
        {0, 3, {}},         // ' '
        {0, 1, dot},        // '.'
        {1, 3, bar(13, 1)}, // 'I'
        {5, 2, bar(13, 0)}, // 'X': right < left
        {0, 4, {}},         // '@'
        {0, 5, {}},         // '$'
        {0, 6, {}},         // '%'
        {0, 7, {}},         // '#'
        {0, 15, {}},        // 'W'
        {2, 5, ell},        // 'L'
    };
}

// Large glyphs: rows 1..21.
std::vector<Art> large_art() {
    std::vector<std::string> dot(21, "");
    // Index 9 is drawn row 10, because large glyphs start at row 1.
    dot[9] = "#";
    return {
        {0, 5, {}},                                                          // ' '
        {0, 1, dot},                                                         // '.'
        {1, 3, bar(21, 1)},                                                  // 'I'
        {7, 3, bar(21, 0)},                                                  // 'X'
        {0, 6, {}},         {0, 7, {}}, {0, 8, {}}, {0, 9, {}}, {0, 23, {}}, // 'W'
        {2, 5, bar(21, 2)},                                                  // 'L'
    };
}

u32 ink_bits(const std::string& row, u32 bits) {
    // Ink is a 0 bit and background a 1, with column 0 in the top bit: "#" in 16 bits gives
    // 0x7FFF. bits must stay below 32 for the shift, and a row may not be longer than bits.
    u32 value = (1u << bits) - 1;
    for (std::size_t c = 0; c < row.size(); c++) {
        if (row[c] == '#') {
            value &= ~(1u << (bits - 1 - c));
        }
    }
    return value;
}

std::vector<u8> small_glyph(const Art& art) {
    // Both edges share one byte, so neither may exceed 15; 'I' packs to 0x13. With 13 rows of two
    // bytes a glyph takes 28 bytes.
    std::vector<u8> bytes{0, static_cast<u8>(art.left << 4 | art.right)};
    for (std::size_t r = 0; r < 13; r++) {
        const u32 value = ink_bits(r < art.rows.size() ? art.rows[r] : "", 16);
        bytes.push_back(static_cast<u8>(value >> 8));
        bytes.push_back(static_cast<u8>(value));
    }
    return bytes;
}

std::vector<u8> large_glyph(const Art& art) {
    // Large glyphs give each edge its own byte, as the 23 of 'W' would not fit in four bits. A
    // glyph takes 66 bytes.
    std::vector<u8> bytes{art.left, art.right, 0};
    for (std::size_t r = 0; r < 21; r++) {
        const u32 value = ink_bits(r < art.rows.size() ? art.rows[r] : "", 24);
        bytes.push_back(static_cast<u8>(value >> 16));
        bytes.push_back(static_cast<u8>(value >> 8));
        bytes.push_back(static_cast<u8>(value));
    }
    return bytes;
}

template <typename Make>
std::vector<u8> font(const std::vector<Art>& glyphs, Make make) {
    std::vector<u8> file;
    for (const Art& art : glyphs) {
        const std::vector<u8> bytes = make(art);
        file.insert(file.end(), bytes.begin(), bytes.end());
    }
    return file;
}

} // namespace

std::vector<u8> small_font_file() {
    return font(small_art(), small_glyph);
}

std::vector<u8> large_font_file() {
    return font(large_art(), large_glyph);
}

// Icon d is filled with colour d + 1 wherever it lies, beyond the shown 20 x 14 too.
std::vector<u8> icon_file() {
    std::vector<u8> file;
    for (u32 d = 0; d < 16; d++) {
        // Both pixels of a byte get the colour, so icon 0 is 0x11. Icon 15 wraps to colour 0 and
        // looks like background.
        const u8 c = static_cast<u8>((d + 1) & 15);
        file.insert(file.end(), 192, static_cast<u8>(c << 4 | c));
    }
    return file;
}

TextWorld::TextWorld() {
    put_string(text::one_byte_table, glyph_characters);
    for (u32 k = 0; k < glyph_characters.size(); k++) {
        // Both tables keep the same order, so either form of a character leads to the same glyph:
        // 'I' is k = 2, or 0x82 0x42.
        put_bytes(text::two_byte_table + 2 * k, {two_byte_lead, static_cast<u8>(two_byte_base + k)});
    }
    put_bytes(text::two_byte_table + 2 * glyph_characters.size(), {0, 0});
    put_bytes(text::small_font, small_font_file());
    put_bytes(text::large_font, large_font_file());
    put_bytes(text::icons, icon_file());
    // The right edge is the width less one, because both edge columns count.
    put_bytes(text::small_default_glyph, small_glyph({0, small_default_width - 1, {}}));
    put_bytes(text::large_default_glyph, large_glyph({0, large_default_width - 1, {}}));
}

void TextWorld::name_character(int index, u16 id, u32 sub, std::string_view name) {
    define(index, id);
    namespace sub_record = game::character_sub_record;
    const u32 address = game::characters::regular_sub_records + game::characters::sub_records_per_index * index +
                        sub_record::size * sub + sub_record::short_name;
    put_string(address, name);
}

void TextWorld::measure(std::string_view text, u32 flags, s32 margin) {
    put_string(fixture_text, text);
    put_u32(fixture_slot, fixture_text);
    put_u32(text::margin, static_cast<u32>(margin));
    call(func_80007810, {fixture_slot, flags});
}

void TextWorld::draw(std::string_view text, u32 flags, s32 margin) {
    // Has to come first: image_size() below reads the slot field that measuring fills in.
    measure(text, flags, margin);
    fill_bytes(fixture_image - guard_size, guard_byte, guard_size);
    fill_bytes(fixture_image, 0, image_size());
    fill_bytes(fixture_image + image_size(), guard_byte, guard_size);
    put_u32(fixture_slot + 4, fixture_image);
    call(func_80007C78, {fixture_slot, flags});
}

std::vector<std::string> TextWorld::picture_of(u32 slot) const {
    const u32 image = u32_at(slot + 4);
    const u32 row_width = u16_at(slot + 12);
    const u32 height = u16_at(slot + 14);
    std::vector<std::string> rows;
    for (u32 y = 0; y < height; y++) {
        std::string row;
        for (u32 x = 0; x < row_width; x++) {
            // Two pixels share a byte, the left one in the high half. With a row width of 16,
            // pixel (3, 1) is number 19, the low half of byte 9. Testing x alone for the half
            // relies on an even row width.
            const u8 b = u8_at(image + (y * row_width + x) / 2);
            const u8 c = (x & 1) != 0 ? b & 15 : b >> 4;
            row.push_back(c == 0 ? '.' : "0123456789ABCDEF"[c]);
        }
        rows.push_back(row);
    }
    return rows;
}

// Finds the end guard through the slot's current image size, so call it after draw() and before
// another measure() changes that size.
bool TextWorld::guards_intact() const {
    const std::vector<u8> guard(guard_size, guard_byte);
    return bytes_at(fixture_image - guard_size, guard_size) == guard &&
           bytes_at(fixture_image + image_size(), guard_size) == guard;
}

u8 TextWorld::pixel(s32 x, s32 y) const {
    const u8 b = u8_at(fixture_image + static_cast<u32>((y * row_width() + x) / 2));
    return (x & 1) != 0 ? b & 15 : b >> 4;
}

int ink(const std::vector<std::string>& picture) {
    int count = 0;
    for (const std::string& row : picture) {
        for (char c : row) {
            count += c != '.';
        }
    }
    return count;
}

} // namespace text_test
