/*
 * Checks block 1 of the save image, which holds the unlock mask, two loose values, four button
 * rows, the packed option bits and seven names. Some calls only change the image, and others also
 * send the block's 0x80 bytes to the device, so the tests check both the packed form and whether a
 * write took place. Loads are checked by spoiling the live data first and comparing what comes
 * back.
 */
#include "../save_world.hpp"

#include "game/functions.hpp"
#include "game/menu/character_group_table.hpp"
#include "game/menu/match/option_panels.hpp"
#include "game/overlay_a/save/options_block.hpp"

#include <gtest/gtest.h>

#include <string>

namespace overlay_a_test {
namespace {

namespace options = game::options_block;

constexpr u32 row_at = data_at + 0x100;

// The live option bytes in the order of the bit table: 0x8009E994, 96, 95, 97, 9A, 98, 99, 9B.
constexpr u32 option_bytes[8] = {0x8009E994, 0x8009E996, 0x8009E995, 0x8009E997,
                                 0x8009E99A, 0x8009E998, 0x8009E999, 0x8009E99B};

class OptionsBlock : public testing::Test {
protected:
    SaveWorld w;

    void SetUp() override {
        w.start();
        w.forget();
    }

    u16 option_bits() const { return w.u16_at(w.image() + 0x51A6); }
    void put_options(const std::array<u8, 8>& values) {
        for (u32 i = 0; i < 8; i++) {
            w.put_u8(option_bytes[i], values[i]);
        }
    }
    std::array<u8, 8> options_now() const {
        std::array<u8, 8> values{};
        for (u32 i = 0; i < 8; i++) {
            values[i] = w.u8_at(option_bytes[i]);
        }
        return values;
    }
    // Counts the writes since the last forget(), so a test must call that before the save it wants
    // to check. A failed ASSERT leaves only this helper, and the calling test goes on.
    void expect_block1_written() {
        const std::vector<cartridge::SaveTransfer> writes = w.writes();
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].offset, 32u + 0x5180);
        EXPECT_EQ(writes[0].size, 0x80u);
        EXPECT_TRUE(writes[0].guarded);
        EXPECT_EQ(w.device(32 + 0x5180, 0x80), w.image_bytes(0x5180, 0x80));
    }
};

TEST_F(OptionsBlock, OptionBytesPackIntoThirteenBits) {
    struct Case {
        std::array<u8, 8> stored;
        u16 bits;
        std::array<u8, 8> loaded;
    };
    // Each byte is cut to its field's width, not clamped: 9 in the sixth byte keeps 9 & 7 = 1,
    // which at bit 6 gives 0x0040. In the fifth case 1 << 3, 1 << 5 and 5 << 10 add up to 0x1428.
    const Case cases[] = {
        {{3, 1, 1, 1, 1, 7, 1, 7}, 0x1FFF, {3, 1, 1, 1, 1, 7, 1, 7}},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0x1FFF, {3, 1, 1, 1, 1, 7, 1, 7}},
        {{0, 0, 0, 0, 0, 9, 0, 0}, 0x0040, {0, 0, 0, 0, 0, 1, 0, 0}},
        {{2, 1, 0, 0, 0, 0, 0, 0}, 0x0006, {2, 1, 0, 0, 0, 0, 0, 0}},
        {{0, 0, 1, 0, 1, 0, 0, 5}, 0x1428, {0, 0, 1, 0, 1, 0, 0, 5}},
        {{0, 0, 0, 1, 0, 0, 1, 0}, 0x0210, {0, 0, 0, 1, 0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        put_options(c.stored);
        w.put_u32(game::character_group_table::unlock_mask, 0xC0FFEE01);
        w.forget();
        w.call(func_800F0D2C);
        EXPECT_EQ(option_bits(), c.bits);
        EXPECT_EQ(w.u32_at(w.image() + 0x5180), 0xC0FFEE01u);
        expect_block1_written();

        // 9 is larger than any value a field can return, so an option byte that the load skips
        // cannot pass for a loaded one.
        put_options({9, 9, 9, 9, 9, 9, 9, 9});
        w.put_u32(game::character_group_table::unlock_mask, 0);
        w.call(func_800F0E20);
        EXPECT_EQ(options_now(), c.loaded) << std::hex << c.bits;
        EXPECT_EQ(w.u32_at(game::character_group_table::unlock_mask), 0xC0FFEE01u);
    }
}

TEST_F(OptionsBlock, ButtonRowsKeepFourBitsPerCode) {
    // Code k of a row takes bits 4k to 4k + 3 over two 16-bit words, so 0, 1, 2, 3 become 0x3210.
    // The ninth byte, 0x0A, has no place in the image. Four rows of 4 bytes from 0x5196 end at
    // 0x51A6, just where the option bits begin.
    w.put_bytes(row_at, {0, 1, 2, 3, 4, 5, 6, 7, 0x0A});
    w.call(func_800F26C0, {row_at, 1});
    EXPECT_EQ(w.u16_at(w.image() + 0x5196 + 4), 0x3210);
    EXPECT_EQ(w.u16_at(w.image() + 0x5198 + 4), 0x7654);
    EXPECT_TRUE(w.writes().empty());

    // Codes above 15 lose their high bits: 18 is 0x12 and keeps 2, and 0xF1 keeps 1. Both show up
    // again in the cut form when the rows are loaded below.
    w.put_bytes(row_at, {18, 8, 0, 0, 0xF1, 0, 0, 0});
    w.call(func_800F26C0, {row_at, 3});
    EXPECT_EQ(w.u16_at(w.image() + 0x5196 + 12), 0x0082);
    EXPECT_EQ(w.u16_at(w.image() + 0x5198 + 12), 0x0001);

    w.fill_bytes(row_at, 0xEE, 9);
    w.call(func_800F2750, {row_at, 1});
    EXPECT_EQ(w.bytes_at(row_at, 9), (std::vector<u8>{0, 1, 2, 3, 4, 5, 6, 7, 0xEE}));

    // The options load unpacks all four rows into the live table.
    w.fill_bytes(game::menu_options::layout_records, 0xEE, 36);
    w.call(func_800F0E20);
    EXPECT_EQ(w.bytes_at(game::menu_options::layout_records + 9, 9), (std::vector<u8>{0, 1, 2, 3, 4, 5, 6, 7, 0xEE}));
    EXPECT_EQ(w.bytes_at(game::menu_options::layout_records + 27, 9), (std::vector<u8>{2, 8, 0, 0, 1, 0, 0, 0, 0xEE}));
}

TEST_F(OptionsBlock, ATwelveCharacterNameSurvivesWithoutItsTerminator) {
    for (u32 n = 0; n < 7; n++) {
        // Live names lie 13 bytes apart and saved ones 12, so a full name has no room for its
        // terminator in the image. Name 5 is saved at 0x51A8 + 60.
        w.put_string(options::name_buffers + 13 * n, std::string(12, static_cast<char>('A' + n)));
    }
    w.put_string(options::name_buffers + 13 * 6, "Short");
    w.call(func_800F0F3C);
    EXPECT_EQ(w.image_bytes(0x51A8, 12), std::vector<u8>(12, 'A'));
    EXPECT_EQ(w.image_bytes(0x51A8 + 12 * 5, 12), std::vector<u8>(12, 'F'));
    expect_block1_written();

    for (u32 n = 0; n < 7; n++) {
        w.fill_bytes(options::name_buffers + 13 * n, 0x55, 13);
    }
    // The load copies 12 bytes for each name and adds no terminator. Whoever reads a full name as
    // a string needs byte 12 to be 0 already.
    w.call(func_800F0FD8);
    std::vector<u8> first(12, 'A');
    first.push_back(0x55); // byte 12 is not touched
    EXPECT_EQ(w.bytes_at(options::name_buffers, 13), first);
    w.put_u8(options::name_buffers + 13 * 6 + 12, 0);
    EXPECT_EQ(w.string_at(options::name_buffers + 13 * 6), "Short");
}

TEST_F(OptionsBlock, LooseValuesAndDefaultNames) {
    const std::vector<u8> device_before = w.device();
    // This setter changes only the image. The 5 reaches the device later, carried along when
    // func_800F0CDC writes all of block 1.
    w.call(func_800F1AFC, {5});
    EXPECT_EQ(w.call(func_800F1AEC), 5u);
    EXPECT_EQ(w.u32_at(w.image() + 0x5184), 5u);
    EXPECT_TRUE(w.writes().empty());
    EXPECT_EQ(w.device(), device_before) << "the value waits for the next write of block 1";

    // The value is kept in 16 bits, so 0xABCD1234 reads back as 0x1234. It lies right behind the
    // 32-bit value at 0x5184, and both are stored high byte first.
    w.call(func_800F0CDC, {0xABCD1234});
    EXPECT_EQ(w.call(func_800F0CCC), 0x1234u);
    expect_block1_written();
    EXPECT_EQ(w.device(32 + 0x5184, 6), (std::vector<u8>{0, 0, 0, 5, 0x12, 0x34}));
    const std::vector<u8> file = w.saved_file();
    ASSERT_EQ(file.size(), device_size);
    EXPECT_EQ(std::vector<u8>(file.begin() + 32 + 0x5184, file.begin() + 32 + 0x518A),
              (std::vector<u8>{0, 0, 0, 5, 0x12, 0x34}));

    w.put_words(options::default_names, {0x80401000, 0x80401010, 0x80401020});
    EXPECT_EQ(w.call(func_800F0F28, {2}), 0x80401020u);
}

} // namespace
} // namespace overlay_a_test
