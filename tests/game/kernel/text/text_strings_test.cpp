/*
 * Checks the two sources of composed text: func_800083B4, which writes a number with its unit, and
 * func_80006F48, which hands out string records by a pair of keys. Both run without the text start
 * function, so each fixture first writes the guest data its function reads: digits and suffixes
 * for one, an empty record table for the other.
 */
#include "text_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/strings/byte_strings.hpp"
#include "game/kernel/text/text.hpp"
#include "game/kernel/text/text_string_record.hpp"

#include <gtest/gtest.h>

namespace text_strings_cases {
namespace {

using namespace text_test;
namespace text = game::text;
namespace record = game::text_string_record;

constexpr u32 destination_at = 0x80443000;
constexpr u32 records_at = 0x80540000;

class NumericTexts : public ::testing::Test {
protected:
    NumericTexts() {
        w.put_string(game::byte_strings::digit_characters, "0123456789ABCDEF");
        w.put_string(text::suffix_040, "cm");
        w.put_string(text::suffix_080, "kg");
        w.put_string(text::suffix_0c0, "lbs");
        w.put_string(text::suffix_feet_inches, "\"");
        w.put_string(text::suffix_840, "s");
        w.put_string(text::suffix_880, "x");
    }

    std::string number(u32 value, u32 unit) {
        // The nonzero fill exposes a missing terminator, since reading would run on into 0xEE
        // bytes. The function returns the terminator's address, so "-5" ends at destination_at +
        // 2.
        w.fill_bytes(destination_at, 0xEE, 32);
        const u32 end = w.call(func_800083B4, {destination_at, value, unit});
        const std::string written = w.string_at(destination_at);
        EXPECT_EQ(end, destination_at + written.size()) << written;
        return written;
    }

    TextWorld w;
};

TEST_F(NumericTexts, DecimalsUnitsAndSigns) {
    struct Case {
        u32 value;
        u32 unit;
        std::string text;
    };
    // Values are 22-bit signed, so 0x1FFFFF is the largest positive one. 131 inches are 10 feet
    // 11, of which only the 0 of the 10 appears. In 0x8070 just 0x040 is a unit bit, hence "cm".
    const Case cases[] = {
        {71, 0x800, "5'11\""},
        {0x3FFFFB, 0x000, "-5"},
        {0, 0x000, "0"},
        {1234567, 0x000, "1234567"},
        {0x1FFFFF, 0x000, "2097151"},
        {60, 0x800, "5'0\""},
        {131, 0x800, "0'11\""}, // only the feet's last digit is shown
        {5, 0x880, "v5x"},
        {0x3FFFFF, 0x880, "-v1x"},
        {5, 0x8C0, "5x"},
        {42, 0x040, "42cm"},
        {42, 0x080, "42kg"},
        {42, 0x0C0, "42lbs"},
        {7, 0x840, "7s"},
        {42, 0x8070, "42cm"}, // only the unit bits count
    };
    for (const Case& c : cases) {
        EXPECT_EQ(number(c.value, c.unit), c.text) << c.value << " unit " << c.unit;
    }
}

TEST_F(NumericTexts, DigitsComeFromTheDigitCharacters) {
    w.put_string(game::byte_strings::digit_characters, "abcdefghijklmnop");
    EXPECT_EQ(number(71, 0x800), "f'bb\"");
    EXPECT_EQ(number(309, 0), "daj");
}

class StringRecords : public ::testing::Test {
protected:
    StringRecords() {
        w.put_u32(text::string_table, records_at);
        w.fill_bytes(records_at, 0, record::table_size);
    }

    u32 claim(u32 first, u32 second) { return w.call(func_80006F48, {first, second}); }
    static u32 record_at(u32 i) { return records_at + record::size * i; }

    TextWorld w;
};

TEST_F(StringRecords, AKeyPairClaimsOneRecord) {
    const u32 r = claim(7, 9);
    EXPECT_EQ(r, record_at(0));
    EXPECT_EQ(w.u8_at(r), record::blank_mark);
    EXPECT_EQ(w.u32_at(r + record::first_key), 7u);
    EXPECT_EQ(w.u32_at(r + record::second_key), 9u);
    w.put_string(r, "composed");
    // A second claim with the same pair finds the record again and must not blank the text already
    // composed in it.
    EXPECT_EQ(claim(7, 9), r);
    EXPECT_EQ(w.string_at(r), "composed");
    EXPECT_EQ(claim(9, 7), record_at(1));
    // Zero marks a free record, so it cannot serve as either key.
    EXPECT_EQ(claim(0, 9), 0u);
    EXPECT_EQ(claim(7, 0), 0u);
}

TEST_F(StringRecords, FreeRecordsAreTakenFirstToLast) {
    for (u32 i = 0; i < record::count; i++) {
        ASSERT_EQ(claim(100 + i, 1), record_at(i));
    }
    EXPECT_EQ(claim(1, 1), 0u);
    EXPECT_EQ(claim(117, 1), record_at(17));
    // Clearing the first key is enough to free a record; its second key still holds 1 here.
    w.put_u32(record_at(5) + record::first_key, 0);
    EXPECT_EQ(claim(1, 1), record_at(5));
}

} // namespace
} // namespace text_strings_cases
