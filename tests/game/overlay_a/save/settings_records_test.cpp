/*
 * Checks the packing of 19-byte settings records into three bytes, the packing of entry option
 * records, and the small loaders and savers of blocks 1, 8, 9 and 12. Tests put input at scratch
 * addresses, in the live record or straight into the save image, call a guest routine, then
 * compare guest memory, image and device. Savers must change the image and write their block out;
 * loaders fill live records without a device write. The expected bytes rest on the templates and
 * field widths that the fixture puts into guest memory.
 */
#include "../save_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_a/save/save_image.hpp"

#include <gtest/gtest.h>

namespace overlay_a_test {
namespace {

namespace map = game::save_image;

// Scratch places for the unpacked and packed forms, 0x100 apart so that a 19-byte record cannot
// run into the packed bytes.
constexpr u32 record_at = data_at + 0x2000;
constexpr u32 packed_at = data_at + 0x2100;
constexpr u32 live_block12 = 0x80088418;

// The fixture's field lists and stock records (save_world.cpp).
std::vector<u8> stock(u32 index) {
    return save_rom::stock_settings(index);
}

class SettingsRecords : public testing::Test {
protected:
    SaveWorld w;

    // Starting up can itself write to the device, so forget() empties the list of writes and a
    // test counts just its own.
    void SetUp() override {
        w.start();
        w.forget();
    }

    std::vector<u8> live() const { return w.bytes_at(map::live_settings, 19); }
};

TEST_F(SettingsRecords, AKindOneRecordRoundTripsToItsTemplateWithTheListedBytes) {
    std::vector<u8> record(19);
    // High bits are set in each byte to show the masking: 0xF7 cut to five bits is 0x17, 0xFA cut
    // to three is 2.
    for (u32 i = 0; i < 19; i++) {
        record[i] = static_cast<u8>(0xF0 + i);
    }
    w.put_bytes(record_at, record);
    w.put_bytes(packed_at, {0xAA, 0xAA, 0xAA, 0x5E});
    w.call(func_800F1790, {packed_at, record_at, 1});
    // Kind 1, then 3 & 15, 0xF7 & 31, 0xFA & 7, 0xFC & 63 from bit 2 on; the byte behind is untouched.
    EXPECT_EQ(w.bytes_at(packed_at, 4), (std::vector<u8>{0xCD, 0x15, 0x0F, 0x5E}));

    EXPECT_EQ(w.call(func_800F1848, {packed_at, record_at}), 1u);
    // Packing loses the bytes outside the field list; they come back from template 1, not as the
    // 0xF0 pattern that was packed.
    std::vector<u8> expected = stock(1);
    expected[3] = 0x03;
    expected[7] = 0x17;
    expected[10] = 0x02;
    expected[12] = 0x3C;
    EXPECT_EQ(w.bytes_at(record_at, 19), expected);
}

TEST_F(SettingsRecords, TheEntryOptionPackerPlacesSixFieldsFromBitZero) {
    w.put_bytes(map::entry_option_widths, {5, 6, 5, 6, 4, 6});
    w.put_bytes(record_at, {1, 2, 3, 4, 5, 6});
    w.put_bytes(packed_at, {0xAA, 0xAA, 0xAA, 0xAA, 0x5E});
    w.call(func_800F0AB0, {packed_at, record_at});
    // 3 at bit 0, 4 at 5, 5 at 11, 6 at 16, 1 at 22, 2 at 26: 0x08462883, least significant byte first.
    EXPECT_EQ(w.bytes_at(packed_at, 5), (std::vector<u8>{0x83, 0x28, 0x46, 0x08, 0x5E}));

    // Values are cut to their widths; the unpacker reads the same fields back.
    w.put_bytes(map::entry_option_widths, {5, 5, 5, 4, 3, 2});
    w.put_bytes(record_at, {0x0F, 0x07, 0xFF, 30, 0x3F, 0x1F});
    w.call(func_800F0AB0, {packed_at, record_at});
    w.fill_bytes(record_at + 8, 0xEE, 8);
    w.call(func_800F0BB0, {packed_at, record_at + 8});
    EXPECT_EQ(w.bytes_at(record_at + 8, 8), (std::vector<u8>{0x07, 0x03, 0xFF, 30, 0x1F, 0x0F, 0xEE, 0xEE}));
}

TEST_F(SettingsRecords, ThreeZeroBytesGiveKindZero) {
    w.put_bytes(packed_at, {0, 0, 0});
    // Three zero bytes are a valid record, kind 0 with both of its fields 0, and not a sign for
    // "nothing stored".
    w.fill_bytes(record_at, 0x99, 19);
    EXPECT_EQ(w.call(func_800F1848, {packed_at, record_at}), 0u);
    std::vector<u8> expected = stock(0);
    expected[1] = 0;
    expected[2] = 0;
    EXPECT_EQ(w.bytes_at(record_at, 19), expected);
}

TEST_F(SettingsRecords, AUserSlotKeepsItsNumberAsKindAndSavesTheOptions) {
    std::vector<u8> record(19, 0x00);
    record[5] = 0x81;
    record[6] = 0x7E;
    w.put_bytes(map::live_settings, record);
    // The live record's byte 0 is 0, yet the slot number 2 is packed as the kind: 2 + (0x81 << 2)
    // + (0x7E << 10) = 0x1FA06, low byte first.
    w.call(func_800F1A0C, {2});
    const u32 slot = map::user_settings + 3 * 2;
    EXPECT_EQ(w.image_bytes(slot, 3), (std::vector<u8>{0x06, 0xFA, 0x01})); // kind 2, 0x81, 0x7E from bit 2
    const std::vector<cartridge::SaveTransfer> writes = w.writes();
    ASSERT_EQ(writes.size(), 1u);
    // A slot takes three bytes, but the whole 0x80-byte block goes out with its checksum. Device
    // offsets lie 32 above image offsets, behind the header.
    EXPECT_EQ(writes[0].offset, 32u + 0x5180);
    EXPECT_EQ(writes[0].size, 0x80u);
    EXPECT_EQ(w.device(32 + slot, 3), w.image_bytes(slot, 3));

    w.fill_bytes(map::live_settings, 0, 19);
    w.call(func_800F1924_s4, {2});
    std::vector<u8> expected = stock(2);
    expected[5] = 0x81;
    expected[6] = 0x7E;
    EXPECT_EQ(live(), expected) << "byte 0 comes from template 2";
}

TEST_F(SettingsRecords, AUserSlotOutsideZeroToThreeChangesNothing) {
    w.put_bytes(map::live_settings, stock(3));
    const std::vector<u8> image = w.image_bytes(0, save_image_size);
    // 4 is the first slot past the end, 0xFFFFFFFF would pass a signed upper bound, and 0x100
    // would pass a test of the low byte alone.
    for (u32 slot : {4u, 0xFFFFFFFFu, 0x100u}) {
        w.call(func_800F1A0C, {slot});
        w.call(func_800F1924_s4, {slot});
    }
    EXPECT_EQ(w.image_bytes(0, save_image_size), image);
    EXPECT_EQ(live(), stock(3));
    EXPECT_TRUE(w.writes().empty());
}

TEST_F(SettingsRecords, BlockNinesCopyUnpacksIntoTheLiveRecord) {
    w.put_bytes(w.image() + map::setup_settings, {0xCF, 0x01, 0x00}); // kind 3, byte 18 = 0x73, byte 1 = 0
    w.call(func_800F2064);
    std::vector<u8> expected = stock(3);
    expected[18] = 0x73;
    expected[1] = 0x00;
    EXPECT_EQ(live(), expected);
    EXPECT_TRUE(w.writes().empty());
}

TEST_F(SettingsRecords, AnEntryOptionChoiceOfThirtyOneIsNone) {
    // Widths 5, 5, 5, 4, 3, 2 for bytes 2, 3, 4, 5, 0, 1: 31, 31, 31, 9, 5, 2.
    w.put_bytes(packed_at, {0xFF, 0xFF, 0xAC, 0x00});
    w.fill_bytes(record_at, 0x11, 8);
    w.call(func_800F0BB0, {packed_at, record_at});
    // The 9 straddles two bytes: bit 15 comes from 0xFF and bits 16 to 18 from 0xAC. Only bytes 2
    // and 3 turn 31 into 0xFF; byte 4 keeps it.
    EXPECT_EQ(w.bytes_at(record_at, 8), (std::vector<u8>{5, 2, 0xFF, 0xFF, 31, 9, 0x11, 0x11}));

    w.put_bytes(packed_at, {0x5E, 0x00, 0x00, 0x00}); // 30 and 2: stay as they are
    w.call(func_800F0BB0, {packed_at, record_at});
    EXPECT_EQ(w.bytes_at(record_at, 6), (std::vector<u8>{0, 0, 30, 2, 0, 0}));
}

TEST_F(SettingsRecords, BlockEightClearsAndBlockTwelveRoundTrips) {
    w.fill_bytes(w.image() + map::cleared_bytes, 0x6D, 8);
    // The byte in front lies outside block 8, so the clear must start exactly at the block's first
    // byte.
    const u8 before = w.u8_at(w.image() + map::cleared_bytes - 1);
    w.call(func_800F1F6C);
    EXPECT_EQ(w.image_bytes(map::cleared_bytes, 8), std::vector<u8>(8, 0));
    EXPECT_EQ(w.u8_at(w.image() + map::cleared_bytes - 1), before);
    EXPECT_TRUE(w.block_sealed(8));
    ASSERT_EQ(w.writes().size(), 1u);
    EXPECT_EQ(w.writes()[0].offset, 32u + 0x61C0);
    EXPECT_EQ(w.writes()[0].size, 0x20u);
    EXPECT_EQ(w.device(32 + 0x61C0, 8), std::vector<u8>(8, 0));

    const std::vector<u8> loose = patterned(64, 0x12);
    w.put_bytes(w.image() + map::loose_bytes, loose);
    // Drops block 8's write, so that the load can be seen to write nothing and the save to write
    // once.
    w.forget();
    w.call(func_800F1EBC);
    EXPECT_EQ(w.bytes_at(live_block12, 64), loose);
    EXPECT_TRUE(w.writes().empty());
    w.call(func_800F1EF0);
    EXPECT_EQ(w.image_bytes(map::loose_bytes, 64), loose);
    ASSERT_EQ(w.writes().size(), 1u);
    EXPECT_EQ(w.writes()[0].offset, 32u + 0x6680);
    EXPECT_EQ(w.device(32 + 0x6680, 64), loose);
    EXPECT_TRUE(w.block_sealed(12));
}

TEST_F(SettingsRecords, TheEmptyRoutinesAnswerZero) {
    const std::vector<u8> image = w.image_bytes(0, save_image_size);
    for (auto* f : {func_800F1EAC, func_800F1EB4, func_800F1F54, func_800F1F5C, func_800F1F64}) {
        // A leftover nonzero v0 tells a routine that answers 0 from one that leaves the result
        // register alone.
        w.set_reg(guest::v0, 0x1234);
        EXPECT_EQ(w.call(f), 0u);
    }
    EXPECT_EQ(w.image_bytes(0, save_image_size), image);
    EXPECT_TRUE(w.writes().empty());
}

} // namespace
} // namespace overlay_a_test
