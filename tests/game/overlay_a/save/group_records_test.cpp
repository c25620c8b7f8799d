/*
 * Moves group records and member lists between live memory and the save image, mostly as round
 * trips: set live data, store, overwrite the live data, load, compare. func_800F1D38 and
 * func_800F1D08 store and load the group records, func_800F10D0 and func_800F1190 the member
 * lists. The saved forms are smaller, so some bytes keep their live value and others are worked
 * out during the load. A group record's location is one of these: it comes from the set-up word
 * and the list areas in the image, not from the record itself.
 */
#include "../save_world.hpp"

#include "game/functions.hpp"

#include <gtest/gtest.h>

namespace overlay_a_test {
namespace {

// Eight live records of 128 bytes form a group of 1024. Saved, a record takes 112 bytes, so the
// group takes 896.
constexpr u32 group0 = 0x80099CA0;
constexpr u32 member_lists = 0x8009EE50;
constexpr u32 saved_groups = 0x5200;
constexpr u32 saved_lists = 0x6260;
// The second list area, 0x5880 + 524.
constexpr u32 area1 = 0x5A8C;

class GroupRecords : public testing::Test {
protected:
    SaveWorld w;

    void SetUp() override {
        w.start(); // a blank device: formatted
        w.forget();
    }

    u32 record(u32 k) const { return group0 + 128 * k; }
    u32 saved(u32 k) const { return w.image() + saved_groups + 112 * k; }

    // Entry e of list area j names group record k.
    void refer(u32 j, u32 e, u32 k) {
        const u32 area = w.image() + 0x5880 + 524 * j;
        // A formatted image marks its areas empty with 0xFF in this byte, and an empty area is
        // skipped. Without clearing it the entry would never be looked at.
        w.put_u8(area + 502, 0);
        // Entries are 32 bytes long from byte 20 on, so 15 of them, 0 to 14, fit before the mark
        // at byte 502.
        w.put_bytes(area + 20 + 32 * e, {0xFF, 0, static_cast<u8>(k)});
    }
    u16 location(u32 k) const { return w.u16_at(record(k) + 126); }
};

TEST_F(GroupRecords, TheFlagTravelsInBitFifteen) {
    struct Case {
        u8 flag;
        u16 saved;
        u8 loaded_flag;
    };
    for (const Case& c : {Case{0, 0x0123, 0}, Case{7, 0x8123, 1}}) {
        // Bit 15 starts out set, so the case with flag 0 shows that the store takes the bit from
        // the flag byte and not from this value.
        w.put_u16(record(2) + 122, 0x8123);
        w.put_u8(record(2) + 124, c.flag);
        w.put_u8(record(2) + 125, 0x5D);
        EXPECT_EQ(w.call(func_800F1D38), 0u);
        EXPECT_EQ(w.u16_at(saved(2) + 108), c.saved) << int{c.flag};
        EXPECT_EQ(w.u8_at(saved(2) + 110), 0x5D);
        // Spoils both fields, so the values checked below can only come from the load, which
        // splits bit 15 off into the flag and turns 7 into 1.
        w.put_u16(record(2) + 122, 0xFFFF);
        w.put_u8(record(2) + 124, 0xEE);
        EXPECT_EQ(w.call(func_800F1D08), 0u);
        EXPECT_EQ(w.u16_at(record(2) + 122), 0x0123);
        EXPECT_EQ(w.u8_at(record(2) + 124), c.loaded_flag);
        EXPECT_EQ(w.u8_at(record(2) + 125), 0x5D);
    }
}

TEST_F(GroupRecords, AStoreWritesBlockTwoAndALoadBringsTheRecordsBack) {
    const std::vector<u8> live = patterned(1024, 0x21);
    w.put_bytes(group0, live);
    for (u32 k = 0; k < 8; k++) {
        for (u32 i = 0; i < 6; i++) {
            // The two bytes share one saved byte, so wider values could not return whole and the
            // comparison below would fail.
            w.put_u8(record(k) + 18 * i + 4, static_cast<u8>((k + i) & 15)); // within 4 bits
            w.put_u8(record(k) + 18 * i + 5, static_cast<u8>(i & 3));        // within 2 bits
        }
        // Bit 15 stays clear here because it is saved from the flag byte; a value that used it
        // would not come back.
        w.put_u16(record(k) + 122, static_cast<u16>(0x1000 + k));
    }
    std::vector<std::vector<u8>> stored;
    for (u32 k = 0; k < 8; k++) {
        stored.push_back(w.bytes_at(record(k), 128));
    }
    w.call(func_800F1D38);
    const std::vector<cartridge::SaveTransfer> writes = w.writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].offset, 32u + saved_groups);
    // 896 bytes and a 4-byte checksum make 900, rounded up to a multiple of 32: 928, or 0x3A0.
    EXPECT_EQ(writes[0].size, 0x3A0u);
    EXPECT_TRUE(w.block_sealed(2));

    // Saved member 1 of record 0: ten kept bytes, u16 at 2, nibbles, byte 6, u16 at 0.
    const u32 m = record(0) + 18;
    std::vector<u8> member = w.bytes_at(m + 7, 10);
    const std::vector<u8> second = w.bytes_at(m + 2, 2);
    member.insert(member.end(), second.begin(), second.end());
    member.push_back(static_cast<u8>((w.u8_at(m + 4) << 4) + w.u8_at(m + 5)));
    member.push_back(w.u8_at(m + 6));
    const std::vector<u8> first = w.bytes_at(m, 2);
    member.insert(member.end(), first.begin(), first.end());
    EXPECT_EQ(w.image_bytes(saved_groups + 12 + 16, 16), member);
    EXPECT_EQ(w.image_bytes(saved_groups, 12), w.bytes_at(record(0) + 108, 12));

    // Everything saved comes back; bytes 120, 121 and each member's byte 17 keep what they held.
    w.fill_bytes(group0, 0xA5, 1024);
    w.call(func_800F1D08);
    for (u32 k = 0; k < 8; k++) {
        std::vector<u8> expected = stored[k];
        expected[120] = 0xA5;
        expected[121] = 0xA5;
        for (u32 i = 0; i < 6; i++) {
            expected[18 * i + 17] = 0xA5;
        }
        expected[124] = expected[124] != 0 ? 1 : 0;
        expected[126] = 0; // location: not in use
        expected[127] = 0;
        EXPECT_EQ(w.bytes_at(record(k), 128), expected) << "record " << k;
    }
}

TEST_F(GroupRecords, MemberBytesFourAndFiveKeepFourAndTwoBits) {
    struct Case {
        u8 high, low, loaded_high, loaded_low;
    };
    // 9 and 5 are the telling pair: the low part keeps two bits, so 5 loads as 5 & 3 = 1 while the
    // 9 beside it is unharmed.
    for (const Case& c : {Case{9, 2, 9, 2}, Case{9, 5, 9, 1}, Case{15, 3, 15, 3}}) {
        w.put_u8(record(1) + 18 * 3 + 4, c.high);
        w.put_u8(record(1) + 18 * 3 + 5, c.low);
        w.call(func_800F1D38);
        w.call(func_800F1D08);
        EXPECT_EQ(w.u8_at(record(1) + 18 * 3 + 4), c.loaded_high) << int{c.high} << "/" << int{c.low};
        EXPECT_EQ(w.u8_at(record(1) + 18 * 3 + 5), c.loaded_low) << int{c.high} << "/" << int{c.low};
    }
}

TEST_F(GroupRecords, TheLocationNamesTheSetUpOrTheFirstListEntryThatRefersToTheRecord) {
    refer(1, 5, 3);
    w.call(func_800F1D08);
    // A list reference reads as 0x80 + 16 * area + entry, so area 1 and entry 5 give 0x95. 0 means
    // no reference.
    EXPECT_EQ(location(3), 0x95);
    EXPECT_EQ(location(2), 0);

    // The stored set-up holding record 3 comes first.
    w.put_u32(w.image() + 0x6254, 0x80000000u | (3u << 5));
    w.call(func_800F1D08);
    EXPECT_EQ(location(3), 1);
    // A zero setup word holds no record, though its bits 5 to 8 are 0.
    w.put_u32(w.image() + 0x6254, 0);
    w.call(func_800F1D08);
    EXPECT_EQ(location(0), 0);

    // An earlier area wins; an empty area is skipped whatever its entries say.
    refer(0, 14, 3);
    w.call(func_800F1D08);
    EXPECT_EQ(location(3), 0x8E);
    w.put_u8(w.image() + 0x5880 + 502, 0xFF);
    w.put_u8(w.image() + area1 + 502, 0xFF);
    w.call(func_800F1D08);
    EXPECT_EQ(location(3), 0);

    // A reference whose second byte is not 0 is no reference.
    w.put_u8(w.image() + area1 + 502, 0);
    w.put_u8(w.image() + area1 + 20 + 32 * 5 + 1, 1);
    w.call(func_800F1D08);
    EXPECT_EQ(location(3), 0);
}

TEST_F(GroupRecords, APakGroupIsUnpackedFromItsOwnSourceWithTheSameLocations) {
    // The reference is put in the save image, not in the source, yet record 6 of the other group
    // must get its location from it: 0x80 + 16 * 2 + 0 = 0xA0.
    refer(2, 0, 6);
    const u32 source = data_at;
    const u32 pak_group = group0 + 1024 * 2;
    w.put_bytes(source, patterned(896, 0x44));
    const std::vector<u8> group0_before = w.bytes_at(group0, 1024);
    w.call(func_800F1B0C, {pak_group, source});
    EXPECT_EQ(w.bytes_at(pak_group + 128 * 6 + 108, 12), w.bytes_at(source + 112 * 6, 12));
    EXPECT_EQ(w.u16_at(pak_group + 128 * 6 + 126), 0xA0);
    EXPECT_EQ(w.bytes_at(group0, 1024), group0_before);
}

TEST_F(GroupRecords, MemberListsSaveIndicesAndCountTheirMembersOnLoad) {
    const u32 list4 = member_lists + 56 * 4;
    // A list has eight members of 4 bytes, id then index, a count at 32, twenty kept bytes at 34
    // and two unsaved ones at 54.
    w.fill_bytes(list4, 0, 56);
    w.put_u16(list4 + 4 * 1 + 2, 0x0107); // member 1: index 7
    w.put_u16(list4 + 4 * 6 + 2, 0x0021); // member 6: index 0x21, saved as its low byte
    w.put_u16(list4 + 4 * 3, 0x0555);     // an id without an index is not saved
    w.put_bytes(list4 + 34, patterned(20, 0x61));
    w.put_bytes(list4 + 54, {0xC1, 0xC2});
    EXPECT_EQ(w.call(func_800F10D0), 0u);
    const std::vector<cartridge::SaveTransfer> writes = w.writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].offset, 32u + saved_lists);
    EXPECT_TRUE(w.block_sealed(10));
    std::vector<u8> expected = patterned(20, 0x61);
    // One byte per member after the twenty kept ones. Member 3 has an id but index 0, so it is
    // saved as 0 and comes back empty.
    for (u8 b : {0, 7, 0, 0, 0, 0, 0x21, 0}) {
        expected.push_back(b);
    }
    EXPECT_EQ(w.image_bytes(saved_lists + 28 * 4, 28), expected);

    // Fills the whole list, so the zeros expected for unused members and the high byte of the
    // count must be written by the load.
    w.fill_bytes(list4, 0x77, 56);
    EXPECT_EQ(w.call(func_800F1190), 0u);
    std::vector<u8> loaded(56, 0);
    loaded[4 * 1 + 0] = 0x01; // id 0x107 of index 7
    loaded[4 * 1 + 1] = 0x07;
    loaded[4 * 1 + 3] = 0x07;
    loaded[4 * 6 + 0] = 0x01; // id 0x121 of index 0x21
    loaded[4 * 6 + 1] = 0x21;
    loaded[4 * 6 + 3] = 0x21;
    // The count is not saved. The load finds it from the indices that are not 0, here those of
    // members 1 and 6.
    loaded[33] = 2;
    const std::vector<u8> kept = patterned(20, 0x61);
    std::copy(kept.begin(), kept.end(), loaded.begin() + 34);
    loaded[54] = 0x77; // not saved
    loaded[55] = 0x77;
    EXPECT_EQ(w.bytes_at(list4, 56), loaded);
}

TEST_F(GroupRecords, AMemberIndexNamingNoCharacterLoadsAsIdZeroButCounts) {
    // Byte 20 of a saved list is the index of member 0. Counting goes by this index, so the member
    // counts although its id loads as 0.
    w.put_u8(w.image() + saved_lists + 20, 0xC0); // index 192 names no character
    w.call(func_800F1190);
    EXPECT_EQ(w.u16_at(member_lists), 0u);
    EXPECT_EQ(w.u16_at(member_lists + 2), 0xC0u);
    EXPECT_EQ(w.u16_at(member_lists + 32), 1u);
}

} // namespace
} // namespace overlay_a_test
