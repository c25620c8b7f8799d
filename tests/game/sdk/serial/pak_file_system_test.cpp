// Mounting the controller pak's file system, its id block and copies, the
// rebuild and the inode pages, on the runtime's formatted pak image.
#include "serial_world.hpp"

#include "game/functions.hpp"
#include "game/sdk/serial/pak.hpp"
#include "game/sdk/serial/pak_handle.hpp"
#include "game/sdk/serial/serial.hpp"

#include <gtest/gtest.h>

namespace serial_test {
namespace pak_file_system_cases {
namespace {

namespace sdk = game::sdk;
namespace h = game::pak_handle;

// Mounts the pak image held by the SerialMachine, damages chosen blocks before or after, and
// compares return codes, handle fields and image blocks. A mount fills the handle that the later
// calls work from, so most tests start with one. The id block lies in block 1 with copies in 3, 4
// and 6, the inode table in blocks 8 to 15 and its backup in 16 to 23. The scratch area at page
// has room for two 256-byte pages and ends exactly where out begins.
constexpr u32 handle = records_at;
constexpr u32 page = records_at + 0x100;
constexpr u32 out = records_at + 0x300;

// The cast wraps past 0xFF: starting at 0xF0, the last byte is 0xF0 + 31 = 0x10F, stored as 0x0F.
Bytes counting(u8 from) {
    Bytes bytes(32);
    for (u32 i = 0; i < 32; i++) {
        bytes[i] = static_cast<u8>(from + i);
    }
    return bytes;
}

// A failed call is reported but does not stop the test; the value returned is then whatever out
// holds.
u32 free_bytes(SerialMachine& m) {
    EXPECT_EQ(m.call(func_80034D10, {handle, out}), 0u);
    return m.u32_at(out);
}

TEST(PakFileSystem, MountsTheFormattedImage) {
    SerialMachine m;
    // A recognisable pattern, so that the check after the mount can tell whether the probe
    // restored the block.
    m.put_image_block(0, counting(0x30));
    const Bytes id = m.image_block(1);
    EXPECT_EQ(mount(m, handle), 0u);
    EXPECT_EQ(m.u32_at(handle + h::status), h::status_mounted);
    EXPECT_EQ(m.u32_at(handle + h::queue), si_queue);
    EXPECT_EQ(m.u32_at(handle + h::channel), 0u);
    EXPECT_EQ(m.bytes_at(handle + h::id_block, 32), id);
    EXPECT_EQ(m.bytes_at(handle + h::label, 32), m.image_block(7));
    EXPECT_EQ(m.u32_at(handle + h::version), 0u);
    EXPECT_EQ(m.u32_at(handle + h::entry_count), 16u);
    EXPECT_EQ(m.u32_at(handle + h::inode_table), 8u);
    EXPECT_EQ(m.u32_at(handle + h::inode_backup), 16u);
    EXPECT_EQ(m.u32_at(handle + h::directory), 24u);
    // The directory's 16 entries fill blocks 24 to 39, and at eight blocks to a page 40 / 8 = 5 is
    // the first page left for data. Of the 128 inode entries that leaves 123 free pages.
    EXPECT_EQ(m.u32_at(handle + h::first_data_page), 5u);
    EXPECT_EQ(m.u8_at(handle + h::bank_count), 1);
    EXPECT_EQ(m.u8_at(handle + h::current_bank), 0);
    EXPECT_EQ(m.image_block(0), counting(0x30)) << "the probe puts block 0 back";
    EXPECT_EQ(free_bytes(m), 123u * 256);
    EXPECT_EQ(m.call(func_80034E20, {handle, out, out + 4}), 0u);
    EXPECT_EQ(m.u32_at(out), 16u);
    EXPECT_EQ(m.u32_at(out + 4), 0u);
    EXPECT_EQ(m.waiting(si_queue), 0);
}

TEST(PakFileSystem, DamagedIdIsRestoredFromTheFirstIntactCopy) {
    SerialMachine m;
    const Bytes good = m.image_block(1);
    Bytes bad = good;
    bad[5] ^= 0x10;
    m.put_image_block(1, bad);
    // Block 3 is spoiled as well, so the good bytes can only come from block 4 or 6, and both bad
    // blocks must be rewritten.
    m.put_image_block(3, Bytes(32, 0x33));
    EXPECT_EQ(mount(m, handle), 0u);
    for (u32 block : {1u, 3u, 4u, 6u}) {
        EXPECT_EQ(m.image_block(block), good) << block;
    }
    EXPECT_EQ(m.u32_at(handle + h::status), h::status_mounted);
}

TEST(PakFileSystem, WithoutAnIntactCopyTheRepairRebuildsTheId) {
    SerialMachine m;
    Bytes old = m.image_block(1);
    old[0] = 0x5A; // breaks the sums
    for (u32 block : {1u, 3u, 4u, 6u}) {
        m.put_image_block(block, old);
    }
    m.put_image_block(0, counting(0x10));
    // With all four copies broken alike, the mount gives up with 10 and only sets the status bit,
    // which the repair call below requires.
    EXPECT_EQ(mount(m, handle), 10u);
    EXPECT_EQ(m.u32_at(handle + h::status), h::status_id_unusable);

    EXPECT_EQ(m.call(func_800351F0, {handle}), 0u);
    EXPECT_EQ(m.u32_at(handle + h::status) & h::status_id_unusable, 0u);
    const Bytes rebuilt = m.image_block(1);
    EXPECT_EQ((Bytes(rebuilt.begin(), rebuilt.begin() + 4)), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ((Bytes(rebuilt.begin() + 8, rebuilt.begin() + 24)), (Bytes(old.begin() + 8, old.begin() + 24)));
    EXPECT_EQ(rebuilt[24] * 256 + rebuilt[25], 0x0001) << "device id bit 0 set";
    EXPECT_EQ(rebuilt[26], 1) << "one bank";
    EXPECT_EQ(rebuilt[27], old[27]);
    // Recomputing the sums changes nothing, so the rebuilt block already carries the right ones.
    EXPECT_EQ(with_id_sums(rebuilt), rebuilt);
    for (u32 block : {3u, 4u, 6u}) {
        EXPECT_EQ(m.image_block(block), rebuilt) << block;
    }
    // Counting banks marked block 0: bank 0 with 0x80 and its bytes inverted,
    // then bank 1, the same memory, with 0x81 and inverted back.
    Bytes marked = counting(0x10);
    marked[0] = 0x81;
    EXPECT_EQ(m.image_block(0), marked);
    EXPECT_EQ(m.bytes_at(handle + h::id_block, 32), rebuilt);
    EXPECT_EQ(mount(m, handle), 0u);

    // Without either status bit there is nothing to repair.
    m.put_u32(handle + h::status, 0);
    EXPECT_EQ(m.call(func_800351F0, {handle}), 5u);
}

TEST(PakFileSystem, AnIdWithoutItsUsableBitIsRebuilt) {
    SerialMachine m;
    Bytes id = m.image_block(1);
    id[25] = 0x00;
    // The sums must be renewed after the edit, or this would be a damaged id. All four copies get
    // the same bytes, so none with the bit set is left to restore, and here the mount itself does
    // the rebuild and returns 0.
    id = with_id_sums(id);
    for (u32 block : {1u, 3u, 4u, 6u}) {
        m.put_image_block(block, id);
    }
    EXPECT_EQ(mount(m, handle), 0u);
    const Bytes rebuilt = m.image_block(1);
    EXPECT_EQ(rebuilt[25] & 1, 1);
    EXPECT_EQ(rebuilt[26], 1);
    EXPECT_EQ(m.u8_at(handle + h::bank_count), 1);
    EXPECT_EQ(m.bytes_at(handle + h::id_block, 32), rebuilt);
}

TEST(PakFileSystem, InodePagesComeFromTheCacheUntilAStatusCheck) {
    SerialMachine m;
    ASSERT_EQ(mount(m, handle), 0u);
    zarn::test::serial_log().clear();
    EXPECT_EQ(m.call(func_80035C1C, {handle, page, 0, 0}), 0u);
    const int transfers = m.writes(game::sdk::si_accessory_block);
    EXPECT_EQ(m.call(func_80035C1C, {handle, page + 0x100, 0, 0}), 0u);
    EXPECT_EQ(m.writes(game::sdk::si_accessory_block), transfers) << "the second read is the cache's";
    EXPECT_EQ(m.bytes_at(page + 0x100, 256), m.bytes_at(page, 256));
    EXPECT_EQ(m.call(func_80035250, {si_queue, 0}), 0u);
    const int after_check = m.writes(game::sdk::si_accessory_block);
    EXPECT_EQ(m.call(func_80035C1C, {handle, page, 0, 0}), 0u);
    // A page of 256 bytes is read as eight blocks of 32, so dropping the cache costs exactly eight
    // more frames.
    EXPECT_EQ(m.writes(game::sdk::si_accessory_block), after_check + 8);
}

TEST(PakFileSystem, DamagedInodeTableIsServedFromTheBackupAndRepaired) {
    SerialMachine m;
    ASSERT_EQ(mount(m, handle), 0u);
    Bytes table(256);
    for (u32 k = 0; k < 8; k++) {
        const Bytes b = m.image_block(16 + k);
        std::copy(b.begin(), b.end(), table.begin() + 32 * k);
    }
    Bytes broken = m.image_block(9);
    // Byte 3 of the table's second block is byte 35 of the page, the low byte of entry 17. That
    // lies in the data pages' part, which the page checksum covers.
    broken[3] ^= 0x01;
    m.put_image_block(9, broken);
    m.call(func_80035250, {si_queue, 0}); // drops the cache
    EXPECT_EQ(m.call(func_80035C1C, {handle, page, 0, 0}), 0u);
    EXPECT_EQ(m.bytes_at(page, 256), table);
    for (u32 k = 0; k < 8; k++) {
        EXPECT_EQ(m.image_block(8 + k), m.image_block(16 + k)) << k;
    }

    m.put_image_block(9, broken);
    // Block 17 is the backup's counterpart of block 9, so now neither table passes and the read
    // fails with 3.
    m.put_image_block(17, broken);
    m.call(func_80035250, {si_queue, 0});
    EXPECT_EQ(m.call(func_80035C1C, {handle, page, 0, 0}), 3u);
}

TEST(PakFileSystem, AnotherPakInThePortIsNoticed) {
    SerialMachine m;
    ASSERT_EQ(mount(m, handle), 0u);
    EXPECT_EQ(m.call(func_80035B64, {handle}), 0u);
    Bytes other = m.image_block(1);
    other[4] ^= 0xFF;
    // Valid sums make this an intact id of a different pak rather than a damaged one; it no longer
    // matches the id kept in the handle, and both calls return 2.
    m.put_image_block(1, with_id_sums(other));
    EXPECT_EQ(m.call(func_80035B64, {handle}), 2u);
    EXPECT_EQ(m.call(func_80034D10, {handle, out}), 2u);
}

TEST(PakFileSystem, SmallHelpersCompareAndSumBytes) {
    SerialMachine m;
    m.put_bytes(page, counting(0xF0));
    m.put_bytes(page + 0x40, counting(0xF0));
    EXPECT_EQ(m.call(func_80037570, {page, page + 0x40, 32}), 0u);
    m.put_u8(page + 0x40 + 31, 0);
    EXPECT_EQ(m.call(func_80037570, {page, page + 0x40, 32}), 1u);
    // One byte fewer leaves the changed last byte out of the comparison.
    EXPECT_EQ(m.call(func_80037570, {page, page + 0x40, 31}), 0u);
    // 0xF0 to 0xFF and 0x00 to 0x0F: 16 x 0xF0 + 120 + 120.
    EXPECT_EQ(m.call(func_800354D0, {page, 32}), 16u * 0xF0 + 240);
    EXPECT_EQ(m.call(func_800354D0, {page, 0}), 0u);
    // As a signed number this count is -1, and it sums nothing, just like 0.
    EXPECT_EQ(m.call(func_800354D0, {page, 0xFFFFFFFFu}), 0u);

    const Bytes id = m.image_block(1);
    m.put_bytes(page, id);
    m.call(func_80035504, {page, out, out + 2});
    EXPECT_EQ(m.u16_at(out), id[28] * 256 + id[29]);
    EXPECT_EQ(m.u16_at(out + 2), id[30] * 256 + id[31]);
    // The two stored sums complement each other to 0xFFF2 modulo 0x10000: 0x1234, for example,
    // would pair with 0xEDBE.
    EXPECT_EQ((m.u16_at(out) + m.u16_at(out + 2)) & 0xFFFF, 0xFFF2);
}

} // namespace
} // namespace pak_file_system_cases
} // namespace serial_test
