/*
 * Builds, looks up and releases text sprites by calling the guest's functions, then checks what
 * they leave in guest memory. The fixture runs the start function, which allocates the slot and
 * string tables; func_80008EE8 then takes a key and flags and answers with a slot address, or 0 on
 * refusal. A slot is released at once by func_80009290 or func_80009358, or marked by
 * func_800094C0 and freed later by func_800092F4. The logs behind neighbours() show which loads,
 * allocations and frees a call caused.
 */
#include "text_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/strings/byte_strings.hpp"
#include "game/kernel/text/text.hpp"
#include "game/kernel/text/text_string_record.hpp"
#include "game/overlay_a/images/text_sprite_slot.hpp"

#include <gtest/gtest.h>

namespace {

using namespace text_test;
using character_test::neighbours;
namespace text = game::text;
namespace slot = game::text_sprite_slot;
namespace record = game::text_string_record;

constexpr u32 texts_at = 0x80444000;
constexpr u32 list_at = 0x80446000;
constexpr u32 number_key = slot::key_number;

class TextSprites : public ::testing::Test {
protected:
    // The assets go in before func_800096D0 because it loads them, and the table addresses can be
    // read only afterwards, as they come from the heap. All digits become 'I' since the fixture
    // font has no digit glyphs.
    TextSprites() {
        w.put_asset(text::icons_asset, icon_file());
        w.put_asset(text::small_font_asset, small_font_file());
        w.put_asset(text::large_font_asset, large_font_file());
        w.put_string(game::byte_strings::digit_characters, "IIIIIIIIII");
        w.call(func_800096D0);
        slots = w.u32_at(text::slot_table);
        strings = w.u32_at(text::string_table);
    }

    // Texts lie 64 bytes apart, so content and its terminator must fit in 64 bytes. The same n
    // gives the same address again, with the bytes overwritten.
    u32 text_at(u32 n, std::string_view content) {
        const u32 address = texts_at + 64 * n;
        w.put_string(address, content);
        return address;
    }
    u32 sprite(u32 key, u32 flags) { return w.call(func_80008EE8, {key, flags}); }
    u32 slot_at(u32 i) const { return slots + slot::size * i; }
    std::size_t allocations() const { return neighbours().allocations.size(); }

    TextWorld w;
    u32 slots = 0;
    u32 strings = 0;
};

TEST_F(TextSprites, StartUpLoadsTheFontsAndClearsTheTables) {
    ASSERT_EQ(neighbours().loads.size(), 3u);
    EXPECT_EQ(neighbours().loads[0].id, text::icons_asset);
    EXPECT_EQ(neighbours().loads[0].destination, text::icons);
    EXPECT_EQ(neighbours().loads[1].id, text::small_font_asset);
    EXPECT_EQ(neighbours().loads[1].destination, text::small_font);
    EXPECT_EQ(neighbours().loads[2].id, text::large_font_asset);
    EXPECT_EQ(neighbours().loads[2].destination, text::large_font);
    EXPECT_EQ(w.bytes_at(text::small_font, 28 * 10), small_font_file());
    ASSERT_EQ(allocations(), 2u);
    EXPECT_EQ(neighbours().allocations[0].size, 3072u);
    EXPECT_EQ(neighbours().allocations[1].size, 2880u);
    EXPECT_EQ(slots, neighbours().allocations[0].address);
    EXPECT_EQ(strings, neighbours().allocations[1].address);
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);

    // Stale keys from an earlier mode are cleared on the next start: the mode's
    // end gives the tables back and the heap hands the same memory out again.
    w.call(func_80009780);
    // Filled with a nonzero pattern, so that the zero keys found below must have been written by
    // the second start.
    w.fill_bytes(slots, 0xEE, slot::table_size);
    w.fill_bytes(strings, 0xEE, record::table_size);
    w.put_u32(text::cache_word, 7);
    w.call(func_800096D0);
    ASSERT_EQ(w.u32_at(text::slot_table), slots);
    ASSERT_EQ(w.u32_at(text::string_table), strings);
    for (u32 i = 0; i < slot::count; i++) {
        ASSERT_EQ(w.u32_at(slot_at(i)), 0u) << i;
    }
    for (u32 i = 0; i < record::count; i++) {
        ASSERT_EQ(w.u32_at(strings + record::size * i + record::first_key), 0u) << i;
        ASSERT_EQ(w.u32_at(strings + record::size * i + record::second_key), 0u) << i;
    }
    EXPECT_EQ(w.u32_at(text::cache_word), 0u);
}

TEST_F(TextSprites, BuiltOnceWhileTheTextStaysTheSame) {
    const u32 t = text_at(0, "IW.");
    const u32 first = sprite(t, 0x8030);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(first, slot_at(0));
    EXPECT_EQ(w.u32_at(first + slot::key), t);
    EXPECT_EQ(w.u16_at(first + slot::flags), 0x8030);
    EXPECT_EQ(w.u16_at(first + slot::text_length), 3);
    // Each character is shifted left by its position before it is added: 73 + 174 + 184 = 431.
    EXPECT_EQ(w.u16_at(first + slot::checksum), 'I' + ('W' << 1) + ('.' << 2));
    const std::size_t built = allocations();
    EXPECT_EQ(sprite(t, 0x8030), first);
    EXPECT_EQ(allocations(), built);

    // New bytes at the same address are a new sprite; the old one stays cached.
    w.put_u8(t + 1, 'I');
    const u32 second = sprite(t, 0x8030);
    EXPECT_EQ(second, slot_at(1));
    EXPECT_GT(allocations(), built);
    // "II." has the same address and length as "IW." but sums to 403, not 431, so only the
    // checksum tells the two sprites apart.
    w.put_u8(t + 1, 'W');
    EXPECT_EQ(sprite(t, 0x8030), first);
    // Other flags are another sprite too.
    EXPECT_EQ(sprite(t, 0x8000), slot_at(2));
}

TEST_F(TextSprites, ChecksumsWrapAt16Bits) {
    const std::string long_text(700, 'W');
    const u32 t = texts_at;
    w.put_string(t, long_text);
    const u32 s = sprite(t, 0);
    ASSERT_NE(s, 0u);
    u32 sum = 0;
    for (u32 i = 0; i < long_text.size(); i++) {
        // The shift starts over every eight characters. Eight 'W's add 87 * 255 = 22185, so 700 of
        // them reach 1931400, of which the 16-bit field keeps 30856.
        sum += static_cast<u32>('W') << (i & 7);
    }
    EXPECT_EQ(w.u16_at(s + slot::text_length), 700);
    EXPECT_EQ(w.u16_at(s + slot::checksum), sum & 0xFFFF);
}

// A number sits in the key itself, so there are no text bytes to sign and the signature stays 0.
// Negative values are 22-bit two's complement: 0x3FFFFB is 0x400000 - 5, thus -5.
TEST_F(TextSprites, NumbersAreKeysOfTheirOwn) {
    const u32 a = sprite(number_key | 5, 0x8030);
    const u32 b = sprite(number_key | 5, 0x8000);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(sprite(number_key | 5, 0x8030), a);
    EXPECT_EQ(w.u32_at(a + slot::key), number_key | 5);
    EXPECT_EQ(w.u32_at(a + slot::text_signature), 0u);
    // "5" is one digit character: 'I' in this fixture, 3 pixels in either font.
    EXPECT_EQ(w.u16_at(a + slot::width), 3 + 1 + 2);
    EXPECT_EQ(w.u16_at(b + slot::width), 3 + 1);
    // Negative and two-digit values measure their own texts.
    EXPECT_EQ(w.u16_at(sprite(number_key | 0x3FFFFB, 0) + slot::width), 4 + 3 + 1);
    // 71 inches read as 5 feet 11: three digits of 3 pixels, a separator of 4 and the closing 1
    // make 14.
    EXPECT_EQ(w.u16_at(sprite(number_key | 71, 0x800) + slot::width), 3 + 4 + 3 + 3 + 1);
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
}

TEST_F(TextSprites, ABudgetThatWouldBeExceededIsRefused) {
    const u32 t = text_at(0, "WWWW");
    // Measure once to learn the cost, then release it and clear the counter.
    const u32 probe = sprite(t, 0);
    const u32 cost = w.u32_at(probe + slot::image_size);
    EXPECT_EQ(w.u32_at(text::budget), cost);
    w.call(func_80009290, {probe});
    const std::size_t before = allocations();

    // The sum has to stay below 0x8000. Here it would be exactly 0x8000, so nothing is built or
    // charged; one byte less, as tried next, ends at 0x7FFF and passes.
    w.put_u32(text::budget, 0x8000 - cost);
    EXPECT_EQ(sprite(t, 0), 0u);
    EXPECT_EQ(allocations(), before);
    EXPECT_EQ(w.u32_at(slot_at(0) + slot::key), 0u);
    EXPECT_EQ(w.u32_at(text::budget), 0x8000 - cost);

    w.put_u32(text::budget, 0x8000 - cost - 1);
    EXPECT_EQ(sprite(t, 0), slot_at(0));
    EXPECT_EQ(w.u32_at(text::budget), 0x7FFFu);

    // With the counter cleared any size is built.
    const u32 huge = texts_at + 0x400;
    w.put_string(huge, std::string(200, 'W') + "\n" + std::string(200, 'W'));
    w.put_u32(text::budget, 0);
    const u32 big = sprite(huge, 0x10);
    ASSERT_NE(big, 0u);
    // Style 1 has a margin of 8, so the charge comes to three times the image size.
    const u32 size = w.u32_at(big + slot::image_size);
    EXPECT_GT(size, 0x8000u);
    // A bordered image costs its size and a quarter of it per pixel of margin.
    EXPECT_EQ(w.u32_at(text::budget), size + size * 8 / 4);
}

TEST_F(TextSprites, AFullHeapLeavesTheSlotFree) {
    const u32 t = text_at(0, "I");
    // This is the index of the first allocation to fail, so the current count fails the very next
    // one. Adding 1, as below, lets the image through and fails the scratch buffer.
    neighbours().fail_allocations_from = static_cast<int>(allocations());
    EXPECT_EQ(sprite(t, 0x30), 0u);
    EXPECT_EQ(w.u32_at(slot_at(0) + slot::key), 0u);
    EXPECT_EQ(w.u32_at(slot_at(0) + slot::image), 0u);
    EXPECT_EQ(w.u32_at(text::budget), 0u);

    // Without room for the scratch buffer the sprite is built without its outline.
    neighbours().fail_allocations_from = static_cast<int>(allocations()) + 1;
    const u32 s = sprite(t, 0x30);
    ASSERT_EQ(s, slot_at(0));
    const std::vector<std::string> p = w.picture_of(s);
    // Only the bar of 'I' is left, one pixel in each of 13 rows.
    EXPECT_EQ(ink(p), 13);
}

TEST_F(TextSprites, BorderStylesAddOutlinePasses) {
    const u32 dot = text_at(0, ".");
    // Style 1: margin 8 and six passes fading from 6 to 1.
    const u32 glow = sprite(dot, 0x0010);
    ASSERT_NE(glow, 0u);
    const std::vector<std::string> g = w.picture_of(glow);
    // Row 14 is 8 rows of margin plus the dot's own row 6. The F is at column 8, behind the left
    // margin.
    EXPECT_EQ(g.at(8 + 6).substr(0, 17), "..123456F654321..");
    EXPECT_EQ(ink(g), 1 + 2 * 6 * 7); // a diamond of radius 6
    // Style 2: two passes in the outline colour; style 3: one.
    const u32 thick = sprite(dot, 0x2020);
    // The margin equals the number of passes: 2 puts the dot at column 2 of row 8, and 1 puts it
    // at column 1 of row 7.
    EXPECT_EQ(w.picture_of(thick).at(2 + 6).substr(0, 7), "CCFCC..");
    const u32 thin = sprite(dot, 0x1030);
    EXPECT_EQ(w.picture_of(thin).at(1 + 6).substr(0, 4), "AFA.");
    EXPECT_EQ(ink(w.picture_of(thin)), 5);
    EXPECT_EQ(ink(w.picture_of(sprite(dot, 0x0000))), 1);
}

TEST_F(TextSprites, ItalicSpritesAreSlanted) {
    const u32 s = sprite(text_at(0, "#4I"), 0x0008);
    ASSERT_NE(s, 0u);
    const std::vector<std::string> p = w.picture_of(s);
    // The upright bar leans right: its top row is three columns further along than its bottom row.
    EXPECT_EQ(p[0].substr(0, 9), ".......F.");
    EXPECT_EQ(p[12].substr(0, 9), "....F....");
}

TEST_F(TextSprites, ReleasingFreesTheImageAndTheStringRecord) {
    const u32 r = w.call(func_80006F48, {11, 22});
    w.put_string(r, "IW");
    const u32 s = sprite(r, 0);
    ASSERT_NE(s, 0u);
    const u32 image = w.u32_at(s + slot::image);
    w.call(func_80009290, {s});
    EXPECT_EQ(w.u32_at(s + slot::key), 0u);
    ASSERT_FALSE(neighbours().frees.empty());
    EXPECT_EQ(neighbours().frees.back(), image);
    EXPECT_EQ(w.u32_at(r + record::first_key), 0u);
    EXPECT_EQ(w.u32_at(r + record::second_key), 0u);
    EXPECT_EQ(w.u8_at(r), record::blank_mark);
    // A freed slot releases nothing more.
    const std::size_t frees = neighbours().frees.size();
    w.call(func_80009290, {s});
    EXPECT_EQ(neighbours().frees.size(), frees);
}

TEST_F(TextSprites, MarkedSlotsWaitForTheSweep) {
    const u32 r = w.call(func_80006F48, {11, 22});
    w.put_string(r, "I.");
    const u32 s = sprite(r, 0x30);
    const u32 image = w.u32_at(s + slot::image);
    const std::size_t frees = neighbours().frees.size();
    // Marking takes a key and flags, not a slot address. It gives up the string record at once but
    // keeps the image, and the slot cannot be reused until the sweep: the next build lands in slot
    // 1.
    EXPECT_EQ(w.call(func_800094C0, {r, 0x30}), 0xFFFFFFFFu);
    EXPECT_EQ(w.u32_at(s + slot::key), slot::key_released);
    EXPECT_EQ(w.u32_at(r + record::first_key), 0u);
    EXPECT_EQ(neighbours().frees.size(), frees);
    // The same text is built anew meanwhile.
    w.put_string(r, "I.");
    EXPECT_EQ(sprite(r, 0x30), slot_at(1));
    // Counted again here because building an outlined sprite may itself free its scratch buffer.
    const std::size_t frees_after_build = neighbours().frees.size();
    w.call(func_800092F4);
    EXPECT_EQ(w.u32_at(s + slot::key), 0u);
    ASSERT_EQ(neighbours().frees.size(), frees_after_build + 1);
    EXPECT_EQ(neighbours().frees.back(), image);
    EXPECT_EQ(w.u32_at(slot_at(1) + slot::key), r);
}

TEST_F(TextSprites, ReleasesByKeyAndAFullTable) {
    std::vector<u32> texts;
    for (u32 i = 0; i < slot::count; i++) {
        // The lengths make each text different: i = 9 gives three 'I's and one dot.
        texts.push_back(text_at(i, std::string(1 + i % 7, 'I') + std::string(i / 7, '.')));
        // Cleared on each round so that only the number of slots, not the budget, can stop a
        // build.
        w.put_u32(text::budget, 0);
        ASSERT_EQ(sprite(texts.back(), 0), slot_at(i)) << i;
    }
    const u32 extra = text_at(slot::count, "WWW");
    EXPECT_EQ(sprite(extra, 0), 0u);
    EXPECT_EQ(w.call(func_800094C0, {extra, 0}), 0u);
    EXPECT_EQ(w.call(func_80009358, {extra, 0}), 0u);
    // Releasing one by key makes room at once.
    EXPECT_EQ(w.call(func_80009358, {texts[9], 0}), 0xFFFFFFFFu);
    EXPECT_EQ(w.u32_at(slot_at(9) + slot::key), 0u);
    EXPECT_EQ(sprite(extra, 0), slot_at(9));
    // A key that finds a free slot answers -1 and releases nothing.
    w.call(func_80009290, {slot_at(3)});
    const std::size_t frees = neighbours().frees.size();
    // An unknown key got 0 above while the table was full. Now slot 3 is free and ends the search,
    // so -1 alone does not prove that a sprite was released.
    EXPECT_EQ(w.call(func_80009358, {text_at(200, "W.W"), 0}), 0xFFFFFFFFu);
    EXPECT_EQ(neighbours().frees.size(), frees);
    EXPECT_EQ(w.u32_at(slot_at(3) + slot::key), 0u);
}

TEST_F(TextSprites, ShutDownReleasesEverything) {
    const u32 a = sprite(text_at(0, "I"), 0);
    const u32 b = sprite(text_at(1, "W"), 0);
    const u32 c = sprite(text_at(2, "L"), 0);
    w.call(func_800094C0, {text_at(1, "W"), 0});
    neighbours().frees.clear();
    w.call(func_80009780);
    // The marked slot b goes first, then the live ones in slot order, then the string table and
    // last the slot table. The image addresses can still be read because release leaves that field
    // in place.
    EXPECT_EQ(neighbours().frees, (std::vector<u32>{w.u32_at(b + slot::image), w.u32_at(a + slot::image),
                                                    w.u32_at(c + slot::image), strings, slots}));
    for (const u32 s : {a, b, c}) {
        EXPECT_EQ(w.u32_at(s + slot::key), 0u);
    }
    // The pointer to the slot table keeps its old value after the table is freed, so it cannot
    // tell whether the cache is running.
    EXPECT_EQ(w.u32_at(text::slot_table), slots);
}

TEST(TextPalette, PrologueBindsThePaletteAndAdvancesTheList) {
    TextWorld w;
    // The argument is the address of a pointer to the list's write position, not the list itself.
    // Seven commands of 8 bytes move that pointer on by 56.
    w.put_u32(list_at, list_at + 0x100);
    w.call(func_80009618, {list_at});
    EXPECT_EQ(w.u32_at(list_at), list_at + 0x100 + 56);
    std::vector<u32> words;
    for (u32 i = 0; i < 14; i++) {
        words.push_back(w.u32_at(list_at + 0x100 + 4 * i));
    }
    EXPECT_EQ(words, (std::vector<u32>{0xDE000000, 0x0003DE88, 0xFD100000, 0x0003DEB8, 0xE8000000, 0, 0xF5000100,
                                       0x07000000, 0xE6000000, 0, 0xF0000000, 0x0703C000, 0xE7000000, 0}));
}

} // namespace
