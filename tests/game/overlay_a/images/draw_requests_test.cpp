/*
 * Tests two linked guest tables, 64 draw requests and 96 fade entries, and the lookup of glyph
 * images. Asking for a request stores its keys and values and steps a fade entry keyed by the
 * request's address; a fade entry can also be stepped directly under a key of the caller's.
 * func_800E4A28 creates the tables and func_800E4AEC frees them, so tests that need empty tables
 * between cases call the second, then the first. The glyph tests use a fixture of their own, whose
 * font files become available only after end_frame().
 */
#include "../emitter_expectations.hpp"

#include "game/functions.hpp"

#include <gtest/gtest.h>

namespace {

using namespace emitter_test;

// The guest words the tables live at, as the overlay has them.
constexpr u32 request_list_word = 0x8011BF80;
// Like the word above, this holds the table's address, not the table itself.
constexpr u32 fade_table_word = 0x8011B120;
// A running count that goes into the keys of anonymous requests; the tests set it back to stand
// for a new frame.
constexpr u32 anonymous_count = 0x8011B0B8;
// Multiplies the level step in mode 0.
constexpr u32 frame_ticks = 0x8011C100;
// The address and element count of a key list, then the key at 8, two u16 values at 12 and 14, and
// the second key at 16.
constexpr u32 request_size = 20;
// The key, a u16 level at 4, u16 flags at 6, and at 8 a word set to 1 whenever the entry is
// stepped.
constexpr u32 fade_size = 12;
// The answer to an accepted request or step; a refused one answers 0.
constexpr u32 minus_one = 0xFFFFFFFF;

constexpr u32 reset_to_zero[] = {0x8011B6A8, 0x8011B6AC, 0x8011C158, 0x8011C258, 0x8011B6B0};
constexpr u32 reset_to_minus_one[] = {0x8011C114, 0x8011C110};

class DrawRequests : public ::testing::Test {
protected:
    DrawRequests() {
        w.call(func_800E4A28);
        w.put_u32(frame_ticks, 1);
    }
    // The table's address is read anew each time, since a test may have created the tables again.
    u32 request(u32 i) const { return w.u32_at(request_list_word) + request_size * i; }
    u32 fade(u32 i) const { return w.u32_at(fade_table_word) + fade_size * i; }
    u32 key_of(u32 i) const { return w.u32_at(request(i) + 8); }
    u32 second_key_of(u32 i) const { return w.u32_at(request(i) + 16); }
    u16 level_of(u32 i) const { return w.u16_at(fade(i) + 4); }
    u32 ask(zarn::GuestFunction* f, u32 key, u32 first, u32 second, u32 second_key, u32 flags) {
        return call_with(w, f, {key, first, second, second_key, flags});
    }
    u32 step(u32 key, u32 flags) { return w.call(func_800E4B80, {key, flags}); }
    // A copy of both tables, for showing that a refused call wrote to neither.
    std::vector<u8> tables() const {
        std::vector<u8> all = w.bytes_at(request(0), request_size * 64);
        const std::vector<u8> fades = w.bytes_at(fade(0), fade_size * 96);
        all.insert(all.end(), fades.begin(), fades.end());
        return all;
    }

    OverlayAWorld w;
};

TEST_F(DrawRequests, CreatingTheTablesFreesEveryEntryAndResetsTheMenuWords) {
    const u32 requests = w.u32_at(request_list_word);
    const u32 fades = w.u32_at(fade_table_word);
    // The pattern shows which fields creation writes. It survives only if the same blocks are
    // handed out again, which the two ASSERTs below make sure of.
    w.fill_bytes(requests, 0xAB, request_size * 64);
    w.fill_bytes(fades, 0xAB, fade_size * 96);
    for (u32 word : reset_to_zero) {
        w.put_u32(word, 0x55555555);
    }
    for (u32 word : reset_to_minus_one) {
        w.put_u32(word, 0x55555555);
    }
    w.call(func_800E4AEC);
    w.call(func_800E4A28);
    ASSERT_EQ(w.u32_at(request_list_word), requests) << "the heap hands the freed blocks out again";
    ASSERT_EQ(w.u32_at(fade_table_word), fades);
    for (u32 i = 0; i < 64; i++) {
        // A new request's key list is one element long and points at the request's own key field.
        EXPECT_EQ(w.u32_at(request(i)), request(i) + 8) << i;
        EXPECT_EQ(w.u32_at(request(i) + 4), 1u) << i;
        EXPECT_EQ(key_of(i), 0u) << i;
        EXPECT_EQ(w.u32_at(request(i) + 12), 0xABABABABu) << i << ": the values stay";
        EXPECT_EQ(second_key_of(i), 0u) << i;
    }
    for (u32 i = 0; i < 96; i++) {
        EXPECT_EQ(w.u32_at(fade(i)), 0u) << i;
        EXPECT_EQ(w.u32_at(fade(i) + 4), 0xABABABABu) << i << ": only the key is cleared";
    }
    for (u32 word : reset_to_zero) {
        EXPECT_EQ(w.u32_at(word), 0u) << std::hex << word;
    }
    for (u32 word : reset_to_minus_one) {
        EXPECT_EQ(w.u32_at(word), minus_one) << std::hex << word;
    }
}

TEST_F(DrawRequests, PlainKeysAreMarkedAndAddressesKeptAsTheyAre) {
    struct Case {
        u32 key, stored;
    };
    for (zarn::GuestFunction* f : {func_800E4D5C, func_800E4E68}) {
        // Keys below 0x10000000 get that bit added, so 5 is stored as 0x10000005. Even key 0 is
        // then non-zero and cannot be mistaken for a free entry, whose key is 0.
        for (const Case& k : {Case{5, 0x10000005}, Case{0, 0x10000000}, Case{0x0FFFFFFF, 0x1FFFFFFF},
                              Case{0x10000000, 0x10000000}, Case{0x80123456, 0x80123456}}) {
            w.call(func_800E4AEC);
            w.call(func_800E4A28);
            EXPECT_EQ(ask(f, k.key, 0x12345, 0x6789A, 0x42, 3), minus_one);
            EXPECT_EQ(key_of(0), k.stored) << std::hex << k.key;
            // Values keep their low 16 bits: 0x12345 becomes 0x2345.
            EXPECT_EQ(w.u16_at(request(0) + 12), 0x2345u);
            EXPECT_EQ(w.u16_at(request(0) + 14), 0x789Au);
            EXPECT_EQ(second_key_of(0), 0x42u);
            EXPECT_EQ(w.u32_at(fade(0)), request(0)) << "its fade entry is keyed by the request's address";
            EXPECT_EQ(w.u16_at(fade(0) + 6), 3u);
            // A new entry has already taken one step, which is 32 in mode 3.
            EXPECT_EQ(level_of(0), 32u);
            EXPECT_EQ(w.u32_at(fade(0) + 8), 1u);
        }
    }
}

TEST_F(DrawRequests, ASecondKeyTellsRequestsApartUnlessTheKeyAloneCounts) {
    for (zarn::GuestFunction* f : {func_800E4D5C, func_800E4E68}) {
        w.call(func_800E4AEC);
        w.call(func_800E4A28);
        ask(f, 7, 1, 1, 100, 3);
        ask(f, 7, 2, 2, 200, 3);
        EXPECT_EQ(key_of(1), 0x10000007u) << "another second key, another entry";
        // The flag 0x8000 makes the search compare the key alone, so the first entry with key 7
        // matches although its second key is 100.
        ask(f, 7, 3, 3, 300, 0x8003);
        EXPECT_EQ(second_key_of(0), 300u) << "the first entry of the key takes the new second key";
        EXPECT_EQ(w.u16_at(request(0) + 12), 3u);
        EXPECT_EQ(second_key_of(1), 200u);
        EXPECT_EQ(key_of(2), 0u);
        // A key not in the list still gets a new entry with that flag, rather than replacing
        // another.
        ask(f, 8, 4, 4, 400, 0x8003);
        EXPECT_EQ(key_of(2), 0x10000008u);
        EXPECT_EQ(second_key_of(2), 400u);
        ask(f, 7, 5, 5, 200, 3);
        EXPECT_EQ(w.u16_at(request(1) + 12), 5u) << "key and second key find the second entry";
    }
}

TEST_F(DrawRequests, AFullListRefusesNewKeysButUpdatesOldOnes) {
    for (u32 i = 0; i < 64; i++) {
        ASSERT_EQ(ask(func_800E4D5C, 100 + i, i, i, 0, 3), minus_one);
    }
    const std::vector<u8> before = tables();
    EXPECT_EQ(ask(func_800E4D5C, 200, 9, 9, 0, 3), 0u);
    EXPECT_EQ(ask(func_800E4F74, 200, 9, 9, 0, 3), 0u);
    EXPECT_EQ(tables(), before) << "a refused request changes nothing";
    // Key 130 was the 31st asked for, so it is found at index 30. Its second step raises the level
    // from 32 to 64.
    EXPECT_EQ(ask(func_800E4D5C, 130, 0x777, 0x888, 0, 3), minus_one);
    EXPECT_EQ(w.u16_at(request(30) + 12), 0x777u);
    EXPECT_EQ(w.u16_at(request(30) + 14), 0x888u);
    EXPECT_EQ(level_of(30), 64u);
}

TEST_F(DrawRequests, AnonymousRequestsTakeTheFramesCountIntoTheirKeys) {
    w.put_u32(anonymous_count, 0x102);
    EXPECT_EQ(ask(func_800E4F74, 0x12345678, 1, 2, 9, 1), minus_one);
    // Made of 0xC0000000, the low eight bits of the count shifted left by 22, and the low 22 bits
    // of the key: 0x00800000 from the count 0x102 and 0x345678 from the key give 0xC0B45678.
    EXPECT_EQ(key_of(0), 0xC0B45678u);
    EXPECT_EQ(second_key_of(0), 9u);
    EXPECT_EQ(w.u32_at(anonymous_count), 0x103u);
    ask(func_800E4F74, 0x12345678, 1, 2, 9, 1);
    EXPECT_EQ(key_of(1), 0xC0F45678u) << "the next call of a frame gets the next key";
    // The next frame starts the count again and finds the same entries.
    w.put_u32(anonymous_count, 0x102);
    ask(func_800E4F74, 0x12345678, 7, 8, 9, 1);
    EXPECT_EQ(w.u16_at(request(0) + 12), 7u);
    EXPECT_EQ(key_of(2), 0u);
    // The largest count that fits its eight bits: 0xFF shifted by 22 is 0x3FC00000, which fills
    // all the upper bits of the key.
    w.put_u32(anonymous_count, 0xFF);
    ask(func_800E4F74, 5, 0, 0, 0, 1);
    EXPECT_EQ(key_of(2), 0xFFC00005u);
}

TEST_F(DrawRequests, LevelsRiseByTheStepOfTheirMode) {
    constexpr u32 key = 0x80490000;
    w.put_u32(frame_ticks, 3);
    struct Case {
        u32 flags;
        std::vector<u16> levels; // after each call
    };
    // The base step is 32 and three ticks have passed. Mode 0 multiplies them to 96 and stops at
    // 255 instead of 288, mode 1 goes to 255 at once, mode 2 takes half the base and mode 3 the
    // base itself, both whatever the ticks.
    const Case cases[] = {
        {0, {96, 192, 255, 255}},
        {1, {255, 255}},
        {2, {16, 32, 48}},
        {3, {32, 64}},
    };
    for (const Case& k : cases) {
        w.call(func_800E4AEC);
        w.call(func_800E4A28);
        for (std::size_t i = 0; i < k.levels.size(); i++) {
            // Cleared so that the check below sees this call set it again.
            w.put_u32(fade(0) + 8, 0);
            EXPECT_EQ(step(key, k.flags), minus_one);
            EXPECT_EQ(level_of(0), k.levels[i]) << "mode " << k.flags << " call " << i;
            EXPECT_EQ(w.u32_at(fade(0) + 8), 1u);
        }
        EXPECT_EQ(w.u32_at(fade(1)), 0u) << "one entry for the key and flags";
    }
}

TEST_F(DrawRequests, ALevelIsClampedOnlyWhenItIsStepped) {
    constexpr u32 key = 0x80490000;
    step(key, 3);
    // 240 + 32 would be 272, so the step stops at 255.
    w.put_u16(fade(0) + 4, 240);
    step(key, 3);
    EXPECT_EQ(level_of(0), 255u);
    // A lowered level below 0 rises as a signed value.
    w.put_u16(fade(0) + 4, 0xFFFD);
    step(key, 2);
    EXPECT_EQ(level_of(1), 16u) << "other flags, another entry";
    step(key, 3);
    EXPECT_EQ(level_of(0), 29u);
    // After a long pause a new entry starts above full.
    w.put_u32(frame_ticks, 10);
    // A new entry starts with its whole step, 32 x 10 = 320, unclamped; the next step brings it
    // down to 255.
    step(key + 4, 0);
    EXPECT_EQ(level_of(2), 320u);
    step(key + 4, 0);
    EXPECT_EQ(level_of(2), 255u);
}

TEST_F(DrawRequests, AFullFadeTableRefusesNewKeys) {
    for (u32 i = 0; i < 96; i++) {
        ASSERT_EQ(step(0x80490000 + 4 * i, 3), minus_one);
    }
    const std::vector<u8> before = tables();
    // The last key stored is 0x8049017C, so this one is new and finds no free entry.
    EXPECT_EQ(step(0x80490400, 3), 0u);
    EXPECT_EQ(tables(), before);
    EXPECT_EQ(step(0x80490000, 3), minus_one);
    EXPECT_EQ(level_of(0), 64u);
}

TEST_F(DrawRequests, TheStepRoutineFollowsTheModes) {
    w.put_u32(frame_ticks, 3);
    struct Case {
        u32 mode;
        s32 value;
        s32 step;
    };
    // Only the low two bits of the mode count: 4 acts as 0 and 6 as 2. Halving drops the fraction
    // towards zero, so 7 gives 3 and -7 gives -3.
    for (const Case& k : {Case{0, 7, 21}, Case{4, 5, 15}, Case{1, 9, 255}, Case{2, 7, 3}, Case{2, -7, -3},
                          Case{6, -7, -3}, Case{3, 9, 9}, Case{3, -9, -9}}) {
        EXPECT_EQ(static_cast<s32>(w.call(func_800E4B1C, {k.mode, static_cast<u32>(k.value)})), k.step)
            << k.mode << " " << k.value;
    }
}

TEST_F(DrawRequests, ReleasingAFadeEntryFreesTheRequestsOfItsKeyList) {
    ask(func_800E4D5C, 5, 1, 2, 0x42, 3);
    ask(func_800E4D5C, 6, 1, 2, 0x43, 2);
    // The fade entry's key leads to the request, whose key list is its own key field, so walking
    // that list frees the request itself.
    w.call(func_800E4D04, {fade(0)});
    EXPECT_EQ(key_of(0), 0u);
    EXPECT_EQ(second_key_of(0), 0u);
    EXPECT_EQ(w.u32_at(fade(0)), 0u);
    EXPECT_EQ(level_of(0), 0u);
    EXPECT_EQ(w.u16_at(fade(0) + 6), 3u) << "flags and touched are left";
    EXPECT_EQ(key_of(1), 0x10000006u);
    EXPECT_EQ(w.u32_at(fade(1)), request(1));

    // A key list of two elements; only those with a top bit set are cleared.
    constexpr u32 list = 0x80490000;
    // Elements are three words long, a key, the values and a second key, as in a request from
    // offset 8. Releasing clears the first and third words of a matching element and leaves the
    // values between them.
    w.put_words(list, {0x90000001, 0x11, 0x77, 0x00000002, 0x22, 0x88});
    // Points the second request at this list in place of its own key field.
    w.put_u32(request(1), list);
    w.put_u32(request(1) + 4, 2);
    w.call(func_800E4D04, {fade(1)});
    EXPECT_EQ(w.u32_at(list), 0u);
    EXPECT_EQ(w.u32_at(list + 4), 0x11u);
    EXPECT_EQ(w.u32_at(list + 8), 0u);
    EXPECT_EQ(w.u32_at(list + 12), 2u);
    EXPECT_EQ(w.u32_at(list + 20), 0x88u);
    EXPECT_EQ(key_of(1), 0x10000006u) << "the entry's own key is not on its list now";
    EXPECT_EQ(w.u32_at(fade(1)), 0u);
}

// Glyph images: resident ones for codes 0x1A7 to 0x308, the rest from the
// font files of four code ranges.
class Glyphs : public ::testing::Test {
protected:
    // Image addresses indexed by character code, four bytes each.
    static constexpr u32 resident = 0x800FF4EC;
    // Triples of u16: first code, last code, and the id of the font file that holds them.
    static constexpr u32 ranges = 0x801003C8;
    // The image answered for a code without a glyph, and while its font file is not loaded.
    static constexpr u32 fallback = 0x80100110;

    Glyphs() {
        w.put_u32(resident + 4 * 0x1A7, w.text(0, "AB"));
        w.put_u32(resident + 4 * 0x308, w.text(1, "CD"));
        w.put_u32(resident + 4 * 0x1A6, 0x80471111); // never read: 0x1A6 has a range
        // The ranges touch the resident codes on both sides, at 0x1A6 and 0x309, to test the
        // bounds. 0x30A lies in two ranges, and the earlier one, file 91, must win.
        w.put_halves(ranges, {0x1A0, 0x1A6, 90, 0x309, 0x30A, 91, 0x30A, 0x30F, 92, 0x10, 0x20, 93});
        w.put_file(90, font_file(7, 0x20));
        w.put_file(91, font_file(2, 0x40));
        w.put_file(92, font_file(6, 0x60));
        w.put_file(93, font_file(17, 0x80));
    }
    // A font file: a u16 offset per code, code i's glyph at start + 8 i.
    static std::vector<u8> font_file(u32 codes, u16 start) {
        std::vector<u8> bytes;
        for (u32 i = 0; i < codes; i++) {
            const u32 offset = start + 8 * i;
            bytes.push_back(static_cast<u8>(offset >> 8));
            bytes.push_back(static_cast<u8>(offset));
        }
        bytes.resize(start + 8 * codes, 0x5A);
        return bytes;
    }
    u32 glyph(u32 code) { return w.call(func_800E50DC, {code}); }

    OverlayAWorld w;
};

TEST_F(Glyphs, CodesOfTheResidentTableAndOfTheFontRanges) {
    EXPECT_EQ(glyph(0x1A7), w.text(0, "AB"));
    EXPECT_EQ(glyph(0x308), w.text(1, "CD"));
    // Font files not loaded yet: the fallback, then the glyph once loaded.
    for (u32 code : {0x1A6u, 0x309u, 0x30Au, 0x30Fu, 0x10u}) {
        EXPECT_EQ(glyph(code), fallback) << std::hex << code;
    }
    w.end_frame();
    struct Case {
        u32 code, file;
        u32 offset;
    };
    // The offset follows from the position in the range: 0x30B is the second code of the range
    // starting at 0x30A, so 0x60 + 8 = 0x68.
    for (const Case& k :
         {Case{0x1A6, 90, 0x20 + 8 * 6}, Case{0x1A0, 90, 0x20}, Case{0x309, 91, 0x40}, Case{0x30A, 91, 0x48},
          Case{0x30B, 92, 0x68}, Case{0x30F, 92, 0x60 + 8 * 5}, Case{0x20, 93, 0x80 + 8 * 16}}) {
        EXPECT_EQ(glyph(k.code), w.image(static_cast<s32>(k.file)) + k.offset) << std::hex << k.code;
    }
    // Codes just outside the ranges, and the largest possible one.
    for (u32 code : {0x0Fu, 0x21u, 0x19Fu, 0x310u, 0xFFFFFFFFu}) {
        EXPECT_EQ(glyph(code), fallback) << std::hex << code;
    }
}

TEST_F(Glyphs, AGlyphIsDrawnAndLookedUpAsItsImage) {
    w.open_list();
    const u32 glyph_style = 0x0003;
    const Commands expected = emitted(w, func_800ED8B0, {w.text(0, "AB"), glyph_style, 0x44});
    // Without this, two empty lists would compare as equal.
    ASSERT_FALSE(expected.empty());
    call_with(w, func_800E5058, {list_pointer, 0x1A7, glyph_style, 0x44});
    EXPECT_EQ(w.commands(), expected);
    EXPECT_EQ(w.call(func_800E50AC, {0x1A7, glyph_style}), w.image(static_cast<s32>(w.text(0, "AB")), glyph_style));
    // Likewise rules out that both lookups above agreed on 0.
    EXPECT_NE(w.call(func_800E50AC, {0x1A7, glyph_style}), 0u);
}

} // namespace
