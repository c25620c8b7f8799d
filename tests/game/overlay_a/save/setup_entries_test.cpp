/*
 * Exercises saving, loading and clearing the set-up in block 9, and saving and loading the entry
 * tables in blocks 6 and 7. Round trips fill the live guest state, call the saver, check chosen
 * image bytes, cover the live state with filler and call the loader, so that what comes back must
 * come from the image. Mode bit 0x0020 means two characters and 0x0010 one; it decides how the
 * set-up's triples are read and which settings kind is stored, while the table routines take that
 * choice as an argument.
 */
#include "../save_world.hpp"

#include "game/functions.hpp"

#include <gtest/gtest.h>

namespace overlay_a_test {
namespace setup_entries_cases {
namespace {

constexpr u32 mode_flags = 0x8009EAA0;
constexpr u32 count = 0x8009EAB0;
constexpr u32 setup_entries = 0x8009EACC;
constexpr u32 group_number = 0x8009FDB0;
constexpr u32 option_byte = 0x8009E99B;
constexpr u32 live_settings = 0x8009F298;
constexpr u32 table_header = 0x8009DDE0;
// Sixteen records of 22 bytes, ending at 0x8009DF6A, two bytes short of table_word.
constexpr u32 table_entries = 0x8009DE0A;
constexpr u32 table_word = 0x8009DF6C;
constexpr u32 entry_values = 0x8009ED24;
constexpr u32 in_use = 0x8009EAB2;
// An offset into the save image, unlike the guest addresses above: 0x74 into block 9, the last
// word of its 0x78 summed bytes.
constexpr u32 setup_word = 0x6254;

class SetupEntries : public testing::Test {
protected:
    SaveWorld w;

    void SetUp() override {
        w.start(); // a blank device: formatted
        w.forget();
    }

    u32 setup_entry(u32 e) const { return setup_entries + 12 * e; }
    u32 table_entry(u32 i) const { return table_entries + 22 * i; }
    u32 word() const { return w.u32_at(w.image() + setup_word); }

    // Sets the four live values that the set-up word is built from. Tests also use it to spoil
    // them before a load.
    void put_setup(u16 flags, u16 n, u32 group, u8 option) {
        w.put_u16(mode_flags, flags);
        w.put_u16(count, n);
        w.put_u32(group_number, group);
        w.put_u8(option_byte, option);
    }
};

TEST_F(SetupEntries, TheSetupWordCarriesModeCountGroupAndOption) {
    struct Case {
        u16 flags;
        u16 n;
        u32 group;
        u8 option;
        u32 word;
        u32 group_back;
    };
    // Bits 0 to 3 hold the count less one, bit 4 the two-character mode, bits 5 to 8 the group
    // with 15 for none, bits 9 to 11 the option, and bit 31 marks a stored set-up. The first case
    // is 0x80000000 + (5 << 9) + (3 << 5) + (1 << 4) + 15 = 0x80000A7F.
    for (const Case& c : {Case{0x0020, 16, 3, 5, 0x80000A7F, 3}, Case{0x0015, 1, 0xFFFFFFFF, 0, 0x800001E0, 0xFFFFFFFF},
                          Case{0x0010, 17, 14, 15, 0x80000FC0, 14}}) {
        put_setup(c.flags, c.n, c.group, c.option);
        EXPECT_EQ(w.call(func_800F23CC_s4), 0u);
        EXPECT_EQ(word(), c.word) << std::hex << c.word;
        put_setup(0xFFFF, 0, 7, 0xEE);
        EXPECT_EQ(w.call(func_800F1FC8), c.word);
        const u16 mode = (c.flags & 0x0020) != 0 ? 0x0020 : 0x0010;
        // The load clears bits 4 to 10 and then sets one mode bit, so the remaining flags survive:
        // 0xFFFF becomes 0xF82F for two characters.
        EXPECT_EQ(w.u16_at(mode_flags), (0xFFFF & 0xF80F) | mode);
        // The count wraps in its four bits: 17 is stored as 0 and comes back as 1.
        EXPECT_EQ(w.u16_at(count), ((c.n - 1) & 15) + 1);
        EXPECT_EQ(w.u32_at(group_number), c.group_back);
        EXPECT_EQ(w.u8_at(option_byte), c.option & 7);
    }
    const std::vector<cartridge::SaveTransfer> writes = w.writes();
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.back().offset, 32u + 0x61E0);
    EXPECT_TRUE(w.block_sealed(9));
}

TEST_F(SetupEntries, AZeroWordAppliesNothingUntilTheBlockIsLoaded) {
    put_setup(0x0125, 9, 6, 4);
    ASSERT_EQ(word(), 0u) << "the defaults store no set-up";
    EXPECT_EQ(w.call(func_800F1FC8), 0u);
    EXPECT_EQ(w.u16_at(mode_flags), 0x0125);
    EXPECT_EQ(w.u16_at(count), 9);
    EXPECT_EQ(w.u32_at(group_number), 6u);
    EXPECT_EQ(w.u8_at(option_byte), 4);

    // The full load decodes a zero word like any other, which gives one-character mode, count 0 +
    // 1, group 0 and option 0.
    EXPECT_EQ(w.call(func_800F2140), 0u);
    EXPECT_EQ(w.u16_at(mode_flags), 0x0005 | 0x0010) << "bits 4 to 10 rewritten";
    EXPECT_EQ(w.u16_at(count), 1);
    EXPECT_EQ(w.u32_at(group_number), 0u);
    EXPECT_EQ(w.u8_at(option_byte), 0);
}

TEST_F(SetupEntries, TwoCharacterEntriesRoundTripThroughTheTriples) {
    put_setup(0x0020, 4, 2, 1);
    // All 32 entries are filled although the count is 4, because the saver stores sixteen pairs
    // whatever the count says.
    for (u32 e = 0; e < 32; e++) {
        w.put_bytes(setup_entry(e), patterned(12, static_cast<u8>(e)));
        w.put_u16(setup_entry(e), static_cast<u16>(0x100 + e + 1));
        w.put_u8(setup_entry(e) + 2, static_cast<u8>(e & 3));
        w.put_u8(setup_entry(e) + 3, static_cast<u8>((e + 1) & 3));
    }
    for (u32 i = 0; i < 16; i++) {
        // Apart from the 0xFF, the values fit their field widths (two bits for byte 1, three for
        // byte 0), so the packer cuts nothing.
        w.put_bytes(entry_options + 8 * i, {static_cast<u8>(i & 7), static_cast<u8>(i & 3), static_cast<u8>(i), 0xFF,
                                            static_cast<u8>(15 - i), static_cast<u8>(i & 15)});
    }
    w.put_bytes(live_settings, save_rom::stock_settings(1));
    w.call(func_800F23CC_s4);
    // Pair 3: entries 6 and 7.
    EXPECT_EQ(w.image_bytes(0x61E0 + 9, 3), (std::vector<u8>{7, 8, static_cast<u8>(2 | (3 << 2) | (3 << 4))}));
    // Kind 2 for a two-character set-up, whatever the live record's kind.
    EXPECT_EQ(w.image_bytes(0x6250, 1)[0] & 3, 2);

    w.fill_bytes(setup_entries, 0xEE, 12 * 32);
    w.fill_bytes(entry_options, 0xEE, 128);
    w.call(func_800F2140);
    for (u32 e = 0; e < 32; e++) {
        std::vector<u8> expected(12, 0xEE);
        // Only an id's low byte is stored; the load puts 0x01 in front again. Bytes 4 to 11 keep
        // the filler because a triple carries nothing for them.
        expected[0] = 0x01;
        expected[1] = static_cast<u8>(e + 1);
        expected[2] = static_cast<u8>(e & 3);
        if (e % 2 == 0) {
            expected[3] = static_cast<u8>((e + 1) & 3); // the second entry of a pair keeps no byte 3
        }
        EXPECT_EQ(w.bytes_at(setup_entry(e), 12), expected) << "entry " << e;
    }
    for (u32 i = 0; i < 16; i++) {
        // Widths 5, 5, 5, 4, 3, 2 over bytes 2, 3, 4, 5, 0, 1; 0xFF travels as 31 and comes back.
        const std::vector<u8> expected = {static_cast<u8>(i & 7),  static_cast<u8>(i & 3), static_cast<u8>(i), 0xFF,
                                          static_cast<u8>(15 - i), static_cast<u8>(i & 15)};
        EXPECT_EQ(w.bytes_at(entry_options + 8 * i, 6), expected) << "option record " << i;
    }
    // The load replaced the kind 1 record that was live before the save.
    EXPECT_EQ(w.bytes_at(live_settings, 19)[0], 2);
}

TEST_F(SetupEntries, OneCharacterEntriesTakeTheIdFromTheSecondByte) {
    put_setup(0x0010, 16, 0, 0);
    for (u32 e = 0; e < 16; e++) {
        w.put_u16(setup_entry(e), static_cast<u16>(0x120 + e));
        w.put_bytes(setup_entry(e) + 2, {static_cast<u8>(e & 3), static_cast<u8>(3 - (e & 3))});
    }
    w.put_bytes(live_settings, save_rom::stock_settings(3));
    w.call(func_800F23CC_s4);
    // A one-character triple repeats both the id and byte 2. Entry 5 has id 0x125, byte 2 = 1 and
    // byte 3 = 2, and 1 + (1 << 2) + (2 << 4) happens to be 0x25 as well.
    const std::vector<u8> triple = w.image_bytes(0x61E0 + 3 * 5, 3);
    EXPECT_EQ(triple, (std::vector<u8>{0x25, 0x25, static_cast<u8>(1 | (1 << 2) | (2 << 4))}));
    EXPECT_EQ(w.image_bytes(0x6250, 1)[0] & 3, 3) << "the live record's kind";

    // A triple whose bytes differ: the id from byte 1, byte 2 from bits 2 to 3.
    w.put_bytes(w.image() + 0x61E0 + 3 * 5, {0x30, 0x31, static_cast<u8>(1 | (2 << 2) | (3 << 4))});
    w.call(func_800F2140);
    EXPECT_EQ(w.u16_at(setup_entry(5)), 0x0131u);
    EXPECT_EQ(w.u8_at(setup_entry(5) + 2), 2);
    EXPECT_EQ(w.u8_at(setup_entry(5) + 3), 3);
    EXPECT_EQ(w.u16_at(setup_entry(4)), 0x0124u);
}

TEST_F(SetupEntries, TheClearRemovesTheStoredSetup) {
    put_setup(0x0020, 2, 1, 1);
    w.call(func_800F23CC_s4);
    ASSERT_NE(word(), 0u);
    w.forget();
    EXPECT_EQ(w.call(func_800F2664), 0u);
    // The cleared bytes include the set-up word at byte 116, so a later func_800F1FC8 would find 0
    // and apply nothing.
    EXPECT_EQ(w.image_bytes(0x61E0, 120), std::vector<u8>(120, 0));
    ASSERT_EQ(w.writes().size(), 1u);
    EXPECT_EQ(w.writes()[0].offset, 32u + 0x61E0);
    EXPECT_TRUE(w.block_sealed(9));
}

// One form of the entry table: form is the argument of both table routines, nonzero for two
// characters, and it selects the block. The block number and image offset must agree with
// save_blocks in save_rom_data.cpp.
struct TableCase {
    const char* name;
    u32 form;
    u32 block_offset;
    u32 block;
};

// Joins the set-up fixture's helpers and prepared device with a test parameter, so one test body
// serves both forms.
class EntryTables : public SetupEntries, public testing::WithParamInterface<TableCase> {};

TEST_P(EntryTables, ATableRoundTripsWhatItsFormKeeps) {
    const TableCase& c = GetParam();
    const bool two = c.form != 0;
    w.put_bytes(table_header, patterned(40, 0x11));
    w.put_u32(table_word, 0xA1B2C3D4);
    for (u32 i = 0; i < 16; i++) {
        w.put_bytes(table_entry(i), patterned(22, static_cast<u8>(0x50 + i)));
        // Six of the sixteen entries get 0 here, which leaves ten for the count that the load
        // works out. The unused six are still saved and must come back too.
        w.put_u8(table_entry(i), i % 3 == 0 ? 0 : static_cast<u8>(i)); // entries 0, 3, .. not in use
        w.put_u16(table_entry(i) + 12, static_cast<u16>(0x101 + i));
        w.put_u16(table_entry(i) + 14, static_cast<u16>(0x111 + i));
        w.put_bytes(table_entry(i) + 16, {static_cast<u8>(i & 3), static_cast<u8>((i + 1) & 3)});
        w.put_u8(entry_values + i, static_cast<u8>(i));
    }
    w.put_bytes(live_settings, save_rom::stock_settings(0));
    std::vector<std::vector<u8>> entries;
    for (u32 i = 0; i < 16; i++) {
        entries.push_back(w.bytes_at(table_entry(i), 22));
    }
    EXPECT_EQ(w.call(func_800F428C, {c.form}), 0u);
    ASSERT_EQ(w.writes().size(), 1u);
    EXPECT_EQ(w.writes()[0].offset, 32u + c.block_offset);
    EXPECT_TRUE(w.block_sealed(c.block));
    // The word fills the last four summed bytes. The two-character block is 16 bytes longer, which
    // moves both the word and the packed settings by 0x10.
    EXPECT_EQ(w.image_bytes(c.block_offset + (two ? 0x16C : 0x15C), 4), (std::vector<u8>{0xA1, 0xB2, 0xC3, 0xD4}));
    EXPECT_EQ(w.image_bytes(c.block_offset + (two ? 0x128 : 0x118), 1)[0] & 3, two ? 2 : 0);

    w.fill_bytes(table_header, 0xEE, 40);
    w.fill_bytes(table_entries, 0xEE, 22 * 16);
    w.fill_bytes(entry_values, 0xEE, 16);
    w.put_u32(table_word, 0);
    w.call(func_800F3E88, {c.form});
    EXPECT_EQ(w.bytes_at(table_header, 40), patterned(40, 0x11));
    EXPECT_EQ(w.u32_at(table_word), 0xA1B2C3D4u);
    EXPECT_EQ(w.u16_at(in_use), 10u) << "entries whose byte 0 is 0 are not counted";
    for (u32 i = 0; i < 16; i++) {
        std::vector<u8> expected = entries[i];
        expected[10] = 0xEE; // not saved
        expected[11] = 0xEE;
        expected[21] = 0xEE;
        // The one-character form does not keep these three bytes, and the load sets them to 0
        // instead of leaving the filler.
        if (!two) {
            expected[14] = 0;
            expected[15] = 0;
            expected[17] = 0;
        }
        EXPECT_EQ(w.bytes_at(table_entry(i), 22), expected) << "entry " << i;
        // The values 11 and 12 do not survive the round trip: both come back as 14, the others
        // unchanged.
        const u8 value = i == 11 || i == 12 ? 14 : static_cast<u8>(i);
        EXPECT_EQ(w.u8_at(entry_values + i), value) << "entry " << i;
    }
}

// The lambda turns the name field into the test's suffix, for which GoogleTest takes letters,
// digits and underscores, without spaces.
INSTANTIATE_TEST_SUITE_P(Forms, EntryTables,
                         testing::Values(TableCase{"OneCharacter", 0, 0x5EC0, 6},
                                         TableCase{"TwoCharacters", 1, 0x6040, 7}),
                         [](const auto& table) { return std::string(table.param.name); });

} // namespace
} // namespace setup_entries_cases
} // namespace overlay_a_test
