/*
 * Checks the three series slots in block 4 of the save image. func_800F2E58 packs the live series
 * state and the first ten list entries into a slot, and func_800F33B0 unpacks them and rebuilds
 * what was not stored: percentages, summed tallies and a list header. func_800F3254 does the tally
 * arithmetic, for one tally or, given a negative number, for the two sums. Participants of an
 * entry are saved as positions in list A or list B, so a load needs the lists to turn them back
 * into ids.
 */
#include "../save_world.hpp"

#include "game/functions.hpp"

#include <gtest/gtest.h>

namespace overlay_a_test {
namespace series_records_cases {
namespace {

using u64 = std::uint64_t;

// The state is 162 bytes, and the three arrays inside it touch: list A's 49 bytes end where list B
// starts, and list B's 42 end where the tallies start. An index past one array therefore reads the
// next one.
constexpr u32 state = 0x800961D8;
constexpr u32 tallies = 0x8009624B;
constexpr u32 list_a = 0x800961F0;
constexpr u32 list_b = 0x80096221;
constexpr u32 entries = 0x800B1018;
constexpr u32 headers = 0x8016EA78;
// An image offset. The slots are 220 bytes apart, so slot 1 starts at 0x55E0 + 220.
constexpr u32 records = 0x55E0;
constexpr u32 shown_header = 0x8009FDB4;

class SeriesRecords : public testing::Test {
protected:
    SaveWorld w;

    void SetUp() override {
        w.start(); // a blank device: formatted
        w.forget();
    }

    u32 tally(u32 i) const { return tallies + 4 * i; }
    u32 entry(u32 m) const { return entries + 56 * m; }
    void put_tally(u32 i, u8 a, u8 b, u8 c) { w.put_bytes(tally(i), {a, b, c}); }
};

TEST_F(SeriesRecords, APercentageIsTheFirstCountsShareOfTheSum) {
    struct Case {
        u8 a, b, c, percentage;
    };
    // The percentage is rounded down: 200 of 300 gives 66. The sum must be wider than a byte,
    // since 300 would wrap to 44, and a sum of 0 must give 0 without a division.
    for (const Case& c : {Case{3, 1, 0, 75}, Case{1, 1, 1, 33}, Case{0, 0, 0, 0}, Case{0, 5, 0, 0},
                          Case{200, 100, 0, 66}, Case{255, 0, 0, 100}}) {
        put_tally(2, c.a, c.b, c.c);
        w.put_u8(tally(2) + 3, 0xEE);
        w.call(func_800F3254, {2});
        EXPECT_EQ(w.u8_at(tally(2) + 3), c.percentage) << int{c.a} << " " << int{c.b} << " " << int{c.c};
    }
}

TEST_F(SeriesRecords, ANegativeNumberSumsTalliesFourAndFive) {
    put_tally(0, 2, 1, 1);
    put_tally(1, 3, 0, 1);
    put_tally(2, 200, 7, 0);
    put_tally(3, 100, 1, 1);
    const std::vector<u8> first_four = w.bytes_at(tallies, 16);
    w.call(func_800F3254, {0xFFFFFFFFu});
    // Tally 5 is tallies 0 and 1 added up: 5, 1 and 2, and 500 / 8 is cut to 62. In tally 4 the
    // wrapped 44 gives 4400 / 53 = 83.
    EXPECT_EQ(w.bytes_at(tally(5), 4), (std::vector<u8>{5, 1, 2, 62}));
    // Counts wrap at 8 bits: 300 is 44, and the percentage uses the wrapped count.
    EXPECT_EQ(w.bytes_at(tally(4), 4), (std::vector<u8>{44, 8, 1, 83}));
    EXPECT_EQ(w.bytes_at(tallies, 16), first_four);
}

TEST_F(SeriesRecords, AStoredSlotLoadsBackWithItsDerivedValues) {
    w.put_bytes(state, patterned(162, 0x52));
    for (u32 k = 0; k < 4; k++) {
        w.put_u16(state + 2 * k, static_cast<u16>(0x101 + 3 * k)); // indices 1, 4, 7, 10
    }
    const std::vector<u8> small = {1, 2, 0x55, 0x66, 3, 0};
    w.put_bytes(0x800961E0, small);
    // Position p of list A holds p + 1 and position p of list B holds 60 - p. The same index thus
    // lies at different places in the two lists, and a lookup in the wrong one gives a wrong id.
    for (u32 p = 0; p < 49; p++) {
        w.put_u8(list_a + p, static_cast<u8>(p + 1));
    }
    for (u32 p = 0; p < 42; p++) {
        w.put_u8(list_b + p, static_cast<u8>(60 - p));
    }
    put_tally(0, 3, 1, 0);
    put_tally(1, 1, 1, 1);
    put_tally(2, 2, 1, 1);
    put_tally(3, 3, 0, 1);
    for (u32 m = 0; m < 15; m++) {
        w.put_bytes(entry(m), patterned(56, static_cast<u8>(0x80 + m)));
        // With the ids cleared, entries 2 to 14 name nobody. Entries 0 and 1 get their ids below.
        for (u32 k = 0; k < 4; k++) {
            w.put_u16(entry(m) + 18 + 2 * k, 0);
        }
    }
    // Entry 0 uses list A, entry 1 list B (byte 30's low 3 bits are 1).
    w.put_u8(entry(0) + 30, 0x08);
    w.put_u8(entry(1) + 30, 0x09);
    const u16 entry0_ids[4] = {0x0101, 0x0131, 0x0777, 0};      // positions 0, 48, none, none
    const u16 entry1_ids[4] = {0x013C, 0x0113, 0x0101, 0x0D01}; // positions 0, 41, not in B, not in B
    for (u32 k = 0; k < 4; k++) {
        w.put_u16(entry(0) + 18 + 2 * k, entry0_ids[k]);
        w.put_u16(entry(1) + 18 + 2 * k, entry1_ids[k]);
    }
    const std::vector<u8> before = w.bytes_at(state, 162);
    // Only ten entries are kept for comparison because a slot has room for no more: 10 * 8 packed
    // bytes from offset 39 end at 119, where list A begins.
    const std::vector<u8> entries_before = w.bytes_at(entries, 56 * 10);
    w.call(func_800F2E58, {1});
    const std::vector<cartridge::SaveTransfer> writes = w.writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].offset, 32u + records);
    EXPECT_TRUE(w.block_sealed(4));
    const u32 r = records + 220;
    EXPECT_EQ(w.image_bytes(r, 5), (std::vector<u8>{1, 4, 7, 10, 0x39})); // 1 | 2 << 2 | 3 << 4 | 0 << 6
    EXPECT_EQ(w.image_bytes(r + 216, 4), (std::vector<u8>(4, 0)));
    // Entry 0's fields from bit 0: byte 53, flag 0, positions 0, 48, 63, 63, bytes 50 to 52.
    const std::vector<u8> packed = w.image_bytes(r + 39, 8);
    u64 bits = 0;
    for (u32 i = 0; i < 8; i++) {
        bits |= u64{packed[i]} << (8 * i);
    }
    const std::vector<u8> e0 = w.bytes_at(entry(0), 56);
    // The fields are 8, 1, four times 6, and three times 8 bits wide, 57 in all, and the top 7
    // bits stay 0. Position 63 stands for a participant who is not in the entry's list.
    const u64 expected_bits = u64{e0[53]} | (u64{0} << 8) | (u64{0} << 9) | (u64{48} << 15) | (u64{63} << 21) |
                              (u64{63} << 27) | (u64{e0[50]} << 33) | (u64{e0[51]} << 41) | (u64{e0[52]} << 49);
    EXPECT_EQ(bits, expected_bits);

    w.fill_bytes(state, 0xEE, 162);
    w.fill_bytes(entries, 0xEE, 56 * 15);
    w.fill_bytes(headers + 52, 0xEE, 52);
    w.call(func_800F33B0, {1});

    std::vector<u8> expected = before;
    expected[0x800961EF - state] = 0; // not saved
    expected[0x80096279 - state] = 0;
    for (u32 p = 0; p < 5; p++) { // nibble pairs cut to 4 bits
        expected[0x80096263 - state + 2 * p] &= 15;
        expected[0x80096264 - state + 2 * p] &= 15;
    }
    // Percentages afresh; tally 4 = tallies 2 + 3, tally 5 = tallies 0 + 1.
    const u8 derived[6][4] = {{3, 1, 0, 75}, {1, 1, 1, 33}, {2, 1, 1, 50}, {3, 0, 1, 75}, {5, 1, 2, 62}, {4, 2, 1, 57}};
    for (u32 i = 0; i < 6; i++) {
        std::copy(derived[i], derived[i] + 4, expected.begin() + (tallies - state) + 4 * i);
    }
    EXPECT_EQ(w.bytes_at(state, 162), expected);

    // Entries: only the saved fields come back.
    for (u32 m = 0; m < 15; m++) {
        // Entries 10 to 14 come back as zeros, and so do the names and byte 30 of the first ten.
        // The choice between the lists is used to find the ids but is not put back into the entry.
        std::vector<u8> e(56, 0);
        if (m < 10) {
            const std::vector<u8> was(entries_before.begin() + 56 * m, entries_before.begin() + 56 * (m + 1));
            for (u32 b = 50; b < 54; b++) {
                e[b] = was[b];
            }
        }
        if (m == 0) {
            e[18] = 0x01; // position 0 of list A: index 1
            e[19] = 0x01;
            e[20] = 0x01; // position 48: index 49
            e[21] = 0x31;
        }
        if (m == 1) {
            e[18] = 0x01; // position 0 of list B: index 60
            e[19] = 0x3C;
            e[20] = 0x01; // position 41: index 19
            e[21] = 0x13;
        }
        EXPECT_EQ(w.bytes_at(entry(m), 56), e) << "entry " << m;
    }
    // Header 1 rebuilt from the state.
    std::vector<u8> head(52, 0);
    // Bytes 0 and 1 are the indices of the first two ids in the state, bytes 2 and 3 the first two
    // small values, and byte 25 the third.
    head[0] = 1;
    head[1] = 4;
    head[2] = 1;
    head[3] = 2;
    head[25] = 0x55;
    EXPECT_EQ(w.bytes_at(headers + 52, 52), head);
}

TEST_F(SeriesRecords, APositionPastItsListLoadsAsIdZero) {
    const u32 r = w.image() + records;
    w.put_u8(r + 119 + 10, 0x15); // list A position 10 holds index 0x15
    w.put_u8(r + 168, 0x22);      // list B's first index, the byte behind list A
    w.put_u8(r + 13 + 2, 0x07);   // tally 0's third count, 44 bytes behind list B's start
    // Entry 0 on list A: positions 49 (past its 49 indices) and 10; entry 1 on list B: position 44 (past its 42).
    const u64 fields_a = (u64{49} << 9) | (u64{10} << 15) | (u64{63} << 21) | (u64{63} << 27);
    const u64 fields_b = (u64{1} << 8) | (u64{44} << 9) | (u64{63} << 15) | (u64{63} << 21) | (u64{63} << 27);
    for (u32 i = 0; i < 8; i++) {
        w.put_u8(r + 39 + i, static_cast<u8>(fields_a >> (8 * i)));
        w.put_u8(r + 39 + 8 + i, static_cast<u8>(fields_b >> (8 * i)));
    }
    w.call(func_800F33B0, {0});
    EXPECT_EQ(w.u16_at(entry(0) + 18), 0u);
    EXPECT_EQ(w.u16_at(entry(0) + 20), 0x0115u);
    EXPECT_EQ(w.u16_at(entry(1) + 18), 0u);
}

TEST_F(SeriesRecords, LoadingWithoutASlotRebuildsOnlyTheNamedHeader) {
    w.put_bytes(state, patterned(162, 0x61));
    w.put_u16(state, 0x0103);
    w.put_u16(state + 2, 0x0D02);
    w.put_bytes(0x800961E0, {2, 3, 0x99});
    w.fill_bytes(headers, 0xEE, 52 * 3);
    // Argument 3 names no slot, so the state stays as it is, and this byte says which header to
    // rebuild from it.
    w.put_u8(shown_header, 2);
    const std::vector<u8> st = w.bytes_at(state, 162);
    const std::vector<u8> image = w.image_bytes(0, save_image_size);
    w.call(func_800F33B0, {3});
    EXPECT_EQ(w.bytes_at(state, 162), st);
    EXPECT_EQ(w.image_bytes(0, save_image_size), image);
    EXPECT_EQ(w.bytes_at(headers, 104), std::vector<u8>(104, 0xEE));
    std::vector<u8> head(52, 0);
    head[0] = 3;
    // 0x0D02 follows 0x0D01, which has index 76, so it becomes 77.
    head[1] = 77;
    head[2] = 2;
    head[3] = 3;
    head[25] = 0x99;
    EXPECT_EQ(w.bytes_at(headers + 104, 52), head);
}

TEST_F(SeriesRecords, ASlotOrHeaderNumberOutsideZeroToTwoDoesNothing) {
    w.put_bytes(state, patterned(162, 0x61));
    w.fill_bytes(headers, 0xEE, 52 * 4);
    const std::vector<u8> st = w.bytes_at(state, 162);
    const std::vector<u8> image = w.image_bytes(0, save_image_size);
    // 3 is the first number too high. 0x80 and 0xFF are negative as signed bytes, so they test the
    // lower limit as well.
    for (u8 t : {3, 0x80, 0xFF}) {
        w.put_u8(shown_header, t);
        w.call(func_800F33B0, {5});
    }
    // Slot 3 would start at 0x55E0 + 660 = 0x5874 and run on into the list areas at 0x5880, so a
    // store there would show up in the image comparison.
    for (u32 n : {3u, 0xFFFFFFFFu}) {
        w.call(func_800F2E58, {n});
    }
    EXPECT_EQ(w.bytes_at(state, 162), st);
    EXPECT_EQ(w.image_bytes(0, save_image_size), image);
    EXPECT_TRUE(w.writes().empty());
    EXPECT_EQ(w.bytes_at(headers, 52 * 4), std::vector<u8>(52 * 4, 0xEE));
}

} // namespace
} // namespace series_records_cases
} // namespace overlay_a_test
