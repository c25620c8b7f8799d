// Files on the controller pak: create, find, write, read, state, delete and
// free space, on the runtime's pak image and across a reopen from disk.
#include "serial_world.hpp"

#include "game/functions.hpp"
#include "game/sdk/serial/pak.hpp"
#include "game/sdk/serial/pak_file_state.hpp"
#include "game/sdk/serial/pak_handle.hpp"
#include "zarn/core/pak.hpp"
#include "zarn/core/pak_testing.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace serial_test {
namespace pak_files_cases {
namespace {

namespace h = game::pak_handle;
namespace st = game::pak_file_state;

// The tests share one guest memory layout. data and back lie 0x3000 apart, so the largest transfer
// here, 8192 (0x2000) bytes, can be written from one and read into the other without overlap.
constexpr u32 handle = records_at;
constexpr u32 name = records_at + 0x100;
constexpr u32 other_name = records_at + 0x120;
constexpr u32 extension = records_at + 0x140;
constexpr u32 number = records_at + 0x150;
constexpr u32 out = records_at + 0x160;
constexpr u32 state = records_at + 0x180;
constexpr u32 data = records_at + 0x1000;
constexpr u32 back = records_at + 0x4000;

constexpr u16 company = 0x3031;
constexpr u32 game_code = 0x4E5A4145;
// The inode page has 128 entries and the first file starts at page 5, so an empty pak offers 123
// pages of 256 bytes, 31488 in all.
constexpr u32 empty_free = 123 * 256;
constexpr u32 minus_one = 0xFFFFFFFFu;

// The i >> 8 term makes pages differ: i * 13 alone repeats every 256 bytes, so a transfer from the
// wrong page would go unnoticed. Byte 0 is 0, while byte 256 is 1.
Bytes file_data(u32 size) {
    Bytes bytes(size);
    for (u32 i = 0; i < size; i++) {
        bytes[i] = static_cast<u8>(i * 13 + (i >> 8));
    }
    return bytes;
}

// The inode page of bank 0 in the image, as 128 entries.
std::vector<u16> inode_entries(const SerialMachine& m) {
    std::vector<u16> entries;
    // Page 1 is blocks 8 to 15. Each block holds 16 big-endian halves, so an index in the result
    // is a page number.
    for (u32 k = 0; k < 8; k++) {
        const Bytes b = m.image_block(8 + k);
        for (u32 i = 0; i < 32; i += 2) {
            entries.push_back(static_cast<u16>(b[i] << 8 | b[i + 1]));
        }
    }
    return entries;
}

class PakFiles : public ::testing::Test {
protected:
    void SetUp() override {
        m.put_string(name, "ZARN SAVE DATA!");
        m.put_string(other_name, "ANOTHER FILE");
        m.put_bytes(extension, {'A', 0, 0, 0});
        ASSERT_EQ(mount(m, handle), 0u);
    }

    // Returns the routine's result code. The marker 0x5555 in number tells an output that was
    // written from one left alone. The first four arguments go in registers, the rest on the
    // stack.
    u32 create(u32 size, u32 file_name = name, u16 code_company = company, u32 code = game_code) {
        m.put_u32(number, 0x5555);
        return m.call_stack(func_80033C40, {handle, code_company, code, file_name}, {extension, size, number});
    }
    u32 find(u32 file_name = name) {
        m.put_u32(number, 0x5555);
        return m.call_stack(func_80034870, {handle, company, game_code, file_name}, {extension, number});
    }
    u32 remove(u32 file_name = name) {
        return m.call_stack(func_80034070, {handle, company, game_code, file_name}, {extension});
    }
    // A write of 1 copies buffer into the file and 0 copies the file into buffer; offset and
    // length are in bytes.
    u32 transfer(u32 file, u32 write, u32 offset, u32 length, u32 buffer) {
        return m.call_stack(func_80034290, {handle, file, write, offset}, {length, buffer});
    }
    u32 free_bytes() {
        EXPECT_EQ(m.call(func_80034D10, {handle, out}), 0u);
        return m.u32_at(out);
    }

    SerialMachine m;
};

TEST_F(PakFiles, An8KFileRoundTripsAndItsDeleteFreesIt) {
    // Stale 0xA5 bytes below the stack pointer would show up in the directory entry if the routine
    // copied parts of its frame that it never set.
    m.dirty_stack(0x1000, 0xA5);
    ASSERT_EQ(create(8192), 0u);
    EXPECT_EQ(m.u32_at(number), 0u);
    EXPECT_EQ(free_bytes(), empty_free - 8192);

    // The directory entry: codes, first page 5, the reserved half 0, the name
    // and extension; the bytes it does not set are zero, not stack contents.
    Bytes entry{0x4E, 0x5A, 0x41, 0x45, 0x30, 0x31, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 'A', 0, 0, 0};
    for (char c : std::string("ZARN SAVE DATA!")) {
        entry.push_back(static_cast<u8>(c));
    }
    entry.push_back(0);
    EXPECT_EQ(m.image_block(24), entry);
    // 32 pages linked in page order from 5, the last one ending the file.
    const std::vector<u16> inodes = inode_entries(m);
    // An entry holds the number of the file's next page. Pages 5 to 36 are the 32 pages of 8192
    // bytes; 1 ends the chain, and 3 marks page 37 as still free.
    for (u32 p = 5; p < 36; p++) {
        EXPECT_EQ(inodes[p], p + 1) << p;
    }
    EXPECT_EQ(inodes[36], 1);
    EXPECT_EQ(inodes[37], 3);

    EXPECT_EQ(transfer(0, 0, 0, 32, back), 6u) << "never written";
    const Bytes written = file_data(8192);
    m.put_bytes(data, written);
    EXPECT_EQ(transfer(0, 1, 0, 8192, data), 0u);
    // The first write sets bit 1 of the entry's byte 8. Before that a read gives 6, as above.
    EXPECT_EQ(m.image_block(24)[8] & 2, 2) << "written";
    EXPECT_EQ(transfer(0, 0, 0, 8192, back), 0u);
    EXPECT_EQ(m.bytes_at(back, 8192), written);
    // An offset of 256 starts at the second page: page 6, from its block 2.
    EXPECT_EQ(transfer(0, 0, 256 + 64, 64, back), 0u);
    EXPECT_EQ(m.bytes_at(back, 64), Bytes(written.begin() + 320, written.begin() + 384));
    EXPECT_EQ(m.image_block(8 * 6 + 2), Bytes(written.begin() + 320, written.begin() + 352));

    EXPECT_EQ(m.call(func_800346D0, {handle, 0, state}), 0u);
    EXPECT_EQ(m.u32_at(state + st::file_size), 8192u);
    EXPECT_EQ(m.u32_at(state + st::game_code), game_code);
    EXPECT_EQ(m.u16_at(state + st::company), company);
    EXPECT_EQ(m.bytes_at(state + st::extension, 4), (Bytes{'A', 0, 0, 0}));
    EXPECT_EQ(m.string_at(state + st::name), "ZARN SAVE DATA!");

    EXPECT_EQ(remove(), 0u);
    EXPECT_EQ(free_bytes(), empty_free);
    // The delete clears the whole 32-byte entry as well as freeing the pages, so the search below
    // finds nothing: result 5 and file number -1.
    EXPECT_EQ(m.image_block(24), Bytes(32, 0));
    EXPECT_EQ(find(), 5u);
    EXPECT_EQ(m.u32_at(number), minus_one);
    EXPECT_EQ(m.waiting(si_queue), 0);
}

TEST_F(PakFiles, CreateRefusesDuplicatesAFullDirectoryAndTooLargeFiles) {
    ASSERT_EQ(create(1), 0u);
    EXPECT_EQ(free_bytes(), empty_free - 256) << "one byte takes a page";
    // Block 25 is the second directory entry. It must stay as it is when the duplicate is refused.
    const Bytes entries = m.image_block(25);
    // A duplicate gives 9 and still delivers the number of the existing file, here 0.
    EXPECT_EQ(create(1), 9u);
    EXPECT_EQ(m.u32_at(number), 0u);
    EXPECT_EQ(m.image_block(25), entries);
    EXPECT_EQ(free_bytes(), empty_free - 256);

    // One page is taken, so 122 are left, or 31232 bytes. One byte more needs a 123rd page and
    // gives 7.
    EXPECT_EQ(create(empty_free - 256 + 1, other_name), 7u);
    // A zero size, company or game code gives 5. None of these refusals uses up a directory entry,
    // since the loop below still gets numbers 1 to 15.
    EXPECT_EQ(create(0, other_name), 5u);
    EXPECT_EQ(create(256, other_name, 0), 5u);
    EXPECT_EQ(create(256, other_name, company, 0), 5u);

    for (u32 i = 1; i < 16; i++) {
        // A new first letter makes each name unique; a repeated one would give 9. With file 0
        // these 15 files fill all 16 entries, so the next create gives 8 although pages are free.
        m.put_u8(other_name, static_cast<u8>('a' + i));
        ASSERT_EQ(create(256, other_name), 0u) << i;
        EXPECT_EQ(m.u32_at(number), i);
    }
    m.put_u8(other_name, 'z');
    EXPECT_EQ(create(256, other_name), 8u);
    EXPECT_EQ(m.u32_at(number), minus_one);
    EXPECT_EQ(m.call(func_80034E20, {handle, out, out + 4}), 0u);
    EXPECT_EQ(m.u32_at(out + 4), 16u);
    EXPECT_EQ(free_bytes(), empty_free - 16 * 256);
}

TEST_F(PakFiles, FreedPagesAreTakenAgainInPageOrder) {
    ASSERT_EQ(create(512), 0u);             // pages 5, 6
    ASSERT_EQ(create(256, other_name), 0u); // page 7
    ASSERT_EQ(remove(), 0u);
    // Pages 5 and 6 are free again but 7 is in use, so three pages come out as 5, 6 and 8. Entry 6
    // therefore links past page 7, which remains the one-page chain of the other file.
    ASSERT_EQ(create(3 * 256), 0u);
    EXPECT_EQ(m.u32_at(number), 0u);
    const std::vector<u16> inodes = inode_entries(m);
    EXPECT_EQ(inodes[5], 6);
    EXPECT_EQ(inodes[6], 8);
    EXPECT_EQ(inodes[7], 1);
    EXPECT_EQ(inodes[8], 1);
    EXPECT_EQ(m.call(func_800346D0, {handle, 0, state}), 0u);
    // The size is counted in whole pages: three linked pages of 256 bytes.
    EXPECT_EQ(m.u32_at(state + st::file_size), 768u);
}

struct ArgumentCase {
    u32 file;
    u32 offset;
    u32 length;
};

TEST_F(PakFiles, TransfersTakeWholeBlocksOfAnExistingFile) {
    ASSERT_EQ(create(512), 0u);
    // In order: no length, a length and then an offset that are not multiples of 32, a negative
    // offset, a negative file, a file past the last number 15, and a file number in range whose
    // entry is empty.
    const ArgumentCase cases[] = {{0, 0, 0},          {0, 0, 16},  {0, 16, 32}, {0, minus_one, 32},
                                  {minus_one, 0, 32}, {16, 0, 32}, {1, 0, 32}};
    for (const ArgumentCase& c : cases) {
        EXPECT_EQ(transfer(c.file, 1, c.offset, c.length, data), 5u) << c.file << " " << c.offset << " " << c.length;
    }
    EXPECT_EQ(transfer(0, 1, 512, 32, data), 5u) << "past the file's end";
    EXPECT_EQ(m.call(func_800346D0, {handle, 1, state}), 5u);
    // Clearing the status word unmounts the handle. The search then gives 5, the same code as for
    // a missing file, so 5 alone does not tell the two apart.
    m.put_u32(handle + h::status, 0);
    EXPECT_EQ(transfer(0, 1, 0, 32, data), 5u) << "not mounted";
    EXPECT_EQ(find(), 5u);
}

TEST_F(PakFiles, FilesPersistAcrossAReopenFromDisk) {
    ASSERT_EQ(create(1024), 0u);
    m.put_bytes(data, file_data(1024));
    ASSERT_EQ(transfer(0, 1, 0, 1024, data), 0u);
    EXPECT_FALSE(zarn::pak_image_dirty()) << "every transfer that changed the image wrote it back";

    std::ifstream in(m.pak_path(), std::ios::binary);
    // The braces keep this from being read as a function declaration. Iterators do not convert to
    // bytes, so the range constructor is chosen.
    const Bytes on_disk{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(on_disk.size(), 0x8000u);
    // 1024 bytes fill four pages, 5 to 8, in order.
    EXPECT_EQ(Bytes(on_disk.begin() + 5 * 256, on_disk.begin() + 9 * 256), file_data(1024));

    // The image forgotten: it is loaded again from the file.
    zarn::reset_pak_image();
    // Zeroing the handle makes sure that nothing the first mount stored there helps the second
    // one.
    m.put_bytes(handle, Bytes(h::size, 0));
    ASSERT_EQ(mount(m, handle), 0u);
    ASSERT_EQ(find(), 0u);
    EXPECT_EQ(m.u32_at(number), 0u);
    ASSERT_EQ(transfer(0, 0, 0, 1024, back), 0u);
    EXPECT_EQ(m.bytes_at(back, 1024), file_data(1024));
    EXPECT_EQ(free_bytes(), empty_free - 1024);
}

} // namespace
} // namespace pak_files_cases
} // namespace serial_test
