/*
 * Puts a marker byte over parts of the save image and the live tables, lets func_800EF528 write
 * the defaults of one block, chosen by index, and compares what changed and what kept the marker.
 * Expected bytes come from save_rom or are packed again here from live memory. Defaults are also
 * read back through the fetch calls, and func_800EF1E8 is tried on character records damaged on
 * purpose. Positions in the image are offsets added to w.image(), while the live tables are named
 * by guest address.
 */
#include "../save_world.hpp"

#include "game/functions.hpp"

#include <gtest/gtest.h>

namespace overlay_a_test {
namespace block_defaults_cases {
namespace {

constexpr u32 live_settings = 0x8009F298;
constexpr u32 button_rows = 0x8009DD98;
// Seven buffers of 13 bytes each, so 91 bytes in a row; the image keeps just 12 bytes of each.
constexpr u32 name_buffers = 0x80118580;
constexpr u32 option_bytes = 0x8009E994;

class BlockDefaults : public testing::Test {
protected:
    SaveWorld w;

    void SetUp() override {
        w.start(); // a blank device: formatted
        // Drops the writes that formatting caused, so that writes() later tells only what the test
        // itself set off.
        w.forget();
    }

    // Both helpers return guest addresses, so a test can plant live data through them. A
    // sub-record is 66 bytes with part running from 0 to 3, and a record is 188 bytes.
    u32 sub(u32 index, u32 part) { return w.call(func_8000A5D4, {index, part}); }
    u32 record(u32 index) { return w.call(func_8000A708, {index}); }

    // Stores a checksum computed here behind size bytes at image offset at.
    void seal(u32 at, u32 size) {
        // The checksum goes in high byte first, directly after the bytes it covers. Sealing 264
        // bytes therefore fills bytes 264 to 267, which is why character records lie 268 apart.
        const u32 sum = checksum_of(w.image_bytes(at, size), 0, size);
        w.put_bytes(w.image() + at + size, {static_cast<u8>(sum >> 24), static_cast<u8>(sum >> 16),
                                            static_cast<u8>(sum >> 8), static_cast<u8>(sum)});
    }
};

TEST_F(BlockDefaults, PlainBlocksAreZeroedAndTheListAreasMarkedEmpty) {
    // The marker runs from 0x5200 to 0x61FF and so covers both blocks tested here, together with
    // the four bytes behind each.
    w.fill_bytes(w.image() + 0x5200, 0x6D, 0x1000);
    w.call(func_800EF528, {2});
    EXPECT_EQ(w.image_bytes(0x5200, 896), std::vector<u8>(896, 0));
    EXPECT_EQ(w.image_bytes(0x5580, 4), std::vector<u8>(4, 0x6D)) << "the checksum is not stored here";
    w.call(func_800EF528, {5});
    std::vector<u8> areas(3 * 524, 0);
    for (u32 at : {0x5A76u, 0x5C82u, 0x5E8Eu}) {
        // Byte 502 of a 524-byte area is its empty mark: 0x5A76 - 0x5880 = 502, and the next two
        // lie 524 and 1048 further on.
        areas[at - 0x5880] = 0xFF;
    }
    EXPECT_EQ(w.image_bytes(0x5880, 3 * 524), areas);
    EXPECT_EQ(w.image_bytes(0x5EA4, 4), std::vector<u8>(4, 0x6D));
}

TEST_F(BlockDefaults, AnIndexOutsideZeroToTwelveWritesNothing) {
    w.fill_bytes(w.image(), 0x6D, save_image_size);
    w.put_bytes(live_settings, std::vector<u8>(19, 0x6D));
    // The last two values are negative when read as signed, so a check of the upper bound alone on
    // a signed index would let them through.
    for (u32 block : {13u, 14u, 0x80000000u, 0xFFFFFFFFu}) {
        w.call(func_800EF528, {block});
    }
    EXPECT_EQ(w.image_bytes(0, save_image_size), std::vector<u8>(save_image_size, 0x6D));
    EXPECT_EQ(w.bytes_at(live_settings, 19), std::vector<u8>(19, 0x6D));
}

TEST_F(BlockDefaults, TheOptionsBlockStartsFromTheOverlaysData) {
    // 0x7C bytes reach from 0x5180 to 0x51FB, the end of the seventh saved name (0x51A8 + 7 * 12 =
    // 0x51FC).
    w.fill_bytes(w.image() + 0x5180, 0x6D, 0x7C);
    w.fill_bytes(name_buffers, 0x6D, 91);
    w.fill_bytes(button_rows, 0x6D, 36);
    w.call(func_800EF528, {1});
    EXPECT_EQ(w.image_bytes(0x5180, 10), (std::vector<u8>{0, 0, 0, 0, 0, 0, 0x03, 0xFE, 0x63, 0x81}));
    EXPECT_EQ(w.bytes_at(option_bytes, 8), save_rom::option_defaults);
    // Options 2, 1, 0, 1, 1, 5, 0, 3 in their fields of the option bits.
    EXPECT_EQ(w.image_bytes(0x51A6, 2), (std::vector<u8>{0x0E, 0x5A}));
    for (u32 port = 0; port < 4; port++) {
        EXPECT_EQ(w.bytes_at(button_rows + 9 * port, 9), (std::vector<u8>{0, 1, 2, 3, 4, 5, 6, 7, 10}));
        // The first eight entries of a row take a nibble each, the earliest in the lowest nibble
        // of its 16-bit half: 0, 1, 2, 3 give 0x3210 and 4 to 7 give 0x7654. The ninth entry, 10,
        // is not in these four bytes.
        EXPECT_EQ(w.image_bytes(0x5196 + 4 * port, 4), (std::vector<u8>{0x32, 0x10, 0x76, 0x54}));
    }
    for (u32 n = 0; n < 7; n++) {
        std::vector<u8> buffer(13, 0);
        const std::string& text = save_rom::default_names[n];
        std::copy(text.begin(), text.end(), buffer.begin());
        EXPECT_EQ(w.bytes_at(name_buffers + 13 * n, 13), buffer) << "name " << n;
        EXPECT_EQ(w.image_bytes(0x51A8 + 12 * n, 12), std::vector<u8>(buffer.begin(), buffer.begin() + 12));
    }
    // The user slots hold stock records 0 to 3: fetched as 11 to 14, each with its slot number as byte 0.
    for (u32 k = 0; k < 4; k++) {
        // A value unlike the expected ones exposes a byte that the fetch leaves unwritten.
        w.fill_bytes(data_at, 0xEE, 19);
        w.call(func_800EF3D0, {11 + k, data_at});
        std::vector<u8> expected = save_rom::stock_settings(k);
        // The field list holds pairs of byte index and bit width. A saved field keeps only its low
        // bits, so with width 3 a stock value of 0x0D would come back as 5.
        for (std::size_t f = 0; f + 1 < save_rom::settings_fields[k].size(); f += 2) {
            const u8 byte = save_rom::settings_fields[k][f];
            const u8 width = save_rom::settings_fields[k][f + 1];
            // Width 0 ends the list. Going on would build the mask (1 << 0) - 1 = 0 and clear a
            // byte that the record keeps.
            if (width == 0) {
                break;
            }
            expected[byte] = static_cast<u8>(expected[byte] & ((1u << width) - 1));
        }
        // Set after the masking, because the slot number replaces whatever the stock record has in
        // byte 0.
        expected[0] = static_cast<u8>(k);
        EXPECT_EQ(w.bytes_at(data_at, 19), expected) << "user record " << 11 + k;
    }
}

TEST_F(BlockDefaults, StockRecordsAreCopiedAndTheLiveRecordFetched) {
    // Stock records come back whole, without the narrowing to field widths that the user records
    // 11 to 14 go through.
    w.call(func_800EF3D0, {7, data_at});
    EXPECT_EQ(w.bytes_at(data_at, 19), save_rom::stock_settings(7));
    w.call(func_800EF454, {9});
    EXPECT_EQ(w.bytes_at(live_settings, 19), save_rom::stock_settings(9));
}

TEST_F(BlockDefaults, BlocksEightAndNineStartFromStockRecordTwo) {
    w.fill_bytes(w.image() + 0x61C0, 0x6D, 0xA0);
    w.fill_bytes(live_settings, 0x6D, 19);
    w.call(func_800EF528, {8});
    EXPECT_EQ(w.image_bytes(0x61C0, 8), std::vector<u8>(8, 0));
    EXPECT_EQ(w.bytes_at(live_settings, 19), save_rom::stock_settings(2));
    w.call(func_800EF528, {9});
    EXPECT_EQ(w.image_bytes(0x61E0, 0x70), std::vector<u8>(0x70, 0));
    // Fetches the live settings from the saved block. Since the fields of this kind are full
    // bytes, the packed form loses nothing and record 2 must come back unchanged.
    w.call(func_800F2064);
    EXPECT_EQ(w.bytes_at(live_settings, 19), save_rom::stock_settings(2)) << "kind 2's fields are full bytes";
    // This word lies past the 0x70 zeroed bytes, which end at 0x624F, so it needs a check of its
    // own. Zero here means that no group record is held by a set-up.
    EXPECT_EQ(w.image_bytes(0x6254, 4), std::vector<u8>(4, 0)) << "no stored set-up";
}

TEST_F(BlockDefaults, TheButtonRowDefaultsGoWhereTheyAreAsked) {
    w.fill_bytes(button_rows, 0x6D, 36);
    w.call(func_800EF4DC, {2});
    // Row 2 starts at 9 * 2 = 18, so the two rows before it must keep the marker.
    EXPECT_EQ(w.bytes_at(button_rows + 18, 9), (std::vector<u8>{0, 1, 2, 3, 4, 5, 6, 7, 10}));
    EXPECT_EQ(w.bytes_at(button_rows, 18), std::vector<u8>(18, 0x6D));
    w.fill_bytes(data_at, 0x6D, 12);
    w.call(func_800EF398_s4, {data_at});
    EXPECT_EQ(w.bytes_at(data_at, 12), (std::vector<u8>{0, 1, 2, 3, 4, 5, 6, 7, 10, 0x6D, 0x6D, 0x6D}));
}

TEST_F(BlockDefaults, TheRepairRebuildsOnlyTheRecordsThatFailTheirOwnChecksum) {
    // Live data the rebuild takes from; the image holds what the player saved.
    for (u32 c : {40u, 41u, 54u}) {
        for (u32 j = 0; j < 4; j++) {
            // The live data differs from what is put in the image below, so a rebuilt record can
            // be told from one that was kept.
            w.put_bytes(sub(c, j), patterned(66, static_cast<u8>(c + j)));
        }
        w.put_bytes(record(c), patterned(188, static_cast<u8>(c + 9)));
    }
    const std::vector<u8> user41 = patterned(264, 0x77);
    w.put_bytes(w.image() + 268 * 41, user41);
    seal(268 * 41, 264);
    w.put_bytes(w.image() + 268 * 40, patterned(264, 0x78));
    // Sealing comes before the damage. Record 40 then carries a checksum that no longer fits,
    // while 41 stays valid.
    seal(268 * 40, 264);
    // Damage record 40, bytes 262 and 263 among them, and extension 54.
    w.put_bytes(w.image() + 268 * 40 + 100, {0x00});
    w.put_bytes(w.image() + 268 * 40 + 262, {0xAB, 0xCD});
    const u32 ext54 = 0x2248 + 180 * 54;
    w.put_u8(w.image() + ext54 + 3, 0x99);
    // Records 42 to 66, the 25 that follow the pair under test up to the first extension at
    // 0x4624.
    const std::vector<u8> others = w.image_bytes(268 * 42, 268 * 25);

    w.call(func_800EF1E8);
    EXPECT_EQ(w.image_bytes(268 * 41, 264), user41) << "record 41 keeps the user's data";
    EXPECT_EQ(w.image_bytes(268 * 42, 268 * 25), others);
    // Record 40 from its sub-records and record, bytes 262 and 263 left, the checksum over them.
    std::vector<u8> rebuilt;
    for (u32 j = 0; j < 4; j++) {
        const std::vector<u8> s = w.bytes_at(sub(40, j), 66);
        // Of the 66 live bytes, 28 and 43 are left out, which gives 28 + 14 + 1 + 21 = 64 bytes a
        // part. Part j thus starts at byte 64 * j of the record.
        rebuilt.insert(rebuilt.end(), s.begin(), s.begin() + 28);
        rebuilt.insert(rebuilt.end(), s.begin() + 29, s.begin() + 43);
        rebuilt.push_back(s[44]);
        rebuilt.insert(rebuilt.end(), s.begin() + 45, s.end());
    }
    const u32 rec = record(40);
    const u32 measures = (w.u16_at(rec) & 0x3Fu) | ((w.u16_at(rec + 2) << 6) & 0xFFC0u);
    rebuilt.push_back(static_cast<u8>(measures >> 8));
    rebuilt.push_back(static_cast<u8>(measures));
    const std::vector<u8> four = w.bytes_at(rec + 4, 4);
    rebuilt.insert(rebuilt.end(), four.begin(), four.end());
    rebuilt.push_back(0xAB);
    rebuilt.push_back(0xCD);
    EXPECT_EQ(w.image_bytes(268 * 40, 264), rebuilt);
    EXPECT_TRUE(w.sealed(268 * 40, 264));
    // Extension 54 from record 54's bytes 12 to 184.
    std::vector<u8> extension = w.bytes_at(record(54) + 12, 173);
    EXPECT_EQ(w.image_bytes(ext54, 173), extension);
    // The checksum spans 176 bytes, three more than are copied from the live record, so those
    // three count in it as well.
    EXPECT_TRUE(w.sealed(ext54, 176));
    EXPECT_TRUE(w.writes().empty()) << "the repair writes nothing itself";
}

TEST_F(BlockDefaults, TheCharacterBlockDefaultsSealEveryRecord) {
    // 67 records of 268 bytes and 16 extensions of 180 bytes end exactly at 0x5164.
    w.fill_bytes(w.image(), 0x6D, 0x5164);
    w.put_bytes(sub(3, 1), patterned(66, 0x23));
    w.call(func_800EF528, {0});
    for (u32 r = 0; r < 67; r++) {
        EXPECT_TRUE(w.sealed(268 * r, 264)) << "record " << r;
        EXPECT_EQ(w.image_bytes(268 * r + 262, 2), (std::vector<u8>{0x6D, 0x6D})) << "record " << r;
    }
    for (u32 g = 0; g < 16; g++) {
        EXPECT_TRUE(w.sealed(0x4624 + 180 * g, 176)) << "extension " << g;
    }
    const std::vector<u8> s = w.bytes_at(sub(3, 1), 66);
    EXPECT_EQ(w.image_bytes(268 * 3 + 64, 28), std::vector<u8>(s.begin(), s.begin() + 28));
}

} // namespace
} // namespace block_defaults_cases
} // namespace overlay_a_test
