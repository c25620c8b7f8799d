/*
 * Builds small zip archives in memory, writes them to a scratch folder and reads them back through
 * FileSystemZip. The fixture's open helper does the writing and opening, and most tests then
 * compare the listing, sizes and contents with the pattern bytes that went in. Other tests declare
 * false sizes or patch archive bytes, to pin down which faults stop the archive from opening and
 * which fail only the one entry. The last test loads from several threads through one shared file
 * system.
 */
#include "lanth/textures/file_system_zip.hpp"

#include "scratch_files.hpp"
#include "zip_writer.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <atomic>
#include <set>
#include <thread>

namespace file_system_zip_cases {
namespace {

using lanth_test::Bytes;
using lanth_test::patternBytes;
using lanth_test::ZipEntry;
using lanth_test::ZipWriter;
using zarn::test::ScratchDir;
using zarn::test::write_bytes;

// A failed insert means that the walk gave the same name twice, which the set alone would hide.
std::set<std::string> listing(Lanth::FileSystem& fileSystem) {
    std::set<std::string> names;
    for (Lanth::FileSystemIterator it = fileSystem.begin(); !(it == fileSystem.end()); ++it) {
        EXPECT_TRUE(names.insert(*it).second) << "listed twice: " << *it;
    }
    return names;
}

// Sizes the buffer from getSize, so a test that compares the result checks the stated size and the
// contents together.
Bytes loaded(Lanth::FileSystem& fileSystem, const std::string& name) {
    Bytes bytes(fileSystem.getSize(name));
    EXPECT_TRUE(fileSystem.load(name, bytes.data(), bytes.size())) << name;
    return bytes;
}

class FileSystemZipTest : public testing::Test {
protected:
    // The counter gives each archive of a test its own file name, so a second open does not
    // overwrite an archive still in use. The result is null when create fails, so callers assert
    // on it before use.
    std::unique_ptr<Lanth::FileSystemZip> open(const ZipWriter& writer, const std::string& folder = "",
                                               std::size_t pageSize = 0) {
        const std::filesystem::path path = dir / ("pack" + std::to_string(count++) + ".ltz");
        write_bytes(path, writer.build(pageSize));
        return Lanth::FileSystemZip::create(path, folder);
    }

    ScratchDir dir;
    int count = 0;
};

TEST_F(FileSystemZipTest, StoredDeflateAndZstdEntriesRead) {
    // Each entry has its own length and seed, so contents returned for the wrong entry cannot
    // compare equal.
    const Bytes stored = patternBytes(1000, 1);
    const Bytes deflated = patternBytes(70000, 2);
    const Bytes zstd = patternBytes(200000, 3);
    ZipWriter writer;
    writer.add({"textures/stored.png", stored, 0});
    writer.add({"textures/deflated.png", deflated, 8});
    writer.add({"zstd.bin", zstd, 93});
    // An entry with no bytes is still a file and is listed; the entry after it ends in a slash,
    // which marks a folder.
    writer.add({"empty.txt", {}, 0});
    writer.add({"textures/", {}, 0});
    auto fileSystem = open(writer);
    ASSERT_NE(fileSystem, nullptr);

    EXPECT_EQ(listing(*fileSystem),
              (std::set<std::string>{"textures/stored.png", "textures/deflated.png", "zstd.bin", "empty.txt"}))
        << "folders are not listed";
    EXPECT_EQ(fileSystem->getSize("textures/deflated.png"), deflated.size());
    EXPECT_EQ(loaded(*fileSystem, "textures/stored.png"), stored);
    EXPECT_EQ(loaded(*fileSystem, "textures/deflated.png"), deflated);
    EXPECT_EQ(loaded(*fileSystem, "zstd.bin"), zstd);
    EXPECT_TRUE(loaded(*fileSystem, "empty.txt").empty());
    EXPECT_TRUE(fileSystem->exists("zstd.bin"));
    // Unlike the directory file system, a folder inside an archive does not exist as a name.
    EXPECT_FALSE(fileSystem->exists("textures"));
    EXPECT_FALSE(fileSystem->exists("missing.png"));
    EXPECT_EQ(fileSystem->getSize("missing.png"), 0u);
    // Archive names have no links or folders to resolve, so the name comes back unchanged, even
    // with dot components in it.
    EXPECT_EQ(fileSystem->makeCanonical("textures/../x/./y.png"), "textures/../x/./y.png");
}

TEST_F(FileSystemZipTest, BackslashNamesAreListedWithSlashes) {
    const Bytes contents = patternBytes(300, 4);
    ZipWriter writer;
    writer.add({"tex\\sub\\a.png", contents, 8});
    auto fileSystem = open(writer);
    ASSERT_NE(fileSystem, nullptr);
    EXPECT_EQ(listing(*fileSystem), (std::set<std::string>{"tex/sub/a.png"}));
    EXPECT_EQ(loaded(*fileSystem, "tex/sub/a.png"), contents);
    // Lookup uses the slash form that the listing gives; the spelling stored in the archive finds
    // nothing.
    EXPECT_FALSE(fileSystem->exists("tex\\sub\\a.png"));
}

TEST_F(FileSystemZipTest, AFolderInsideTheArchive) {
    ZipWriter writer;
    writer.add({"pack/a.png", patternBytes(10, 5), 0});
    // The folder prefix has to match after backslashes become slashes, or this entry would be
    // lost.
    writer.add({"pack\\sub\\c.png", patternBytes(20, 6), 0});
    writer.add({"other/b.png", patternBytes(30, 7), 0});
    // Begins with the letters of "pack" but is not inside that folder; a prefix test without the
    // slash would list it as "ed.png".
    writer.add({"packed.png", patternBytes(40, 8), 0});
    auto fileSystem = open(writer, "pack");
    ASSERT_NE(fileSystem, nullptr);
    EXPECT_EQ(listing(*fileSystem), (std::set<std::string>{"a.png", "sub/c.png"}));
    EXPECT_EQ(loaded(*fileSystem, "sub/c.png"), patternBytes(20, 6));
    // With a folder chosen, names are relative to it and the full archive name no longer finds the
    // entry.
    EXPECT_FALSE(fileSystem->exists("pack/a.png"));
}

TEST_F(FileSystemZipTest, ALaterEntryOfTheSameNameWins) {
    ZipWriter writer;
    writer.add({"dup.png", patternBytes(100, 9), 0});
    writer.add({"dup.png", patternBytes(150, 10), 8});
    // These two names differ in the archive and become equal once the backslash is turned, so
    // duplicates must be settled on the converted name.
    writer.add({"dup\\other.png", patternBytes(5, 11), 0});
    writer.add({"dup/other.png", patternBytes(6, 12), 0});
    auto fileSystem = open(writer);
    ASSERT_NE(fileSystem, nullptr);
    EXPECT_EQ(listing(*fileSystem), (std::set<std::string>{"dup.png", "dup/other.png"}));
    // The two entries differ in length, seed and method, so a mix of one entry's size with the
    // other's data would fail here.
    EXPECT_EQ(loaded(*fileSystem, "dup.png"), patternBytes(150, 10));
    EXPECT_EQ(loaded(*fileSystem, "dup/other.png"), patternBytes(6, 12));
}

TEST_F(FileSystemZipTest, OtherMethodsAreAbsent) {
    ZipWriter writer;
    // Methods 12 and 14 are not among the three that are read (0, 8 and 93). Such entries are
    // dropped at opening and act like missing names, while the rest of the archive stays usable.
    writer.add({"bzip2.png", patternBytes(100, 13), 12});
    writer.add({"lzma.png", patternBytes(100, 14), 14});
    writer.add({"kept.png", patternBytes(100, 15), 0});
    auto fileSystem = open(writer);
    ASSERT_NE(fileSystem, nullptr);
    EXPECT_EQ(listing(*fileSystem), (std::set<std::string>{"kept.png"}));
    EXPECT_FALSE(fileSystem->exists("bzip2.png"));
    EXPECT_EQ(fileSystem->getSize("lzma.png"), 0u);
    Bytes buffer(100);
    EXPECT_FALSE(fileSystem->load("bzip2.png", buffer.data(), buffer.size()));
}

TEST_F(FileSystemZipTest, NamesOutsideThePackAreRefused) {
    ZipWriter writer;
    writer.add({"../escape.png", patternBytes(10, 16), 0});
    writer.add({"/etc/absolute.png", patternBytes(10, 17), 0});
    writer.add({"a/../../b.png", patternBytes(10, 18), 0});
    writer.add({"..\\back.png", patternBytes(10, 19), 0});
    writer.add({"C:\\drive.png", patternBytes(10, 20), 0});
    // Contains two dots at the start of a component but is no parent reference, so it must survive
    // the filter.
    writer.add({"fine/..name.png", patternBytes(10, 21), 0});
    auto fileSystem = open(writer);
    ASSERT_NE(fileSystem, nullptr);
    EXPECT_EQ(listing(*fileSystem), (std::set<std::string>{"fine/..name.png"}));
    // The backslash names are asked for in slash form, the form under which they would have been
    // kept.
    for (const char* name : {"../escape.png", "/etc/absolute.png", "a/../../b.png", "../back.png", "C:/drive.png"}) {
        EXPECT_FALSE(fileSystem->exists(name)) << name;
        EXPECT_EQ(fileSystem->getSize(name), 0u) << name;
    }
}

TEST_F(FileSystemZipTest, AShortBufferFailsWithoutWriting) {
    // One stored and one zstd entry, so that both the plain copy and the decoder are held to the
    // rule.
    ZipWriter writer;
    writer.add({"a.bin", patternBytes(64, 22), 0});
    writer.add({"b.bin", patternBytes(64, 23), 93});
    auto fileSystem = open(writer);
    ASSERT_NE(fileSystem, nullptr);
    for (const char* name : {"a.bin", "b.bin"}) {
        // One byte less than the 64 the entry needs. The 0xEE fill shows any write, so the size
        // must be compared before copying or decoding starts.
        Bytes buffer(63, 0xEE);
        EXPECT_FALSE(fileSystem->load(name, buffer.data(), buffer.size())) << name;
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == 0xEE; })) << name;
        Bytes larger(65, 0);
        EXPECT_TRUE(fileSystem->load(name, larger.data(), larger.size())) << "a larger buffer is fine";
    }
}

TEST_F(FileSystemZipTest, UnreadableArchivesGiveNoFileSystem) {
    EXPECT_EQ(Lanth::FileSystemZip::create(dir / "missing.ltz", ""), nullptr);
    write_bytes(dir / "empty.ltz", {});
    EXPECT_EQ(Lanth::FileSystemZip::create(dir / "empty.ltz", ""), nullptr);
    // Long enough to hold zip structures, but no such structure is in it.
    write_bytes(dir / "text.ltz", Bytes(5000, 'x'));
    EXPECT_EQ(Lanth::FileSystemZip::create(dir / "text.ltz", ""), nullptr);

    // The message must name the file, so that a user with several packs can tell which one did not
    // open.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Lanth::FileSystemZip::create(dir / "missing.ltz", ""), nullptr);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find((dir / "missing.ltz").string()), std::string::npos) << message;
    EXPECT_NE(message.find("failed with error"), std::string::npos) << message;
}

// Archives of whole pages: a read past the end of the file touches no mapped page and would fault.
TEST_F(FileSystemZipTest, DamagedArchivesFailWithoutReadingPastTheFile) {
    // Asked at run time because page sizes differ between systems.
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    {
        ZipWriter writer;
        writer.add({"big.bin", patternBytes(3 * page, 24), 0});
        Bytes archive = writer.build(page);
        // The contents alone fill three pages and a local header stands before them, so the cut
        // falls inside the contents and everything after it is lost.
        archive.resize(3 * page); // the directory is cut off
        write_bytes(dir / "truncated.ltz", archive);
        EXPECT_EQ(Lanth::FileSystemZip::create(dir / "truncated.ltz", ""), nullptr);
    }

    // One archive carries all the damaged entries beside a good one, so the test also shows that
    // an entry's damage stays its own.
    ZipWriter writer;
    ZipEntry longerThanFile{"long.bin", patternBytes(100, 25), 0};
    // Claims 1 GiB of stored data where the file holds 100 bytes, so a copy that trusted the entry
    // would run past the mapping.
    longerThanFile.declaredCompressedSize = 1u << 30;
    longerThanFile.declaredUncompressedSize = 1u << 30;
    writer.add(longerThanFile);
    ZipEntry shorterThanSaid{"short.bin", patternBytes(100, 26), 0};
    // A stored entry has equal sizes by definition; here 100 bytes are said to give 200.
    shorterThanSaid.declaredCompressedSize = 100;
    shorterThanSaid.declaredUncompressedSize = 200;
    writer.add(shorterThanSaid);
    ZipEntry zstdLarger{"zstd-larger.bin", patternBytes(5000, 27), 93};
    // The data decodes to 5000 bytes but the entry admits 4000, so the decoder must stop at the
    // end of the buffer and the load must fail.
    zstdLarger.declaredUncompressedSize = 4000;
    writer.add(zstdLarger);
    ZipEntry deflateLarger{"deflate-larger.bin", patternBytes(5000, 28), 8};
    deflateLarger.declaredUncompressedSize = 4000;
    writer.add(deflateLarger);
    ZipEntry badHeader{"bad-header.bin", patternBytes(100, 29), 0};
    // The directory record is left readable, so the entry opens and is listed; the fault shows
    // only when load follows the local header to the data.
    badHeader.badLocalNameLength = true;
    writer.add(badHeader);
    ZipEntry badZstdHeader{"bad-zstd-header.bin", patternBytes(100, 32), 93};
    badZstdHeader.badLocalNameLength = true;
    writer.add(badZstdHeader);
    writer.add({"good.bin", patternBytes(100, 30), 8});
    auto fileSystem = open(writer, "", page);
    ASSERT_NE(fileSystem, nullptr);

    // getSize repeats what the directory states, without checking it against the file.
    EXPECT_EQ(fileSystem->getSize("long.bin"), 1u << 30);
    Bytes small(4096);
    EXPECT_FALSE(fileSystem->load("long.bin", small.data(), small.size())) << "buffer smaller than it says";
    // A buffer as large as the entry claims, reserved but never touched past what is read.
    Bytes huge;
    huge.reserve(1u << 30);
    EXPECT_FALSE(fileSystem->load("long.bin", huge.data(), 1u << 30));
    for (const char* name :
         {"short.bin", "zstd-larger.bin", "deflate-larger.bin", "bad-header.bin", "bad-zstd-header.bin"}) {
        // The buffer has the size the entry states, so these loads cannot fail merely for a short
        // buffer.
        Bytes buffer(fileSystem->getSize(name));
        EXPECT_FALSE(fileSystem->load(name, buffer.data(), buffer.size())) << name;
    }
    EXPECT_EQ(loaded(*fileSystem, "good.bin"), patternBytes(100, 30)) << "the others still read";
}

// Sizes the stored bytes cannot stand for are told before anything is read or
// allocated for them; a lie the stored bytes could stand for shows in the read.
TEST_F(FileSystemZipTest, SizesTheStoredBytesCannotHoldAreImpossible) {
    ZipWriter writer;
    ZipEntry terabyte{"terabyte.bin", patternBytes(10, 40), 0};
    // A size of 1 TiB does not fit the 32-bit size fields and needs the zip64 form.
    terabyte.declaredZip64Size = 1ull << 40;
    writer.add(terabyte);
    // Deflate expands at most about 1032 to 1, so the few bytes stored here cannot stand for 1
    // TiB.
    ZipEntry terabyteDeflated{"terabyte-deflated.bin", patternBytes(10, 41), 8};
    terabyteDeflated.declaredZip64Size = 1ull << 40;
    writer.add(terabyteDeflated);
    ZipEntry pastTheFile{"past-the-file.bin", patternBytes(100, 42), 0};
    pastTheFile.declaredCompressedSize = 1u << 30;
    pastTheFile.declaredUncompressedSize = 1u << 30;
    writer.add(pastTheFile);
    ZipEntry storedLonger{"stored-longer.bin", patternBytes(100, 43), 0};
    storedLonger.declaredUncompressedSize = 200;
    writer.add(storedLonger);
    ZipEntry deflateShorter{"deflate-shorter.bin", patternBytes(5000, 44), 8};
    // Fewer bytes come out than the 6000 stated, but compressed data of this length could give
    // 6000, so only decoding reveals it.
    deflateShorter.declaredUncompressedSize = 6000;
    writer.add(deflateShorter);
    writer.add({"good.bin", patternBytes(300, 45), 8});
    auto fileSystem = open(writer);
    ASSERT_NE(fileSystem, nullptr);
    // The stated size is still reported, so a caller must ask sizeIsPossible before allocating by
    // it.
    EXPECT_EQ(fileSystem->getSize("terabyte.bin"), 1ull << 40);
    for (const char* name :
         {"terabyte.bin", "terabyte-deflated.bin", "past-the-file.bin", "stored-longer.bin", "missing.bin"}) {
        EXPECT_FALSE(fileSystem->sizeIsPossible(name)) << name;
    }
    EXPECT_TRUE(fileSystem->sizeIsPossible("good.bin"));
    EXPECT_TRUE(fileSystem->sizeIsPossible("deflate-shorter.bin"));
    // Exactly the stated 6000 bytes, so the load fails because the data ends at 5000 and not for
    // want of room.
    Bytes buffer(6000);
    EXPECT_FALSE(fileSystem->load("deflate-shorter.bin", buffer.data(), buffer.size()));
}

TEST_F(FileSystemZipTest, ACorruptEntryFailsItsContentCheck) {
    ZipWriter writer;
    writer.add({"a.bin", patternBytes(500, 31), 0});
    Bytes archive = writer.build();
    // The local header takes 30 bytes and the name "a.bin" 5, so index 135 is byte 100 of the
    // contents. The sizes and headers stay valid, which leaves the CRC-32 as the only thing that
    // can notice.
    archive[30 + 5 + 100] ^= 0xFF; // one byte of the stored contents
    write_bytes(dir / "corrupt.ltz", archive);
    auto fileSystem = Lanth::FileSystemZip::create(dir / "corrupt.ltz", "");
    ASSERT_NE(fileSystem, nullptr);
    Bytes buffer(500);
    EXPECT_FALSE(fileSystem->load("a.bin", buffer.data(), buffer.size()));

    // A zstd entry decodes to other bytes than its CRC-32 names.
    ZipWriter zstd;
    zstd.add({"b.bin", patternBytes(500, 33), 93});
    Bytes zstdArchive = zstd.build();
    const std::uint32_t wrongCrc = 0x12345678;
    // The CRC-32 is at offset 14 of the local header, which is at the start of the archive.
    std::memcpy(zstdArchive.data() + 14, &wrongCrc, 4);
    // Counts back from the end: 22 bytes for the end record, then 46 plus the 5-byte name for the
    // single directory entry, so the entry begins 73 bytes before the end. This holds only for one
    // entry without extra fields or comments.
    const std::size_t directory = zstdArchive.size() - 22 - (46 + 5);
    // The directory has its own copy of the CRC-32 at offset 16. Both copies get the same wrong
    // value, so the load cannot fail merely because they disagree.
    std::memcpy(zstdArchive.data() + directory + 16, &wrongCrc, 4);
    write_bytes(dir / "zstd-crc.ltz", zstdArchive);
    auto zstdFileSystem = Lanth::FileSystemZip::create(dir / "zstd-crc.ltz", "");
    ASSERT_NE(zstdFileSystem, nullptr);
    EXPECT_FALSE(zstdFileSystem->load("b.bin", buffer.data(), buffer.size()));
}

TEST_F(FileSystemZipTest, OnlyFoldersListNothing) {
    ZipWriter writer;
    writer.add({"a/", {}, 0});
    writer.add({"a/b/", {}, 0});
    auto fileSystem = open(writer);
    ASSERT_NE(fileSystem, nullptr);
    // With each entry filtered out, begin must already be the end and not stop on a folder.
    EXPECT_TRUE(fileSystem->begin() == fileSystem->end());
}

TEST_F(FileSystemZipTest, ReadsFromManyThreadsAtOnce) {
    ZipWriter writer;
    for (std::uint32_t i = 0; i < 24; i++) {
        // Cycles through stored, deflate and zstd, so that different decoders run at the same
        // time.
        const std::uint16_t method = i % 3 == 0 ? 0 : (i % 3 == 1 ? 8 : 93);
        writer.add({"file" + std::to_string(i), patternBytes(20000 + i * 100, i), method});
    }
    auto fileSystem = open(writer);
    ASSERT_NE(fileSystem, nullptr);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; t++) {
        // t is captured by value because the loop changes it while the threads run; the rest is
        // shared by reference and outlives them through the joins below.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; round++) {
                // Each thread starts seven entries after the one before it. Thread 0 reads 0 to 19
                // and thread 1 reads 7 to 23 and then 0 to 2, so the threads overlap on entries
                // without moving in step.
                const std::uint32_t i = static_cast<std::uint32_t>(t * 7 + round) % 24;
                const std::string name = "file" + std::to_string(i);
                Bytes buffer(fileSystem->getSize(name));
                // The seed equals the entry number, so data mixed in from another thread's read
                // shows as a mismatch.
                if (!fileSystem->load(name, buffer.data(), buffer.size()) || buffer != patternBytes(buffer.size(), i)) {
                    failures++;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        // The count is final, and the captured locals may go, only after all threads have ended.
        thread.join();
    }
    EXPECT_EQ(failures, 0);
}

} // namespace
} // namespace file_system_zip_cases
