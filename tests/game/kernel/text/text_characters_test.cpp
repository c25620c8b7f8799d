/*
 * Checks the routines that read text one character at a time: how long a character is, which glyph
 * it shows, and how strings are rewritten into two-byte form, split at their marks or built from
 * blank advances. Each test makes its own TextWorld, puts text at source_at and calls one routine
 * with addresses in that memory. The routines that write a string return the address of its end,
 * so the tests check the returned address as well as the bytes. The last test feeds the blank
 * markup to the measuring code, which ties the writer and the reader of that markup together.
 */
#include "text_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/text/text.hpp"

#include <gtest/gtest.h>

namespace {

using namespace text_test;
namespace text = game::text;

constexpr u32 source_at = 0x80442000;
constexpr u32 destination_at = 0x80443000;

// The size comes from the caller: the copies below pass returned end minus destination, so a wrong
// end shows up as a string that is too long or too short.
std::string bytes_of(TextWorld& w, u32 address, std::size_t size) {
    const std::vector<u8> bytes = w.bytes_at(address, size);
    return std::string(bytes.begin(), bytes.end());
}

TEST(TextCharacters, LeadBytesStartTwoByteCharacters) {
    TextWorld w;
    // The pairs sit on both sides of each limit: 0x80 to 0x9F and 0xE0 to 0xFF begin two-byte
    // characters, while 0xA0 to 0xDF between them stand alone.
    for (const auto& [byte, length] :
         {std::pair{0x00, 1}, std::pair{0x41, 1}, std::pair{0x7F, 1}, std::pair{0x80, 2}, std::pair{0x9F, 2},
          std::pair{0xA0, 1}, std::pair{0xDF, 1}, std::pair{0xE0, 2}, std::pair{0xFF, 2}}) {
        w.put_u8(source_at, static_cast<u8>(byte));
        EXPECT_EQ(w.call(func_80006C58, {source_at}), static_cast<u32>(length)) << byte;
    }
}

TEST(TextCharacters, GlyphLookupAndItsDefaults) {
    TextWorld w;
    struct Case {
        std::vector<u8> character;
        u32 small;
        u32 large;
    };
    // A small glyph record takes 28 bytes and a large one 66. 'I' is glyph 2, so its small record
    // lies 56 bytes into the font and its large one 132.
    const Case cases[] = {
        {{'I'}, text::small_font + 28 * 2, text::large_font + 66 * 2},
        {{'L'}, text::small_font + 28 * 9, text::large_font + 66 * 9},
        // A one-byte character without a glyph shows glyph 0, a two-byte one the default.
        {{'Q'}, text::small_font, text::large_font},
        {{two_byte_lead, two_byte_base + 2}, text::small_font + 28 * 2, text::large_font + 66 * 2},
        {{two_byte_lead, 0x7F}, text::small_default_glyph, text::large_default_glyph},
        {{0xE0, two_byte_base + 2}, text::small_default_glyph, text::large_default_glyph},
    };
    for (const Case& c : cases) {
        w.put_bytes(source_at, c.character);
        EXPECT_EQ(w.call(func_800071B0, {source_at, 0}), c.small) << c.character[0];
        // Flag 0x8000 selects the large font; without it the small one is used.
        EXPECT_EQ(w.call(func_800071B0, {source_at, 0x8000}), c.large) << c.character[0];
    }
}

TEST(TextCharacters, TwoByteTableEntries) {
    TextWorld w;
    // Entries are two bytes long, so entry 9 lies at offset 18. The next index, 10, is past the
    // table and answers 0 instead of an address.
    w.put_bytes(source_at, {two_byte_lead, two_byte_base + 9});
    EXPECT_EQ(w.call(func_80006FF8, {source_at}), text::two_byte_table + 18);
    w.put_bytes(source_at, {two_byte_lead, two_byte_base + 10});
    EXPECT_EQ(w.call(func_80006FF8, {source_at}), 0u);
}

TEST(TextCharacters, TwoByteFormOfOneByteText) {
    TextWorld w;
    w.put_string(source_at, "I.LQW");
    w.fill_bytes(destination_at, 0xEE, 16);
    // At most three characters: six bytes and a zero; an absent character takes entry 0.
    EXPECT_EQ(w.call(func_80006BC0, {destination_at, source_at, 3}), destination_at + 6);
    EXPECT_EQ(w.bytes_at(destination_at, 8),
              (std::vector<u8>{two_byte_lead, two_byte_base + 2, two_byte_lead, two_byte_base + 1, two_byte_lead,
                               two_byte_base + 9, 0, 0xEE}));
    // The count is larger than the text, so the zero after five characters ends the conversion,
    // ten bytes on. Bytes 6 and 7 belong to 'Q', which has no entry of its own.
    EXPECT_EQ(w.call(func_80006BC0, {destination_at, source_at, 10}), destination_at + 10);
    EXPECT_EQ(w.bytes_at(destination_at + 6, 2), (std::vector<u8>{two_byte_lead, two_byte_base}));
    // A count of 0 still writes the terminator, over the lead byte left by the call before.
    EXPECT_EQ(w.call(func_80006BC0, {destination_at, source_at, 0}), destination_at);
    EXPECT_EQ(w.u8_at(destination_at), 0);
}

TEST(TextCharacters, MarkedPartCopies) {
    TextWorld w;
    struct Case {
        std::string source;
        std::string inside;  // func_80006D14
        std::string outside; // func_80006E08
    };
    // Text in angle brackets goes into both copies, text in braces only into the inside one, and
    // the marks into neither. "A{b}C<d>E" gives "bd" inside and "ACdE" outside.
    const Case cases[] = {
        {"Big <Bo>b", "Bo", "Big Bob"},
        {"Full{ Name}<Sh>", " NameSh", "FullSh"},
        {"A{b}C<d>E", "bd", "ACdE"},
        {"\x82\x41{\x82\x42}", "\x82\x42", "\x82\x41"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        w.put_string(source_at, c.source);
        const u32 end_inside = w.call(func_80006D14, {destination_at, source_at});
        EXPECT_EQ(bytes_of(w, destination_at, end_inside - destination_at), c.inside) << c.source;
        // Both copies use the same destination, so the first has to be compared before this call
        // overwrites it.
        const u32 end_outside = w.call(func_80006E08, {destination_at, source_at});
        EXPECT_EQ(bytes_of(w, destination_at, end_outside - destination_at), c.outside) << c.source;
    }
}

TEST(TextCharacters, ACharacterCutShortByTheZeroEndsTheCopy) {
    TextWorld w;
    w.put_bytes(source_at, {'A', two_byte_lead, 0, 'B', 'C', 0});
    // Two bytes are counted, 'A' and the lone lead byte. Taking the zero as the second half of a
    // character would carry the copy on into "BC".
    EXPECT_EQ(w.call(func_80006E08, {destination_at, source_at}), destination_at + 2);
}

TEST(TextCharacters, BlankAdvancesOfAtMost35Pixels) {
    TextWorld w;
    // The character after # is one digit of base 36, with 'A' for 10 and 'Z' for 35. Hence 40 is
    // written as 35 and 5, and zero or less writes an empty string.
    for (const auto& [pixels, markup] : {std::pair<s32, std::string>{40, "#Z#5"},
                                         {35, "#Z"},
                                         {36, "#Z#1"},
                                         {9, "#9"},
                                         {10, "#A"},
                                         {0, ""},
                                         {-3, ""},
                                         {105, "#Z#Z#Z"}}) {
        w.fill_bytes(destination_at, 0xEE, 16);
        const u32 end = w.call(func_80006EF0, {destination_at, static_cast<u32>(pixels)});
        EXPECT_EQ(end, destination_at + markup.size()) << pixels;
        EXPECT_EQ(w.string_at(destination_at), markup) << pixels;
    }
}

// What func_80006EF0 writes measures as the pixels it was asked for.
TEST(TextCharacters, BlankAdvancesMeasureAsAskedFor) {
    TextWorld w;
    // 200 needs five advances of 35 and one of 25. The measured width has one pixel more than the
    // advances add up to.
    for (const s32 pixels : {0, 1, 17, 35, 36, 40, 70, 71, 200}) {
        w.call(func_80006EF0, {destination_at, static_cast<u32>(pixels)});
        w.measure(w.string_at(destination_at), 0);
        EXPECT_EQ(w.width(), pixels + 1) << pixels;
    }
}

} // namespace
