/*
 * Checks how the live list of 15 entries and its header travel to and from the three list areas in
 * block 5 of the save image. func_800F27D8 packs header j and the entries into area j and writes
 * the block to the device, func_800F2B30 unpacks an area over the live data, and func_800F2AEC
 * copies out a title alone. The tests save, fill live memory with a marker and load again, so that
 * a byte the load leaves alone shows up.
 */
#include "../save_world.hpp"

#include "game/functions.hpp"

#include <gtest/gtest.h>

namespace overlay_a_test {
namespace list_areas_cases {
namespace {

constexpr u32 headers = 0x8016EA78;
// One set of 15 entries serves all three areas, while each area has its own header, so a load
// replaces the entries whichever area they came from.
constexpr u32 entries = 0x800B1018;
// An offset in the save image, not an address: add w.image() to reach it in memory and 32 to find
// it on the device. Area 2 starts at 0x5880 + 2 * 524 = 0x5C98.
constexpr u32 areas = 0x5880;
constexpr u32 group0 = 0x80099CA0;

class ListAreas : public testing::Test {
protected:
    SaveWorld w;

    void SetUp() override {
        w.start(); // a blank device: formatted
        w.forget();
    }

    u32 header(u32 j) const { return headers + 52 * j; }
    u32 entry(u32 e) const { return entries + 56 * e; }
    u32 area(u32 j) const { return areas + 524 * j; }

    // Template 0 with the fields kind 0's list names cut from the record.
    static std::vector<u8> settings_after_round_trip(const std::vector<u8>& record) {
        // Only the low three bits of bytes 1 and 2 survive for kind 0, so 0x4F comes back as 7.
        // The other 17 bytes are the template's, whatever the record held.
        std::vector<u8> expected = save_rom::stock_settings(0);
        expected[1] = static_cast<u8>(record[1] & 7);
        expected[2] = static_cast<u8>(record[2] & 7);
        return expected;
    }
};

TEST_F(ListAreas, ADefaultedAreaLoadsAsAnEmptyList) {
    w.fill_bytes(header(1), 0x5A, 52);
    w.fill_bytes(entries, 0x5A, 56 * 15);
    w.call(func_800F2B30, {1});
    std::vector<u8> head(52, 0);
    head[27] = 0xFF;
    EXPECT_EQ(w.bytes_at(header(1), 52), head);
    for (u32 e = 0; e < 15; e++) {
        std::vector<u8> expected(56, 0);
        const std::vector<u8> settings = settings_after_round_trip(std::vector<u8>(19, 0));
        std::copy(settings.begin(), settings.end(), expected.begin() + 31);
        EXPECT_EQ(w.bytes_at(entry(e), 56), expected) << "entry " << e;
    }
}

TEST_F(ListAreas, AListRoundTripsWhatItSavesAndClearsTheRest) {
    const std::vector<u8> head = patterned(52, 0x13);
    w.put_bytes(header(2), head);
    w.put_u8(header(2) + 27, 0);
    for (u32 e = 0; e < 15; e++) {
        w.put_bytes(entry(e), patterned(56, static_cast<u8>(0x40 + e)));
        w.put_u8(entry(e), static_cast<u8>(e + 1)); // no group references
        w.put_u8(entry(e) + 30, static_cast<u8>(e & 7));
        w.put_u8(entry(e) + 31, 0); // kind 0
        for (u32 k = 0; k < 4; k++) {
            w.put_u16(entry(e) + 18 + 2 * k, static_cast<u16>(0x101 + 10 * k + e)); // index 10 k + e + 1
            // The values stay within 4 bits, the width of the saved field, so they must come back
            // unchanged.
            w.put_u8(entry(e) + 26 + k, static_cast<u8>((e + k) & 15));
        }
    }
    const std::vector<u8> live = w.bytes_at(entries, 56 * 15);
    w.call(func_800F27D8, {2});
    const std::vector<cartridge::SaveTransfer> writes = w.writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].offset, 32u + areas);
    // The whole block goes out although only area 2 changed. Three areas take 3 * 524 = 1572 of
    // its 1600 bytes, and the checksum lies behind them.
    EXPECT_EQ(writes[0].size, 0x640u);
    EXPECT_TRUE(w.block_sealed(5));
    EXPECT_EQ(w.image_bytes(area(2) + 503, 1)[0], 0);

    w.fill_bytes(header(2), 0xEE, 52);
    w.fill_bytes(entries, 0xEE, 56 * 15);
    w.call(func_800F2B30, {2});
    // Header bytes 20 to 23, 26 and 48 to 51 come back as 0.
    std::vector<u8> expected_head = head;
    for (u32 b : {20u, 21u, 22u, 23u, 26u, 48u, 49u, 50u, 51u}) {
        expected_head[b] = 0;
    }
    expected_head[27] = 0;
    EXPECT_EQ(w.bytes_at(header(2), 52), expected_head);
    for (u32 e = 0; e < 15; e++) {
        std::vector<u8> expected(live.begin() + 56 * e, live.begin() + 56 * (e + 1));
        expected[16] = 0;
        expected[17] = 0;
        expected[54] = 0;
        expected[55] = 0;
        expected[30] = static_cast<u8>(expected[30] & 7); // 3 bits
        const std::vector<u8> settings =
            settings_after_round_trip(std::vector<u8>(expected.begin() + 31, expected.begin() + 50));
        std::copy(settings.begin(), settings.end(), expected.begin() + 31);
        EXPECT_EQ(w.bytes_at(entry(e), 56), expected) << "entry " << e;
    }
}

TEST_F(ListAreas, AGroupReferenceKeepsOnlyItsRecordNumber) {
    w.put_bytes(entry(4), patterned(56, 0x70));
    // 0xFF in byte 0 marks a group reference and byte 1 is the record number. The patterned bytes
    // 2 to 15 are there to prove that the save drops them.
    w.put_bytes(entry(4), {0xFF, 5});
    w.put_u8(entry(4) + 31, 0);
    w.call(func_800F27D8, {0});
    // The saved form puts a 0 between the mark and the number, and that 0 tells a reference from
    // an ordinary entry that happens to start with 0xFF. Entry 4 lies 20 + 32 * 4 = 148 bytes into
    // its area.
    EXPECT_EQ(w.image_bytes(area(0) + 20 + 32 * 4, 16),
              (std::vector<u8>{0xFF, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    w.call(func_800F2B30, {0});
    EXPECT_EQ(w.bytes_at(entry(4), 16), (std::vector<u8>{0xFF, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // The group record's location names area 0, entry 4.
    w.call(func_800F1D08);
    EXPECT_EQ(w.u16_at(group0 + 128 * 5 + 126), 0x84);
}

TEST_F(ListAreas, AnAreaEntryWithMarkButNoZeroLoadsAsAnOrdinaryEntry) {
    const std::vector<u8> bytes = {0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // The bytes go straight into the image, so this tests the load's decision without the save's
    // packing. The second byte is 1, not 0, and so all 16 bytes must be copied as they are.
    w.put_bytes(w.image() + area(1) + 20 + 32 * 9, bytes);
    w.call(func_800F2B30, {1});
    EXPECT_EQ(w.bytes_at(entry(9), 16), bytes);
}

TEST_F(ListAreas, ParticipantsTravelAsTableIndices) {
    struct Case {
        u16 id;
        u16 loaded;
    };
    // A custom id packs as index 76, an id that no record carries as 0.
    for (const Case& c : {Case{0x0D01, 0x0D01}, Case{0x0105, 0x0105}, Case{0x0777, 0}, Case{0, 0}}) {
        w.put_u16(entry(0) + 20, c.id);
        w.call(func_800F27D8, {1});
        w.call(func_800F2B30, {1});
        EXPECT_EQ(w.u16_at(entry(0) + 20), c.loaded) << std::hex << c.id;
    }
    w.put_u16(entry(0) + 20, 0x0D01);
    w.call(func_800F27D8, {1});
    // Field order: kind (3 bits), index 0 (7), value 0 (4), then index 1 at bit 14.
    const std::vector<u8> fields = w.image_bytes(area(1) + 20 + 16, 4);
    // Index 1 fills bits 14 to 20, so three bytes are enough. 76 << 14 is 0x130000: the low two
    // bits of 76 are 0 and end byte 1, and the remaining 0x13 starts byte 2.
    const u32 bits = u32{fields[0]} | (u32{fields[1]} << 8) | (u32{fields[2]} << 16);
    EXPECT_EQ((bits >> 14) & 0x7F, 76u);
}

TEST_F(ListAreas, TheTitleIsReadWithoutLoading) {
    // The source has 24 patterned bytes but a title has 20, so the copy must stop by length and
    // leave the last four bytes of the target at 0xEE.
    w.put_bytes(w.image() + area(2), patterned(24, 0x31));
    w.fill_bytes(data_at, 0xEE, 24);
    const std::vector<u8> head = w.bytes_at(header(2), 52);
    w.call(func_800F2AEC, {2, data_at});
    std::vector<u8> expected = patterned(20, 0x31);
    expected.insert(expected.end(), 4, 0xEE);
    EXPECT_EQ(w.bytes_at(data_at, 24), expected);
    EXPECT_EQ(w.bytes_at(header(2), 52), head);
}

TEST_F(ListAreas, AnAreaNumberOutsideZeroToTwoDoesNothing) {
    const std::vector<u8> image = w.image_bytes(0, save_image_size);
    // Four headers are filled, not three, so that a write to the header that number 3 would reach
    // is seen as well.
    w.fill_bytes(header(0), 0x3C, 52 * 3 + 52);
    w.fill_bytes(entries, 0x3C, 56 * 15);
    w.fill_bytes(data_at, 0xEE, 20);
    // 0xFFFFFFFF is -1 as a signed number and would pass a check of the upper limit alone. Area 3
    // would start at 0x5EA4, still inside block 5, where a store would overwrite the checksum.
    for (u32 j : {3u, 7u, 0xFFFFFFFFu}) {
        w.call(func_800F27D8, {j});
        w.call(func_800F2B30, {j});
        w.call(func_800F2AEC, {j, data_at});
    }
    EXPECT_EQ(w.image_bytes(0, save_image_size), image);
    EXPECT_TRUE(w.writes().empty());
    EXPECT_EQ(w.bytes_at(header(0), 52 * 4), std::vector<u8>(52 * 4, 0x3C));
    EXPECT_EQ(w.bytes_at(entries, 56 * 15), std::vector<u8>(56 * 15, 0x3C));
    EXPECT_EQ(w.bytes_at(data_at, 20), std::vector<u8>(20, 0xEE));
}

} // namespace
} // namespace list_areas_cases
} // namespace overlay_a_test
