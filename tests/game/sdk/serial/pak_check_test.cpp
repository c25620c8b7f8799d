// The file-system check that ends every mount: broken and shared chains are
// dropped and the inode pages rebuilt, on the runtime's one-bank image and on
// a two-bank test pak.
#include "serial_world.hpp"

#include "game/functions.hpp"
#include "game/sdk/serial/pak_handle.hpp"

#include <gtest/gtest.h>

namespace serial_test {
namespace pak_check_cases {
namespace {

namespace h = game::pak_handle;

constexpr u32 handle = records_at;
constexpr u32 out = records_at + 0x100;
constexpr u32 data = records_at + 0x1000;
constexpr u32 back = records_at + 0x2000;

using Inodes = std::vector<u16>;

// An inode page with its checksum: the sum of bytes 2s to 255, s the bank's first data page.
Bytes inode_page(const Inodes& entries, u32 start) {
    Bytes page(256);
    for (u32 p = 0; p < 128; p++) {
        page[2 * p] = static_cast<u8>(entries[p] >> 8);
        page[2 * p + 1] = static_cast<u8>(entries[p]);
    }
    u32 sum = 0;
    for (u32 i = 2 * start; i < 256; i++) {
        sum += page[i];
    }
    page[1] = static_cast<u8>(sum);
    return page;
}

Inodes free_inodes(u32 start) {
    Inodes entries(128, 3);
    std::fill(entries.begin(), entries.begin() + start, u16{0});
    return entries;
}

// The entries of bank 0's inode page in the image, once its checksum (the low
// byte of entry 0) has been checked and taken out.
Inodes image_inodes(const SerialMachine& m) {
    Bytes page;
    Inodes entries;
    for (u32 k = 0; k < 8; k++) {
        const Bytes b = m.image_block(8 + k);
        page.insert(page.end(), b.begin(), b.end());
        for (u32 i = 0; i < 32; i += 2) {
            entries.push_back(static_cast<u16>(b[i] << 8 | b[i + 1]));
        }
    }
    entries[0] &= 0xFF00;
    EXPECT_EQ(inode_page(entries, 5), page) << "the page checksum";
    return entries;
}

// Both inode tables of the one-bank image.
void put_image_inodes(SerialMachine& m, const Inodes& entries) {
    const Bytes page = inode_page(entries, 5);
    for (u32 k = 0; k < 8; k++) {
        const Bytes block(page.begin() + 32 * k, page.begin() + 32 * (k + 1));
        m.put_image_block(8 + k, block);
        m.put_image_block(16 + k, block);
    }
}

Bytes entry(u32 game_code, u16 company, u16 first_page, char tag) {
    Bytes e(32);
    e[0] = static_cast<u8>(game_code >> 24);
    e[1] = static_cast<u8>(game_code >> 16);
    e[2] = static_cast<u8>(game_code >> 8);
    e[3] = static_cast<u8>(game_code);
    e[4] = static_cast<u8>(company >> 8);
    e[5] = static_cast<u8>(company);
    e[6] = static_cast<u8>(first_page >> 8);
    e[7] = static_cast<u8>(first_page);
    e[8] = 0x02;
    e[16] = static_cast<u8>(tag);
    return e;
}

u32 check(SerialMachine& m) {
    return m.call(func_80037B40, {handle});
}

TEST(PakCheck, AnEmptyPakPassesUnchanged) {
    SerialMachine m;
    ASSERT_EQ(mount(m, handle), 0u);
    const Inodes before = image_inodes(m);
    m.put_u32(handle + h::status, h::status_mounted | h::status_entries_dropped);
    EXPECT_EQ(check(m), 0u);
    EXPECT_EQ(m.u32_at(handle + h::status), h::status_mounted) << "no entry dropped";
    EXPECT_EQ(image_inodes(m), before);
    EXPECT_EQ(before, free_inodes(5));
}

TEST(PakCheck, BrokenAndSharedChainsAreDroppedAndOrphansFreed) {
    SerialMachine m;
    Inodes inodes = free_inodes(5);
    inodes[5] = 6; // A: 5 -> 6
    inodes[6] = 1;
    inodes[7] = 5;   // B: 7 -> 5 -> 6, running into A's chain: A's first page has a link
    inodes[30] = 31; // C: 30 -> 31 -> a free page
    inodes[31] = 3;
    inodes[40] = 1; // D: one page
    inodes[20] = 1; // in use, but no file reaches it
    put_image_inodes(m, inodes);
    m.put_image_block(24, entry(0x41414141, 0x3031, 5, 'A'));
    m.put_image_block(25, entry(0x42424242, 0x3031, 7, 'B'));
    m.put_image_block(26, entry(0x43434343, 0x3031, 30, 'C'));
    m.put_image_block(27, entry(0x44444444, 0x0000, 40, 'D')); // one code zero
    m.put_image_block(28, entry(0x45454545, 0x3031, 40, 'E'));

    EXPECT_EQ(mount(m, handle), 0u);
    EXPECT_EQ(m.u32_at(handle + h::status), h::status_mounted | h::status_entries_dropped);
    EXPECT_EQ(m.image_block(24), Bytes(32, 0)) << "A";
    EXPECT_EQ(m.image_block(25), entry(0x42424242, 0x3031, 7, 'B'));
    EXPECT_EQ(m.image_block(26), Bytes(32, 0)) << "C";
    EXPECT_EQ(m.image_block(27), Bytes(32, 0)) << "D";
    EXPECT_EQ(m.image_block(28), entry(0x45454545, 0x3031, 40, 'E'));

    Inodes expected = free_inodes(5);
    expected[7] = 5;
    expected[5] = 6;
    expected[6] = 1;
    expected[40] = 1;
    EXPECT_EQ(image_inodes(m), expected);
    for (u32 k = 0; k < 8; k++) {
        EXPECT_EQ(m.image_block(16 + k), m.image_block(8 + k)) << "the backup table too, block " << k;
    }
    EXPECT_EQ(m.call(func_80034D10, {handle, out}), 0u);
    EXPECT_EQ(m.u32_at(out), (123u - 4) * 256);

    // The check of a consistent pak clears the bit again.
    EXPECT_EQ(check(m), 0u);
    EXPECT_EQ(m.u32_at(handle + h::status), h::status_mounted);
}

// A pak of two banks: inode tables at pages 1, 2 and 3, 4, the directory at
// pages 5 and 6, data from page 7 in bank 0 and from page 1 in bank 1.
class TwoBankPak : public ::testing::Test {
protected:
    void SetUp() override {
        Bytes id(32);
        for (u32 i = 0; i < 16; i++) {
            id[i] = static_cast<u8>('a' + i);
        }
        id[25] = 0x01;
        id[26] = 2;
        id = with_id_sums(id);
        for (u32 block : {1u, 3u, 4u, 6u}) {
            std::copy(id.begin(), id.end(), pak.banks[0].begin() + 32 * block);
        }
        Inodes bank0 = free_inodes(7);
        Inodes bank1 = free_inodes(1);
        bank0[7] = 0x0101; // the file: bank 0 page 7 -> bank 1 page 1 -> end
        bank1[1] = 1;
        bank1[9] = 1; // an orphan in bank 1
        put_page(1, inode_page(bank0, 7));
        put_page(3, inode_page(bank0, 7));
        put_page(2, inode_page(bank1, 1));
        put_page(4, inode_page(bank1, 1));
        const Bytes e = entry(0x46464646, 0x3031, 7, 'F');
        std::copy(e.begin(), e.end(), pak.banks[0].begin() + 32 * 40);
    }

    void put_page(u32 page, const Bytes& bytes) {
        std::copy(bytes.begin(), bytes.end(), pak.banks[0].begin() + 256 * page);
    }
    u16 inode(u32 table_page, u32 p) const {
        const Bytes& bank0 = pak.banks[0];
        return static_cast<u16>(bank0[256 * table_page + 2 * p] << 8 | bank0[256 * table_page + 2 * p + 1]);
    }

    SerialMachine m;
    MemoryPak pak;
};

TEST_F(TwoBankPak, AChainIntoBank1KeepsBothPartsAndItsData) {
    zarn::test::ScopedResponder bus(pak);
    ASSERT_EQ(mount(m, handle), 0u);
    EXPECT_EQ(m.u32_at(handle + h::status), h::status_mounted);
    EXPECT_EQ(m.u32_at(handle + h::inode_backup), 24u);
    EXPECT_EQ(m.u32_at(handle + h::directory), 40u);
    EXPECT_EQ(m.u32_at(handle + h::first_data_page), 7u);
    EXPECT_EQ(m.u8_at(handle + h::bank_count), 2);
    EXPECT_EQ(inode(1, 7), 0x0101);
    EXPECT_EQ(inode(2, 1), 1);
    EXPECT_EQ(inode(2, 9), 3) << "the orphan is free";
    EXPECT_EQ(inode(4, 9), 3);

    EXPECT_EQ(m.call(func_80034D10, {handle, out}), 0u);
    EXPECT_EQ(m.u32_at(out), (121u - 1 + 127 - 1) * 256);

    Bytes contents(512);
    for (u32 i = 0; i < 512; i++) {
        contents[i] = static_cast<u8>(i ^ 0x5C);
    }
    m.put_bytes(data, contents);
    EXPECT_EQ(m.call_stack(func_80034290, {handle, 0, 1, 0}, {512, data}), 0u);
    EXPECT_EQ(Bytes(pak.banks[0].begin() + 7 * 256, pak.banks[0].begin() + 8 * 256),
              Bytes(contents.begin(), contents.begin() + 256));
    EXPECT_EQ(Bytes(pak.banks[1].begin() + 256, pak.banks[1].begin() + 512),
              Bytes(contents.begin() + 256, contents.end()));
    EXPECT_EQ(m.call_stack(func_80034290, {handle, 0, 0, 256}, {256, back}), 0u);
    EXPECT_EQ(m.bytes_at(back, 256), Bytes(contents.begin() + 256, contents.end()));

    EXPECT_EQ(m.call_stack(func_80034070, {handle, 0x3031, 0x46464646, 0}, {0}), 0u);
    EXPECT_EQ(inode(1, 7), 3);
    EXPECT_EQ(inode(2, 1), 3);
    EXPECT_EQ(m.call(func_80034D10, {handle, out}), 0u);
    EXPECT_EQ(m.u32_at(out), (121u + 127) * 256);
}

} // namespace
} // namespace pak_check_cases
} // namespace serial_test
