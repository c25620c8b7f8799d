/*
 * Runs the guest's asset functions against a synthetic ROM archive and compares the results with
 * what the fixture put there. SetUp writes the files and their offset table to ROM and remembers
 * where each file landed; a test then calls build_tables, which leaves an offset table and a size
 * table in guest memory, before it describes or loads a file. The recorded allocations, frees and
 * ROM copies show how temporary memory was used. A load with a bad id does not return, so it runs
 * in a child process whose exit code carries the result.
 */
#include "kernel_world.hpp"
#include "lzss_encoder.hpp"

#include "game/functions.hpp"
#include "game/kernel/asset_file_info.hpp"
#include "game/kernel/assets.hpp"
#include "vetrin/message_queue.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace kernel_test {
namespace assets_cases {
namespace {

namespace assets = game::assets;
namespace info = game::asset_file_info;

// Guest addresses for the file description and the loaded bytes, far enough apart that the largest
// file here, 3000 bytes, cannot run from one into the other.
constexpr u32 record = 0x80450000;
constexpr u32 dest = 0x80500000;
// Fill byte for memory a call should leave alone; finding anything else there means it was
// written.
constexpr u8 untouched = 0xCC;

// SetUp fills in start and end, and may lengthen stored by a padding byte, so end - start is the
// padded size.
struct File {
    u32 id;
    std::vector<u8> stored;   // as it stands in the ROM
    std::vector<u8> unpacked; // as it loads
    bool compressed;
    u32 start = 0; // offset from the archive base
    u32 end = 0;
};

std::vector<u8> text(const char* s) {
    return std::vector<u8>(s, s + std::char_traits<char>::length(s));
}

// An archive of 10,311 files, most of them empty, placed in the fake ROM.
class Assets : public ::testing::Test {
protected:
    void SetUp() override {
        const std::vector<u8> packed_data = lzss_test::sample_data(3000, 99);
        // Ids must ascend, because SetUp walks this list once alongside the file numbers. Stored
        // files need an even length: padding would make end - start differ from the unpacked size
        // that expected_record uses.
        files = {
            {1, text("stored file one!"), text("stored file one!"), false},
            {2, lzss_test::lzss_encode(packed_data), packed_data, true},
            {3, text("six by"), text("six by"), false},
            {assets::file_count, text("last"), text("last"), false},
        };
        std::vector<u32> words(assets::offset_word_count);
        u32 offset = 0x40;
        std::size_t next = 0;
        for (u32 i = 0; i < assets::file_count; i++) {
            // An empty file gets the running offset without advancing it, so it shares its start
            // with the next file and its length comes out as zero. File 1 takes 0x40 to 0x50, and
            // file 2 starts at 0x50.
            words[i] = offset;
            if (next < files.size() && files[next].id == i + 1) {
                File& f = files[next++];
                if (f.stored.size() % 2 != 0) {
                    f.stored.push_back(0); // files start on even offsets
                }
                f.start = offset;
                f.end = offset + static_cast<u32>(f.stored.size());
                m.put_rom(assets::rom_archive_base + offset, f.stored);
                words[i] |= f.compressed ? assets::compressed_bit : 0;
                offset = f.end;
            }
        }
        // A file ends where the next word begins, so the last file needs one word more than there
        // are files.
        words[assets::file_count] = offset;
        std::vector<u8> table;
        // The guest reads words high byte first, so the table is written in that order whatever
        // the host's own byte order.
        for (u32 w : words) {
            table.insert(table.end(), {static_cast<u8>(w >> 24), static_cast<u8>(w >> 16), static_cast<u8>(w >> 8),
                                       static_cast<u8>(w)});
        }
        offset_words = words;
        m.put_rom(assets::rom_offset_table, table);
    }

    // Has to run before a file is described or loaded, since the tables it leaves in guest memory
    // give the places and sizes.
    void build_tables() { m.call(func_80003CC0); }

    // Knows just the files with content; asking for an empty one such as 500 throws.
    const File& file(u32 id) const {
        for (const File& f : files) {
            if (f.id == id) {
                return f;
            }
        }
        throw std::runtime_error("no such file");
    }

    std::vector<u32> record_words() const {
        return {m.u32_at(record + info::rom_start), m.u32_at(record + info::rom_end),
                m.u32_at(record + info::unpacked_size), m.u32_at(record + info::packed_size)};
    }

    // Same field order as record_words. Packed size is zero for a stored file: file 1 gives base +
    // 0x40, base + 0x50, 16 and 0.
    std::vector<u32> expected_record(const File& f) const {
        const u32 base = assets::rom_archive_base;
        return {base + f.start, base + f.end, static_cast<u32>(f.unpacked.size()), f.compressed ? f.end - f.start : 0u};
    }

    KernelMachine m;
    std::vector<File> files;
    std::vector<u32> offset_words;
};

TEST_F(Assets, TablesHoldEveryFilesUnpackedSize) {
    build_tables();
    const auto& n = neighbours();
    ASSERT_EQ(n.allocations.size(), 3u);
    // 10,312 offset words of 4 bytes, then 10,311 sizes (41,244 bytes), then one word of scratch.
    EXPECT_EQ(n.allocations[0].first, 41248u);
    EXPECT_EQ(n.allocations[1].first, 41244u);
    EXPECT_EQ(n.allocations[2].first, 4u);
    EXPECT_EQ(n.frees, std::vector<u32>{n.allocations[2].second}) << "only the scratch word goes back";

    const u32 offsets = m.u32_at(assets::offset_table);
    const u32 sizes = m.u32_at(assets::size_table);
    EXPECT_EQ(offsets, n.allocations[0].second);
    EXPECT_EQ(sizes, n.allocations[1].second);
    for (u32 i = 0; i < assets::offset_word_count; i++) {
        // The compressed bit is still set in the guest's copy, so code that takes an offset from
        // it must mask the bit off.
        ASSERT_EQ(m.u32_at(offsets + 4 * i), offset_words[i]) << "word " << i;
    }
    for (u32 id = 1; id <= assets::file_count; id++) {
        u32 expected = 0;
        for (const File& f : files) {
            if (f.id == id) {
                // A compressed file's size cannot come from its offsets, which give the packed
                // length; 3000 is expected for file 2.
                expected = f.compressed ? static_cast<u32>(f.unpacked.size()) : f.end - f.start;
            }
        }
        ASSERT_EQ(m.u32_at(sizes + 4 * (id - 1)), expected) << "file " << id;
    }

    // The offset table, then one 4-byte read per compressed file.
    ASSERT_EQ(n.rom_copies.size(), 2u);
    EXPECT_EQ(n.rom_copies[0].rom, assets::rom_offset_table);
    EXPECT_EQ(n.rom_copies[0].size, 41248u);
    EXPECT_EQ(n.rom_copies[1].rom, assets::rom_archive_base + file(2).start);
    EXPECT_EQ(n.rom_copies[1].size, 4u);
}

TEST_F(Assets, DescribesFilesById) {
    build_tables();
    struct Case {
        u32 id;
        u32 file;
    };
    // Only the low 16 bits of an id count.
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{assets::file_count, assets::file_count},
                         Case{0x10001, 1}, Case{0xABCD0002, 2}}) {
        // Clears out the previous case's answer, so a field the call fails to write shows up as
        // 0xCCCCCCCC.
        guest::fill_guest(m.rdram(), record, untouched, info::size);
        ::testing::internal::CaptureStderr();
        m.call(func_80003DD4, {record, c.id});
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "id " << c.id;
        EXPECT_EQ(record_words(), expected_record(file(c.file))) << "id " << c.id;
    }
    // An empty file between the ones placed: start equals end.
    m.call(func_80003DD4, {record, 500});
    EXPECT_EQ(m.u32_at(record + info::rom_start), m.u32_at(record + info::rom_end));
    EXPECT_EQ(m.u32_at(record + info::unpacked_size), 0u);
}

TEST_F(Assets, BadIdsPrintTheClampLineAndDescribeFileOne) {
    build_tables();
    // Zero, one past the last file, and an id whose low 16 bits are zero although the whole is
    // not. The printed line shows the id as passed, before masking.
    for (u32 id : {0u, assets::file_count + 1, 0x00050000u}) {
        ::testing::internal::CaptureStderr();
        m.call(func_80003DD4, {record, id});
        char line[128];
        std::snprintf(line, sizeof line,
                      "[vosk][trap] func_80003DD4 invalid id (clamped to 1): a0=0x%08X a1(id)=0x%08X\n", record, id);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), line);
        EXPECT_EQ(record_words(), expected_record(file(1))) << "id " << id;
    }
}

struct LoadCase {
    const char* name;
    u32 id;
};

// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes, which
// include a pointer.
void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.name;
}

class AssetLoad : public Assets, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(AssetLoad, LoadsTheFileAndItsDescription) {
    build_tables();
    const File& f = file(GetParam().id);
    // Building the tables allocates too, so the load's own allocations are counted from here.
    const std::size_t before = neighbours().allocations.size();
    // The 64 bytes past the file are a guard: the unpacker must stop exactly at the file's end.
    guest::fill_guest(m.rdram(), dest, untouched, f.unpacked.size() + 64);

    EXPECT_EQ(m.call(func_80003E98, {record, f.id, dest}), record);
    // The guest stack pointer must be back where it started, or the call left its frame behind.
    EXPECT_EQ(m.reg(guest::sp), zarn::test::GuestMachine::stack_top);
    EXPECT_EQ(m.bytes_at(dest, f.unpacked.size()), f.unpacked);
    EXPECT_EQ(m.bytes_at(dest + static_cast<u32>(f.unpacked.size()), 64), std::vector<u8>(64, untouched));
    EXPECT_EQ(record_words(), expected_record(f));

    // A compressed file passes through a block of its stored size, given back after.
    const auto& n = neighbours();
    if (f.compressed) {
        ASSERT_EQ(n.allocations.size(), before + 1);
        EXPECT_EQ(n.allocations.back().first, f.end - f.start);
        EXPECT_EQ(n.frees.back(), n.allocations.back().second);
    } else {
        EXPECT_EQ(n.allocations.size(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, AssetLoad,
                         ::testing::Values(LoadCase{"Stored", 1}, LoadCase{"Compressed", 2}, LoadCase{"Last", 10311}),
                         [](const auto& p) { return std::string(p.param.name); });

// The caller never comes back: it serves the idle loop, which delivers a
// message posted from another host thread.
[[noreturn]] void load_and_watch(KernelMachine& m, u32 id) {
    constexpr u32 probe_queue = 0x80460000;
    // Room for one message, with its buffer 24 bytes after the queue itself.
    vetrin::osCreateMesgQueue(m.rdram(), probe_queue, probe_queue + 24, 1);
    guest::fill_guest(m.rdram(), dest, untouched, 64);
    std::uint8_t* rdram = m.rdram();
    // Exit codes tell the outcomes apart: 42 when the message arrived and the destination is
    // unchanged, 4 when the destination was written, 3 when no message arrived within 5000 waits
    // of a millisecond, 1 when the load returned.
    std::thread([rdram] {
        vetrin::enqueue_external_message(probe_queue, 0x5A, false, false);
        for (int i = 0; i < 5000; i++) {
            if (guest::read_s32(rdram, probe_queue + vetrin::guest_mesg_queue::valid_count) == 1) {
                for (u32 k = 0; k < 64; k++) {
                    if (guest::read_u8(rdram, dest + k) != untouched) {
                        std::_Exit(4);
                    }
                }
                std::_Exit(42);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::_Exit(3);
    }).detach();
    // Blocks this thread for good when the id is bad, so the detached thread has to end the
    // process.
    m.call(func_80003E98, {record, id, dest});
    std::_Exit(1);
}

TEST_F(Assets, LoadWithBadIdStopsTheCaller) {
    // Runs each death test in a freshly started process, which suits code that starts threads;
    // SetUp and build_tables run again there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    build_tables();
    EXPECT_EXIT(load_and_watch(m, 0), ::testing::ExitedWithCode(42), "");
    EXPECT_EXIT(load_and_watch(m, assets::file_count + 1), ::testing::ExitedWithCode(42), "");
}

} // namespace
} // namespace assets_cases
} // namespace kernel_test
