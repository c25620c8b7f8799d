/*
 * Checks the base that the save code rests on: the 32-byte device header, the 13 checksummed
 * blocks behind it, and the buffers that hold the image. Start-up takes the buffers, reads the
 * device, formats it if the header is wrong, and otherwise resets the blocks whose checksum fails.
 * Later writes refresh the checksums in the image and then send a range to the device.
 * func_800F4D64 gives the buffers back, so the tests call it before a second start that has to
 * read the device again. Image offsets lie 32 below device offsets throughout.
 */
#include "../save_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_a/save/save_memory.hpp"

#include <gtest/gtest.h>

#include "zarn/core/save.hpp"

#include <algorithm>
#include <numeric>

namespace overlay_a_test {
namespace {

namespace memory = game::save_memory;

const std::vector<u8> header = {0x19, 0x99, 0x09, 0x01, 0x19, 0x99, 0x09, 0x01, 0x19, 0x99, 0x09,
                                0x01, 0x19, 0x99, 0x09, 0x01, 0x19, 0x99, 0x09, 0x01, 0x19, 0x99,
                                0x09, 0x01, 0x19, 0x99, 0x09, 0x01, 0x19, 0x99, 0x09, 0x01};
constexpr u32 repair_length = 0x66E0; // entry 13 of the fixture's table

// A patterned image whose 13 blocks all carry the right checksum.
std::vector<u8> good_image() {
    // Sealing has to come last because it writes checksums over some of the pattern. It covers the
    // blocks only: the character records inside block 0 keep patterned bytes where their own
    // checksums belong.
    std::vector<u8> image = patterned(save_image_size, 0x5A);
    seal_blocks(image);
    return image;
}

// What the defaults leave in block k, for the blocks whose defaults are plain
// bytes: zeros, and the empty marks of the three list areas.
std::vector<u8> plain_defaults(u32 k) {
    std::vector<u8> bytes(save_blocks[k].summed, 0);
    // The marks land at offsets 502, 1026 and 1550 of the block, one in each 524-byte area.
    if (k == 5) {
        for (u32 j = 0; j < 3; j++) {
            bytes[524 * j + 502] = 0xFF;
        }
    }
    return bytes;
}
// Blocks 0, 1 and 10 are left out because their defaults are built from other data. Block 9 stays
// in, with three bytes patched in by expect_formatted.
constexpr u32 plain_blocks[] = {2, 3, 4, 5, 6, 7, 8, 9, 11, 12};

// Blocks at their defaults after a format.
void expect_formatted(const SaveWorld& w) {
    for (u32 k : plain_blocks) {
        std::vector<u8> expected = plain_defaults(k);
        if (k == 9) {
            // Stock record 2 packed behind the zeros: kind 2, then its bytes 5 and 6.
            const std::vector<u8> stock = save_rom::stock_settings(2);
            // The kind takes 2 bits here and each setting 8, so the record needs 18 bits and
            // spills into a third byte.
            const u32 packed = 2u | (u32{stock[5]} << 2) | (u32{stock[6]} << 10);
            expected[0x70] = static_cast<u8>(packed);
            expected[0x71] = static_cast<u8>(packed >> 8);
            expected[0x72] = static_cast<u8>(packed >> 16);
        }
        EXPECT_EQ(w.image_bytes(save_blocks[k].offset, save_blocks[k].summed), expected) << "block " << k;
    }
    EXPECT_EQ(w.image_bytes(0x5184, 6), (std::vector<u8>{0, 0, 0x03, 0xFE, 0x63, 0x81})) << "block 1's kept values";
    // Each record is 264 summed bytes and a 4-byte checksum. 67 of them end at 67 * 268 = 0x4624,
    // where the 16 extensions of 176 + 4 bytes begin. These checksums are separate from the one
    // for block 0 as a whole.
    for (u32 r = 0; r < 67; r++) {
        EXPECT_TRUE(w.sealed(268 * r, 264)) << "character record " << r;
    }
    for (u32 g = 0; g < 16; g++) {
        EXPECT_TRUE(w.sealed(0x4624 + 180 * g, 176)) << "extension " << g;
    }
}

void expect_written_once_guarded(const SaveWorld& w, u32 device_offset, u32 size) {
    const std::vector<cartridge::SaveTransfer> writes = w.writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].offset, device_offset);
    EXPECT_EQ(writes[0].size, size);
    EXPECT_TRUE(writes[0].guarded);
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores,
// and must differ from the others.
struct ForeignDevice {
    const char* name;
    std::vector<u8> bytes; // from device offset 0, zeros after
};

class SaveFormat : public testing::TestWithParam<ForeignDevice> {};

TEST_P(SaveFormat, AForeignDeviceIsFormattedAndThenLoadsClean) {
    SaveWorld w;
    w.put_device(0, GetParam().bytes);
    w.start();

    const std::vector<cartridge::SaveTransfer> writes = w.writes();
    // A format makes two transfers in this order: the 32-byte header at device offset 0, then the
    // blocks behind it. Only the second is guarded.
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].offset, 0u);
    EXPECT_EQ(writes[0].size, 32u);
    EXPECT_FALSE(writes[0].guarded) << "the header write is not guarded";
    EXPECT_EQ(writes[1].offset, 32u);
    EXPECT_EQ(writes[1].size, repair_length);
    EXPECT_TRUE(writes[1].guarded);
    EXPECT_EQ(w.u32_at(memory::result), 0u);

    expect_formatted(w);
    EXPECT_EQ(w.device(0, 32), header);
    EXPECT_EQ(w.device(32, repair_length), w.image_bytes(0, repair_length));
    for (u32 k = 0; k < 13; k++) {
        EXPECT_TRUE(w.block_sealed(k)) << "block " << k;
    }

    // The next run of the overlay finds everything good and writes nothing.
    w.call(func_800F4D64);
    w.start();
    EXPECT_TRUE(w.writes().empty());
    // 0xFFFFFFFF is -1 and asks for all blocks. The result is the number of blocks that had to be
    // reset, and with 0 nothing is written.
    EXPECT_EQ(w.call(func_800EFD08, {0xFFFFFFFFu}), 0u);
    EXPECT_TRUE(w.writes().empty());

    // The save thread took it to the file, and a new start reading that file finds no bad block.
    EXPECT_EQ(w.saved_file(), w.device());
    const std::vector<u8> image = w.image_bytes(0, repair_length);
    w.reopen();
    w.call(func_800F4D64);
    w.start();
    EXPECT_TRUE(w.writes().empty());
    EXPECT_EQ(w.call(func_800EFD08, {0xFFFFFFFFu}), 0u);
    EXPECT_EQ(w.image_bytes(0, repair_length), image);
}

std::vector<u8> header_off_in_last_group() {
    std::vector<u8> bytes = header;
    // Only the last of the eight 4-byte groups is wrong, so a comparison that stops early would
    // accept this header. The blocks behind it are all good, which shows that the header alone can
    // cause a format.
    bytes[31] = 0x02;
    const std::vector<u8> rest = good_image();
    bytes.insert(bytes.end(), rest.begin(), rest.begin() + image_backed);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(Devices, SaveFormat,
                         testing::Values(ForeignDevice{"Zeros", std::vector<u8>(device_size, 0x00)},
                                         ForeignDevice{"Ones", std::vector<u8>(device_size, 0xFF)},
                                         ForeignDevice{"HeaderOffInLastGroup", header_off_in_last_group()}),
                         [](const auto& device) { return std::string(device.param.name); });

TEST(SaveChecksum, FollowsTheBlockFormula) {
    SaveWorld w;
    // Byte k adds k plus the byte shifted left by k & 15. For 1, 2, 3 that is (0 + 1) + (1 + 4) +
    // (2 + 12) = 20, or 0x14. Because of the k term, a longer run of zeros does not sum to zero.
    w.put_bytes(data_at, {1, 2, 3});
    EXPECT_EQ(w.call(func_800EFC00, {data_at, 0}), 0u);
    EXPECT_EQ(w.call(func_800EFC00, {data_at, 0xFFFFFFFFu}), 0u) << "a negative length sums nothing";
    EXPECT_EQ(w.call(func_800EFC00, {data_at, 3}), 0x14u);
    // Long enough to wrap.
    w.fill_bytes(data_at, 0xFF, 0x5164);
    u32 expected = 0;
    for (u32 k = 0; k < 0x5164; k++) {
        expected += k + (0xFFu << (k & 15));
    }
    EXPECT_EQ(w.call(func_800EFC00, {data_at, 0x5164}), expected);
}

TEST(SaveChecksum, IsStoredBigEndianBehindTheSummedBytesAtAnyAlignment) {
    SaveWorld w;
    w.start();
    w.forget();
    // Block 8 sums three bytes for this test, so its checksum lies off a word boundary.
    w.put_u16(memory::block_entry(8) + 4, 3);
    const u32 block8 = w.image() + 0x61C0;
    w.put_bytes(block8, {1, 2, 3, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA});
    const std::vector<u8> block9 = w.image_bytes(0x61E0, 0x80);
    w.call(func_800EFC40, {8});
    // The final 0xAA must survive, which shows that exactly four bytes were stored. A plain word
    // store would not be aligned at this address.
    EXPECT_EQ(w.bytes_at(block8, 8), (std::vector<u8>{1, 2, 3, 0x00, 0x00, 0x00, 0x14, 0xAA}));
    EXPECT_EQ(w.image_bytes(0x61E0, 0x80), block9);
    EXPECT_TRUE(w.writes().empty()) << "no transfer";
}

TEST(SaveRepair, AFlippedByteResetsItsBlockAloneAndRewritesTheRange) {
    SaveWorld w;
    const std::vector<u8> image = good_image();
    w.put_good_device(image);
    w.start();
    EXPECT_TRUE(w.writes().empty());
    EXPECT_EQ(w.image_bytes(0, image_backed), std::vector<u8>(image.begin(), image.begin() + image_backed));

    // Damaged on the device: the load repairs it.
    std::vector<u8> flipped = image;
    // Flipping bit 4 of byte 0x123 moves the sum by 0x10 << 3 = 0x80, so block 5 no longer matches
    // its stored checksum. The header stays right, so this leads to a repair and not a format.
    flipped[0x5880 + 0x123] ^= 0x10;
    w.put_good_device(flipped);
    w.call(func_800F4D64);
    w.start();
    // One bad block is enough to send the whole range again, not just that block's bytes.
    expect_written_once_guarded(w, 32, repair_length);
    const BlockEntry& b5 = save_blocks[5];
    EXPECT_EQ(w.image_bytes(b5.offset, b5.summed), plain_defaults(5));
    for (u32 k = 0; k < 13; k++) {
        EXPECT_TRUE(w.block_sealed(k)) << "block " << k;
        if (k != 5) {
            const BlockEntry& e = save_blocks[k];
            EXPECT_EQ(w.image_bytes(e.offset, e.summed),
                      std::vector<u8>(image.begin() + e.offset, image.begin() + e.offset + e.summed))
                << "block " << k;
        }
    }
    EXPECT_EQ(w.device(32, repair_length), w.image_bytes(0, repair_length));

    // Damaged in the image: the count comes back.
    w.forget();
    // The block was reset just before, so this byte was 0 and the change is sure to upset the
    // checksum.
    w.put_u8(w.image() + 0x5880 + 7, 0x3C);
    EXPECT_EQ(w.call(func_800EFD08, {0xFFFFFFFFu}), 1u);
    EXPECT_EQ(w.image_bytes(b5.offset, b5.summed), plain_defaults(5));
    expect_written_once_guarded(w, 32, repair_length);
}

TEST(SaveRepair, BlockZeroIsRepairedRecordByRecordAndOneBlockCanBeCheckedAlone) {
    SaveWorld w;
    std::vector<u8> image = good_image();
    image[40] ^= 1;     // block 0
    image[0x6300] ^= 1; // block 10
    w.put_good_device(image);
    w.start();
    expect_written_once_guarded(w, 32, repair_length);
    // The patterned records fail their own checksums: each is rebuilt, the two bytes it does not build stay.
    for (u32 r = 0; r < 67; r++) {
        EXPECT_TRUE(w.sealed(268 * r, 264)) << "character record " << r;
        EXPECT_EQ(w.image_bytes(268 * r + 262, 2),
                  std::vector<u8>(image.begin() + 268 * r + 262, image.begin() + 268 * r + 264));
    }
    // Block 10 is packed from the member lists reset to their built-in defaults.
    std::vector<u8> lists;
    for (u32 i = 0; i < 11; i++) {
        const u32 row = 0x8009EE50 + 56 * i;
        const std::vector<u8> kept = w.bytes_at(row + 34, 20);
        lists.insert(lists.end(), kept.begin(), kept.end());
        for (u32 d = 0; d < 8; d++) {
            lists.push_back(static_cast<u8>(w.u16_at(row + 2 + 4 * d)));
        }
    }
    EXPECT_EQ(w.image_bytes(0x6260, 308), lists);
    EXPECT_EQ(w.image_bytes(0x5200, 0x380), std::vector<u8>(image.begin() + 0x5200, image.begin() + 0x5580));

    // Checking one good block alone counts nothing and writes nothing.
    w.forget();
    EXPECT_EQ(w.call(func_800EFD08, {3}), 0u);
    // Block 3 is now bad, but a check of block 4 must neither count nor repair it. Only the next
    // call, which names block 3, resets it.
    w.put_u8(w.image() + 0x55A0, 0x77);
    EXPECT_EQ(w.call(func_800EFD08, {4}), 0u) << "block 3 is not looked at";
    EXPECT_TRUE(w.writes().empty());
    EXPECT_EQ(w.call(func_800EFD08, {3}), 1u);
    EXPECT_EQ(w.image_bytes(0x55A0, 32), plain_defaults(3));
}

TEST(SaveWrites, AWriteRefreshesEveryChecksumAndSendsOnlyItsRange) {
    SaveWorld w;
    w.put_good_device(good_image());
    w.start();
    const std::vector<u8> device_before = w.device();
    // This change gets a fresh checksum in the image but does not reach the device. The comparison
    // at the end therefore expects the old device with block 1 alone replaced.
    w.put_u8(w.image() + 0x5200, 0x5C); // block 2, not written
    w.put_u8(w.image() + 0x5190, 0x3E); // block 1
    EXPECT_EQ(w.call(func_800F05D8, {1}), 0u);
    expect_written_once_guarded(w, 32 + 0x5180, 0x80);
    EXPECT_EQ(w.u32_at(memory::result), 0u);
    EXPECT_TRUE(w.block_sealed(1));
    EXPECT_TRUE(w.block_sealed(2)) << "refreshed in the image";
    std::vector<u8> expected = device_before;
    const std::vector<u8> block1 = w.image_bytes(0x5180, 0x80);
    std::copy(block1.begin(), block1.end(), expected.begin() + 32 + 0x5180);
    EXPECT_EQ(w.device(), expected);

    // A range of no bytes still refreshes the checksums and returns 0.
    w.forget();
    w.put_u8(w.image() + 0x6680, 0x01);
    // func_800F03C0 takes an image offset and a size, and passes even an empty range on as a
    // transfer. func_800F05D8 and func_800F0638 add the guard around their writes.
    EXPECT_EQ(w.call(func_800F03C0, {0x100, 0}), 0u);
    EXPECT_TRUE(w.block_sealed(12));
    ASSERT_EQ(w.writes().size(), 1u);
    EXPECT_EQ(w.writes()[0].size, 0u);
    EXPECT_FALSE(w.writes()[0].guarded) << "a bare write is the caller's to guard";

    w.forget();
    EXPECT_EQ(w.call(func_800F0638, {0x6680, 0x44}), 0u);
    expect_written_once_guarded(w, 32 + 0x6680, 0x44);
}

TEST(SaveWrites, TheWriteInhibitKeepsDeviceAndChecksums) {
    SaveWorld w;
    w.put_good_device(good_image());
    w.start();
    const std::vector<u8> device_before = w.device();
    w.put_u32(memory::write_inhibit, 1);
    w.put_u8(w.image() + 0x5190, 0x3E);
    // Block 1's checksum takes the last four bytes of its 0x80. While writing is inhibited it is
    // not refreshed, so the changed byte leaves the block unsealed.
    const std::vector<u8> stored = w.image_bytes(0x51FC, 4);
    // The result is 0 here too, just as after a completed write, so a caller cannot tell from it
    // that nothing was sent.
    EXPECT_EQ(w.call(func_800F05D8, {1}), 0u);
    EXPECT_EQ(w.call(func_800F03C0, {0, 0x66E0}), 0u);
    EXPECT_TRUE(w.writes().empty());
    EXPECT_EQ(w.image_bytes(0x51FC, 4), stored);
    EXPECT_FALSE(w.block_sealed(1));
    EXPECT_EQ(w.device(), device_before);
}

TEST(SaveDeviceEnd, NothingMovesPastTheDevice) {
    SaveWorld w;
    w.put_good_device(good_image());
    w.start();
    const u32 image = w.image();
    // The image is as large as the device, but its first byte belongs at device offset 32. Its
    // last 32 bytes therefore have no place there, and a load has to clear them without running on
    // into the pak buffer.
    w.fill_bytes(image + image_backed, 0xAA, 32);
    w.fill_bytes(image + save_image_size, 0xBB, 64); // the pak buffer behind the image
    w.forget();
    w.call(func_800F497C);
    EXPECT_EQ(w.image_bytes(image_backed, 32), std::vector<u8>(32, 0)) << "left open: zero";
    EXPECT_EQ(w.bytes_at(image + save_image_size, 64), std::vector<u8>(64, 0xBB));
    const std::vector<cartridge::SaveTransfer>& reads = cartridge::save_transfers();
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[1].offset + reads[1].size, device_size);

    // A write that reaches past the end sends what the device holds.
    w.fill_bytes(image + 0x7FD0, 0xC3, 0x30);
    EXPECT_EQ(w.call(func_800F03C0, {0x7FD0, 0x30}), 0u);
    EXPECT_EQ(w.call(func_800F03C0, {0x7FF0, 0x10}), 0u);
    for (const cartridge::SaveTransfer& t : w.writes()) {
        EXPECT_LE(t.offset + t.size, device_size);
    }
    EXPECT_EQ(w.device(device_size - 16, 16), std::vector<u8>(16, 0xC3));
    EXPECT_EQ(zarn::save_buffer_size(), device_size);
    EXPECT_EQ(w.saved_file().size(), device_size);
}

TEST(SaveStartUp, TakesTheBuffersAndGivesThemBack) {
    SaveWorld w;
    // Values other than the expected 0 and 255 are planted first, so that the test sees start-up
    // reset them.
    w.put_u32(memory::pak_file_number, 7);
    w.put_u8(memory::pak_port, 2);
    w.start();
    const u32 block = w.u32_at(memory::buffers);
    ASSERT_NE(block, 0u);
    EXPECT_EQ(w.image(), block);
    // Image and pak buffer share one allocation of 0xA000 bytes: 0x8000 for the image and the rest
    // for the pak. One free of the first address releases both.
    EXPECT_EQ(w.u32_at(memory::pak_buffer), block + 0x8000);
    EXPECT_EQ(w.u32_at(memory::pak_file_number), 0u);
    EXPECT_EQ(w.u8_at(memory::pak_port), 255);
    EXPECT_EQ(w.u32_at(memory::handle), 0x8004BFA8u);
    bool allocated = false;
    for (const auto& a : character_test::neighbours().allocations) {
        allocated = allocated || (a.size == 0xA000 && a.address == block);
    }
    EXPECT_TRUE(allocated);

    // A start that finds the buffers held keeps them; the pak file list is dropped.
    w.put_u32(memory::pak_file_list, data_at);
    w.start();
    EXPECT_EQ(w.image(), block);
    EXPECT_EQ(w.u32_at(memory::pak_file_list), 0u);

    // This address differs from the one planted before the second start, so finding it among the
    // frees proves that the release itself freed the list.
    w.put_u32(memory::pak_file_list, data_at + 0x100);
    w.call(func_800F4D64);
    EXPECT_EQ(w.u32_at(memory::buffers), 0u);
    EXPECT_EQ(w.u32_at(memory::pak_file_list), 0u);
    const auto& frees = character_test::neighbours().frees;
    EXPECT_NE(std::find(frees.begin(), frees.end(), block), frees.end());
    EXPECT_NE(std::find(frees.begin(), frees.end(), data_at + 0x100), frees.end());
}

} // namespace
} // namespace overlay_a_test
