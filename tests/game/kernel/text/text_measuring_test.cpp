/*
 * Checks the sizes and positions worked out for a text before it is drawn. The first tests measure
 * whole strings and compare width, height, row width and image size; the middle ones look up
 * characters and names by three-character codes; the last ones ask for a packed layout word for
 * each byte offset. Names depend on the setup words for slots and colours and on the current
 * player, so these are written before the text that uses them is measured. Layout tests fill the
 * memory around the output with a pattern, which shows where writing stops.
 */
#include "text_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/text/text.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

namespace text_measuring_cases {
namespace {

using namespace text_test;
namespace text = game::text;

constexpr u32 small = 0x0000;
constexpr u32 large = 0x8000;
constexpr u32 italic = 0x0008;
constexpr u32 monospace = 0x0004;

constexpr u32 code_at = 0x80442000;
constexpr u32 words_at = 0x80444000;

TEST(TextMeasuring, HiddenTextHasOnlyTheMargins) {
    TextWorld w;
    // Braces hide the line feed as well as the glyphs, so one line's height remains. With margin 8
    // the small font gives 14 + 1 + 16 = 31.
    for (const s32 margin : {0, 1, 2, 8}) {
        w.measure("{I.W\nWW}", small, margin);
        EXPECT_EQ(w.width(), 1 + 2 * margin) << margin;
        EXPECT_EQ(w.height(), 14 + 1 + 2 * margin) << margin;
        w.measure("{I.W\nWW}", large, margin);
        EXPECT_EQ(w.height(), 24 + 1 + 2 * margin) << margin;
    }
}

TEST(TextMeasuring, MonospaceSmallGlyphsAre14Wide) {
    TextWorld w;
    for (const s32 margin : {0, 2}) {
        // In monospace a character costs a full cell whether it is narrow, absent like 'Q' or
        // without width like 'X'.
        for (const std::string text : {"I", ".X", "IWL. ", "QQQQQQQQ"}) {
            const s32 n = static_cast<s32>(text.size());
            w.measure(text, small | monospace, margin);
            EXPECT_EQ(w.width(), 14 * n + 1 + 2 * margin) << text;
            w.measure(text, large | monospace, margin);
            EXPECT_EQ(w.width(), 24 * n + 1 + 2 * margin) << text;
        }
    }
}

TEST(TextMeasuring, RowWidthIsTheWidthPlus17RoundedDownTo16) {
    TextWorld w;
    struct Case {
        std::string text;
        s32 width;
        s32 row_width;
    };
    // A blank of n pixels measures n + 1.
    const Case cases[] = {{"#E", 15, 32}, {"#D", 14, 16}, {"", 1, 16}, {"#U", 31, 48}, {"#V", 32, 48}};
    for (const Case& c : cases) {
        w.measure(c.text, small);
        EXPECT_EQ(w.width(), c.width) << c.text;
        EXPECT_EQ(w.row_width(), c.row_width) << c.text;
        EXPECT_EQ(w.image_size(), static_cast<u32>(c.row_width * w.height() / 2)) << c.text;
    }
}

TEST(TextMeasuring, WidthsOfTheMarkup) {
    TextWorld w;
    w.name_character(5, 0xC01, 0, "II.");
    struct Case {
        std::string text;
        s32 width; // small font, margin 0, before the extra pixel
    };
    // A doubled mark such as "##" is measured as a glyph of its own. A lone mark uses up the
    // character after it: "#!" has no valid digit and adds nothing, and "@R" only changes the
    // colour.
    const Case cases[] = {
        {"I", 3},
        {"X", 4},        // ends left of its start
        {"Q", 4},        // absent: glyph 0
        {"\x82\x42", 3}, // two-byte form of 'I'
        {"\x82\x7F", small_default_width},
        {"#Z", 35},
        {"#z", 35},
        {"#!", 0},
        {"##", 8},
        {"@@", 5},
        {"$$", 6},
        {"%%", 7},
        {"@R", 0},
        {"$3", 20},
        {"%C01", 8}, // the name "II."
        {"<I>", 3},
        {"I{II}I", 6},
        {"WW\nI", 32}, // the widest line
        {"I\nWW", 32},
    };
    for (const Case& c : cases) {
        w.measure(c.text, small);
        EXPECT_EQ(w.width(), c.width + 1) << c.text;
    }
}

// A name code the terminator cuts short reads nothing past the zero: it names
// nobody, however the bytes after the zero would read as a code.
TEST(TextMeasuring, ANameCodeCutByTheTerminatorHasNoWidth) {
    TextWorld w;
    w.name_character(3, 0x403, 0, "W");
    w.put_u32(game::overlay_b_setup_words::slot_ids + 4 * 2, 0x403);
    w.put_u32(game::overlay_b_setup_words::slot_colours + 4 * 2, 0);
    // Player index 2 is the third slot, whose id was set to 0x403, so "%P00" shows that
    // character's name.
    w.put_u32(text::current_player, 2);
    w.name_character(4, 0x190, 0, "W"); // "\0P0" read as a code
    w.measure("I%P00I", small);
    EXPECT_EQ(w.width(), 3 + 16 + 3 + 1) << "the player's name, whole";
    // The length of 5 is given because the constructor would otherwise stop at the embedded zero.
    // The literals are split after \0 so that a following digit is not taken into the octal
    // escape.
    for (const std::string& text : {std::string("I%P\0"
                                                "0",
                                                5),
                                    std::string("I%\0"
                                                "P0",
                                                5),
                                    std::string("I%P0\0", 5)}) {
        w.measure(text, small);
        EXPECT_EQ(w.width(), 3 + 1) << text.size();
        w.draw(text, small);
        EXPECT_TRUE(w.guards_intact());
    }
}

TEST(TextMeasuring, LinesAndItalic) {
    TextWorld w;
    w.measure("I\nI\nI", small);
    EXPECT_EQ(w.height(), 3 * 14 + 1);
    w.measure("I{\n}\nI", large, 2);
    // The line feed in braces does not count, which leaves two lines of 24, the extra pixel and
    // twice the margin.
    EXPECT_EQ(w.height(), 2 * 24 + 1 + 4);
    w.measure("WW", small | italic);
    // Italic adds 8 pixels in the small font and 16 in the large one, once for the text and not
    // per glyph.
    EXPECT_EQ(w.width(), 32 + 1 + 8);
    w.measure("WW", large | italic);
    EXPECT_EQ(w.width(), 2 * 24 + 1 + 16);
}

TEST(TextMeasuring, CharacterCodes) {
    TextWorld w;
    namespace t = game::text;
    for (u32 p = 0; p < 4; p++) {
        w.put_u32(game::overlay_b_setup_words::slot_ids + 4 * p, 0x401 + p);
        w.put_u32(game::overlay_b_setup_words::slot_colours + 4 * p, p);
    }
    w.put_u32(t::current_player, 2);
    // Characters are digits worth 256, 16 and 1 that may go up to 35, so "00Z" is 35 and an
    // invalid one counts as 0. After a P of either case the last digit is a player from 1 up, with
    // 0 for the current one; the middle character is ignored.
    for (const auto& [code, id] : {std::pair<std::string, u32>{"C01", 0xC01},
                                   {"a1f", 0xA1F},
                                   {"00Z", 35},
                                   {"!!!", 0},
                                   {"P01", 0x401},
                                   {"p?4", 0x404},
                                   {"P00", 0x403},
                                   {"PX2", 0x402}}) {
        w.put_string(code_at, code);
        EXPECT_EQ(w.call(func_800072E4, {code_at}), id) << code;
    }
}

TEST(TextMeasuring, NameWidthsFollowThePlayersVariant) {
    TextWorld w;
    w.name_character(7, 0x407, 0, "W");
    w.name_character(7, 0x407, 2, "II\x82\x42");
    w.put_u32(game::overlay_b_setup_words::slot_ids + 4, 0x407);
    w.put_u32(game::overlay_b_setup_words::slot_colours + 4, 2);
    w.put_string(code_at, "P02");
    // Slot 1 has colour 2, so the code picks variant 2 of the name, three I's of 3 pixels. The
    // plain code "407" below names the same character but gets variant 0, the 'W' of 16.
    EXPECT_EQ(w.call(func_8000740C, {code_at, small}), 9u);
    EXPECT_EQ(w.call(func_8000740C, {code_at, large}), 9u);
    EXPECT_EQ(w.call(func_8000740C, {code_at, small | monospace}), 42u);
    w.put_string(code_at, "407");
    EXPECT_EQ(w.call(func_8000740C, {code_at, small}), 16u);
    w.measure("I%P02I", small);
    EXPECT_EQ(w.width(), 3 + 9 + 3 + 1);
}

// A layout word holds the line in its top byte, the width in the next and the x position in the
// low half: word(1, 16, 0) is 0x01100000.
u32 word(u32 line, u32 width, u32 x) {
    return line << 24 | width << 16 | x;
}

TEST(TextLayout, AWordPerByteOffset) {
    TextWorld w;
    w.put_string(fixture_text, "I#5I\nW{I}L");
    w.fill_bytes(words_at, 0xEE, 4 * 16);
    const u32 result = w.call(func_800086EC, {fixture_text, small, words_at, 12});
    // The text has ten bytes and its zero, so offset 11 is past the end and its word is 0. Bytes
    // inside a longer token also get 0, and x starts again at 0 after the line feed.
    const std::vector<u32> expected = {
        word(0, 3, 0),  // I
        word(0, 5, 3),  // #5
        0,              // second byte of the blank
        word(0, 3, 8),  // I
        word(1, 0, 0),  // line feed
        word(1, 16, 0), // W
        word(1, 4, 16), // {
        word(1, 4, 20), // hidden I keeps the default width
        word(1, 4, 24), // }
        word(1, 4, 28), // L
        word(1, 4, 32), // the terminating zero measures as glyph 0
        0,
    };
    for (u32 i = 0; i < expected.size(); i++) {
        EXPECT_EQ(w.u32_at(words_at + 4 * i), expected[i]) << i;
    }
    // The result repeats the width and x of the last layout, here the terminator's 4 and 32,
    // without the line number.
    EXPECT_EQ(result, (4u << 16) | 32u);
    EXPECT_EQ(w.u32_at(words_at + 4 * 12), 0xEEEEEEEEu);
}

TEST(TextLayout, StopsAtTheCountAndAnswersForOneOffset) {
    TextWorld w;
    w.put_string(fixture_text, "IIIIII");
    w.fill_bytes(words_at, 0xEE, 4 * 16);
    EXPECT_EQ(w.call(func_800086EC, {fixture_text, small, words_at, 3}), (3u << 16) | 9u);
    // A count of 3 fills words 0 to 2 and then word 3 with the layout that follows, so the output
    // needs room for one word more than the count.
    EXPECT_EQ(w.u32_at(words_at + 12), word(0, 3, 9));
    EXPECT_EQ(w.u32_at(words_at + 16), 0xEEEEEEEEu);
    EXPECT_EQ(w.call(func_800086B0, {fixture_text, small, 4}), word(0, 3, 12));
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
}

// A token that ends past the count leaves the next layout in the last word
// instead of writing beyond it.
TEST(TextLayout, NothingIsWrittenPastTheLastWord) {
    TextWorld w;
    struct Case {
        std::string text;
        u32 count;
        u32 last; // word count
    };
    const Case cases[] = {
        {"II%C01I", 3, word(0, 3, 10)}, // the four-byte code from offset 2
        {"I\x82\x42I", 2, word(0, 3, 6)},
        {"I$4", 2, word(0, 4, 23)}, // then the terminator
    };
    for (const Case& c : cases) {
        w.put_string(fixture_text, c.text);
        w.fill_bytes(words_at, 0xEE, 4 * 16);
        w.call(func_800086EC, {fixture_text, small, words_at, c.count});
        EXPECT_EQ(w.u32_at(words_at + 4 * c.count), c.last) << c.text;
        for (u32 i = c.count + 1; i < 16; i++) {
            EXPECT_EQ(w.u32_at(words_at + 4 * i), 0xEEEEEEEEu) << c.text << " word " << i;
        }
    }
}

// The query's stack array has 256 words: offsets past 255 answer for 255, and a
// token running past the array never reaches the caller's stack above it.
TEST(TextLayout, OffsetsPastTheArrayAnswerForTheLastOne) {
    TextWorld w;
    w.put_string(fixture_text, std::string(400, 'I'));
    EXPECT_EQ(w.call(func_800086B0, {fixture_text, small, 300}), word(0, 3, 3 * 255));
    // The offset is compared as unsigned, so 0xFFFFFFFF is cut to 255 and not taken for -1.
    EXPECT_EQ(w.call(func_800086B0, {fixture_text, small, 0xFFFFFFFF}), word(0, 3, 3 * 255));

    w.put_string(fixture_text, std::string(254, 'I') + "%C01III");
    const u32 stack = zarn::test::GuestMachine::stack_top;
    w.fill_bytes(stack, 0xEE, 64);
    EXPECT_EQ(w.call(func_800086B0, {fixture_text, small, 255}), word(0, 3, 3 * 254 + 4));
    EXPECT_EQ(w.bytes_at(stack, 64), std::vector<u8>(64, 0xEE));
    EXPECT_EQ(w.reg(guest::sp), stack);
}

// What the text leaves on the stack must not show: an offset the layout never
// reaches answers 0, however the stack below the caller was left.
TEST(TextLayout, AnOffsetPastTheTextsEndAnswersZero) {
    TextWorld w;
    w.put_string(fixture_text, "II");
    for (const u8 stale : {u8{0xEE}, u8{0x5A}}) {
        // The 0x500 bytes below the stack pointer are more than the 1024 the array takes. They are
        // filled again before each query, because the call before leaves its own values there, and
        // two patterns keep a lucky match from passing.
        w.fill_bytes(w.reg(guest::sp) - 0x500, stale, 0x500);
        // Offset 2 is the zero itself, which is still laid out as glyph 0: 4 wide, after two I's
        // of 3.
        EXPECT_EQ(w.call(func_800086B0, {fixture_text, small, 2}), word(0, 4, 6)) << "the terminator";
        for (const u32 n : {3u, 9u, 255u}) {
            w.fill_bytes(w.reg(guest::sp) - 0x500, stale, 0x500);
            EXPECT_EQ(w.call(func_800086B0, {fixture_text, small, n}), 0u) << n;
        }
    }
}

} // namespace
} // namespace text_measuring_cases
