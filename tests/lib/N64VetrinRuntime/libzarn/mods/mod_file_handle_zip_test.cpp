/*
 * Checks reading mods from zip packages, opened from a path or from bytes in memory. Some archives
 * are made by the zip library; others come from ZipWriter, whose entries can declare sizes or
 * header fields that disagree with their data. The tests open a handle, check its error, then read
 * entries whole by name or stream them by index through a callback. Between them they pin down how
 * a missing entry, a damaged one and one too large are told apart, and that one bad entry leaves
 * its neighbours readable.
 */
#include "scratch_files.hpp"
#include "zarn/mods/mod_file_handle.hpp"
#include "zip_writer.hpp"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>
#include <fstream>

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace mod_file_handle_zip_cases {
namespace {

using zarn::mods::ModFileRead;
using zarn::mods::ModOpenError;
using zarn::mods::ZipModFileHandle;
using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(const std::string& text) {
    return {text.begin(), text.end()};
}

struct Entry {
    std::string name;
    Bytes contents;
    zip_int32_t method = ZIP_CM_STORE;
};

// A real archive, written by the zip library.
void write_zip(const std::filesystem::path& path, const std::vector<Entry>& entries) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr) << error;
    for (const Entry& entry : entries) {
        // The final 0 leaves the buffer owned by the caller. The library reads it only when the
        // archive is closed, so entries must stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, entry.contents.data(), entry.contents.size(), 0);
        ASSERT_NE(source, nullptr);
        // Names go in as raw bytes, without any encoding conversion. A negative index means
        // failure, so it is checked before the cast to unsigned below.
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0) << entry.name;
        ASSERT_EQ(zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), entry.method, 0), 0);
    }
    // The archive is written out here, so a failure to compress or save shows up at this call and
    // not at the adds above.
    ASSERT_EQ(zip_close(archive), 0);
}

class ZipModFileHandleTest : public testing::Test {
protected:
    zarn::test::ScratchDir dir;
};

TEST_F(ZipModFileHandleTest, LooksNamesUpExactly) {
    const Bytes code = lanth_test::patternBytes(70000, 5);
    write_zip(dir / "pack.nzm", {{"MOD.JSON", bytes_of("upper"), ZIP_CM_DEFLATE},
                                 {"a/b", bytes_of("nested"), ZIP_CM_STORE},
                                 {"code/mod_binary.bin", code, ZIP_CM_DEFLATE},
                                 {"empty", {}, ZIP_CM_STORE}});
    ModOpenError error = ModOpenError::DuplicateModFound;
    ZipModFileHandle handle(dir / "pack.nzm", error);
    ASSERT_EQ(error, ModOpenError::Good);

    bool exists = true;
    // Lookup is case-sensitive: the package holds only MOD.JSON, so the lower-case name is absent.
    EXPECT_TRUE(handle.read_file("mod.json", exists).empty());
    EXPECT_FALSE(exists);
    EXPECT_FALSE(handle.file_exists("mod.json"));
    EXPECT_EQ(handle.read_file("MOD.JSON", exists), bytes_of("upper"));
    EXPECT_TRUE(exists);

    // A backslash is not turned into a slash, so only the spelling stored in the archive finds the
    // entry.
    EXPECT_FALSE(handle.file_exists("a\\b"));
    EXPECT_TRUE(handle.read_file("a\\b", exists).empty());
    EXPECT_FALSE(exists);
    EXPECT_EQ(handle.read_file("a/b", exists), bytes_of("nested"));
    EXPECT_TRUE(exists);
    // A bare file name does not match an entry that sits inside a folder.
    EXPECT_FALSE(handle.file_exists("b"));

    EXPECT_EQ(handle.read_file("code/mod_binary.bin", exists), code);
    EXPECT_TRUE(exists);

    // An empty entry and a missing one both read as no bytes; only exists tells them apart.
    EXPECT_TRUE(handle.file_exists("empty"));
    EXPECT_TRUE(handle.read_file("empty", exists).empty());
    EXPECT_TRUE(exists);
}

TEST_F(ZipModFileHandleTest, PackagesThatCannotBeOpened) {
    zarn::test::write_text(dir / "text.nzm", "this is not a zip archive at all");
    zarn::test::write_bytes(dir / "empty.nzm", {});
    std::filesystem::create_directory(dir / "folder.nzm");
    struct Case {
        const char* name;
        ModOpenError error;
    };
    // A file that is there but is no archive gives InvalidZipFile, even at zero length. A path
    // with no readable file behind it, missing or a folder, gives ReadFailed.
    const Case cases[] = {
        {"text.nzm", ModOpenError::InvalidZipFile},
        {"empty.nzm", ModOpenError::InvalidZipFile},
        {"missing.nzm", ModOpenError::ReadFailed},
        {"folder.nzm", ModOpenError::ReadFailed},
    };
    for (const Case& c : cases) {
        ModOpenError error = ModOpenError::Good;
        ZipModFileHandle handle(dir / c.name, error);
        EXPECT_EQ(error, c.error) << c.name;
        // A handle that failed to open can still be queried: it acts like a package with no
        // entries.
        bool exists = true;
        EXPECT_TRUE(handle.read_file("mod.json", exists).empty()) << c.name;
        EXPECT_FALSE(exists) << c.name;
        EXPECT_FALSE(handle.file_exists("mod.json")) << c.name;
    }
    // Nothing the handle was given is changed.
    EXPECT_EQ(zarn::test::read_text(dir / "text.nzm"), "this is not a zip archive at all");
}

TEST_F(ZipModFileHandleTest, InMemoryArchivesAreReadInPlace) {
    lanth_test::ZipWriter writer;
    writer.add({"mod.json", bytes_of("{}"), 8});
    writer.add({"patch.bps", lanth_test::patternBytes(3000, 9), 93});
    writer.add({"empty.zst", {}, 93});
    const Bytes archive = writer.build();
    ModOpenError error = ModOpenError::DuplicateModFound;
    // The handle gets a bare pointer and a size, so archive is a named local declared first and
    // destroyed after the handle.
    ZipModFileHandle handle(archive.data(), archive.size(), error);
    ASSERT_EQ(error, ModOpenError::Good);
    bool exists = false;
    EXPECT_EQ(handle.read_file("mod.json", exists), bytes_of("{}"));
    EXPECT_TRUE(exists);
    EXPECT_EQ(handle.read_file("patch.bps", exists), lanth_test::patternBytes(3000, 9));
    EXPECT_TRUE(exists);
    // An empty zstd entry is there and holds nothing.
    EXPECT_TRUE(handle.read_file("empty.zst", exists).empty());
    EXPECT_TRUE(exists);

    // Begins with the signature of a local file header but has no directory, so the first bytes
    // alone do not make it an archive.
    const Bytes garbage = bytes_of("PK\x03\x04 but nothing more");
    ZipModFileHandle bad(garbage.data(), garbage.size(), error);
    EXPECT_EQ(error, ModOpenError::InvalidZipFile);
    EXPECT_FALSE(bad.file_exists("mod.json"));
}

TEST_F(ZipModFileHandleTest, DamagedEntriesReadAsDamagedAndLeaveTheOthers) {
    lanth_test::ZipWriter writer;
    writer.add({"good.bin", lanth_test::patternBytes(400, 1), 8});
    lanth_test::ZipEntry shorter{"short.bin", lanth_test::patternBytes(300, 2), 8};
    // The data inflates to 300 bytes where the directory promises 400; ending early counts as
    // damage.
    shorter.declaredUncompressedSize = 400;
    writer.add(shorter);
    lanth_test::ZipEntry zstd_larger{"zstd-larger.bin", lanth_test::patternBytes(5000, 3), 93};
    // The opposite case: 5000 bytes come out of an entry declared as 4000. It must fail and not be
    // cut to the declared size.
    zstd_larger.declaredUncompressedSize = 4000;
    writer.add(zstd_larger);
    // A directory that claims far more than the entry could ever hold: nothing is allocated for it.
    lanth_test::ZipEntry huge{"huge.bin", lanth_test::patternBytes(16, 4), 0};
    // Close to 4 GiB claimed for 16 stored bytes. The deflate entry after it repeats the claim,
    // since a compressed entry may rightly grow when read.
    huge.declaredUncompressedSize = 0xFFFFFF00u;
    writer.add(huge);
    lanth_test::ZipEntry huge_deflate{"huge-deflate.bin", lanth_test::patternBytes(16, 5), 8};
    huge_deflate.declaredUncompressedSize = 0xFFFFFF00u;
    writer.add(huge_deflate);
    // Method 12 is one the handle does not decode. The archive still opens, and only this entry
    // reads as damaged.
    writer.add({"unknown-method.bin", lanth_test::patternBytes(16, 6), 12});
    lanth_test::ZipEntry bad_header{"bad-header.bin", lanth_test::patternBytes(64, 7), 93};
    // Spoils the name length in the entry's own local header, which the reader depends on to find
    // where the data begins.
    bad_header.badLocalNameLength = true;
    writer.add(bad_header);
    const Bytes archive = writer.build();
    zarn::test::write_bytes(dir / "damaged.nzm", archive);

    ModOpenError error;
    ZipModFileHandle handle(dir / "damaged.nzm", error);
    ASSERT_EQ(error, ModOpenError::Good);
    for (const char* name :
         {"short.bin", "zstd-larger.bin", "huge.bin", "huge-deflate.bin", "unknown-method.bin", "bad-header.bin"}) {
        // The bool overload reports false for damaged entries just as for missing ones, while
        // file_exists still says true. A caller that must tell the two apart needs the ModFileRead
        // overload used below.
        bool exists = true;
        EXPECT_TRUE(handle.read_file(name, exists).empty()) << name;
        EXPECT_FALSE(exists) << name;
        EXPECT_TRUE(handle.file_exists(name)) << name;
        // There, but not readable: not the same as missing.
        ModFileRead status = ModFileRead::Read;
        EXPECT_TRUE(handle.read_file(name, status).empty()) << name;
        EXPECT_EQ(status, ModFileRead::Damaged) << name;
    }
    // Preset to Damaged so that Absent must be written by the call.
    ModFileRead status = ModFileRead::Damaged;
    EXPECT_TRUE(handle.read_file("missing.bin", status).empty());
    EXPECT_EQ(status, ModFileRead::Absent);
    bool exists = false;
    EXPECT_EQ(handle.read_file("good.bin", exists), lanth_test::patternBytes(400, 1));
    EXPECT_TRUE(exists);
    EXPECT_EQ(handle.read_file("good.bin", status), lanth_test::patternBytes(400, 1));
    EXPECT_EQ(status, ModFileRead::Read);
}

// Sizes that fit the compression ratio but whose compressed bytes could not lie
// inside a package this small: refused before a buffer of the claimed size is
// made (found by fuzzing, where a 574-byte package asked for over 1 GB).
TEST_F(ZipModFileHandleTest, CompressedSizesBeyondThePackageReadAsAbsent) {
    lanth_test::ZipWriter writer;
    writer.add({"good.bin", lanth_test::patternBytes(300, 9), 8});
    lanth_test::ZipEntry claims{"claims.bin", lanth_test::patternBytes(64, 10), 8};
    // The claims agree with each other at 1000 to 1, which deflate can reach, so a ratio check
    // alone would let them through. Only comparing the compressed size with the package's own
    // length exposes them.
    claims.declaredCompressedSize = 1'000'000u;
    claims.declaredUncompressedSize = 1'000'000'000u;
    writer.add(claims);
    const Bytes archive = writer.build();
    ModOpenError error;
    ZipModFileHandle handle(archive.data(), archive.size(), error);
    // Refusing the whole archive is an acceptable outcome too, and then there is no entry left to
    // test.
    if (error != ModOpenError::Good) {
        GTEST_SKIP() << "the zip library refuses such an archive outright";
    }
    bool exists = true;
    EXPECT_TRUE(handle.read_file("claims.bin", exists).empty());
    EXPECT_FALSE(exists);
    EXPECT_EQ(handle.read_file("good.bin", exists), lanth_test::patternBytes(300, 9));
    EXPECT_TRUE(exists);
}

TEST_F(ZipModFileHandleTest, WrongCrcOfAZstdEntryReadsAsAbsent) {
    lanth_test::ZipWriter writer;
    writer.add({"b.bin", lanth_test::patternBytes(500, 33), 93});
    Bytes archive = writer.build();
    // Both copies of the CRC get the same wrong value, so the headers agree and only checking the
    // unpacked bytes can reveal the mismatch.
    const std::uint32_t wrong_crc = 0x12345678u;
    // The local header's CRC at 14 and the directory's at 16 past its start.
    std::memcpy(archive.data() + 14, &wrong_crc, 4);
    // Counts back from the end: 22 bytes of end record, then the single directory entry of 46
    // fixed bytes plus the 5 letters of b.bin. The directory thus starts 73 bytes before the end,
    // as long as the writer adds no extra field or comment.
    const std::size_t directory = archive.size() - 22 - (46 + 5);
    std::memcpy(archive.data() + directory + 16, &wrong_crc, 4);
    ModOpenError error;
    ZipModFileHandle handle(archive.data(), archive.size(), error);
    ASSERT_EQ(error, ModOpenError::Good);
    bool exists = true;
    EXPECT_TRUE(handle.read_file("b.bin", exists).empty());
    EXPECT_FALSE(exists);
}

} // namespace
} // namespace mod_file_handle_zip_cases

namespace mod_file_handle_zip_cases {
namespace {

// Entries streamed out in pieces, as the installer writes them to disk.
#ifndef _WIN32
// A text file whose directory entry claims 200 MB (a plausible ratio for the
// bytes behind it) is refused from the claim alone: read under an address
// space limit far below the claim, it comes back too large, not damaged,
// which an allocation of its size would have made it.
TEST_F(ZipModFileHandleTest, ATextFilePastTheBoundIsRefusedBeforeItsSizeIsAllocated) {
    lanth_test::ZipEntry claims{"mod.json", lanth_test::patternBytes(200'000, 3), 8};
    claims.declaredUncompressedSize = 200'000'000u;
    lanth_test::ZipWriter writer;
    writer.add(claims);
    writer.add({"small.json", bytes_of("{}"), 8});
    zarn::test::write_bytes(dir / "claims.nzm", writer.build());
    // The address space limit applies to a whole process, so it is set in a child and cannot
    // starve later tests. The child answers by number: 2 if the package did not open, 3 if the
    // claim was handled wrongly, 4 if the small file failed, 0 for success.
    const int status = zarn::test::run_in_child([&] {
        ModOpenError error;
        ZipModFileHandle handle(dir / "claims.nzm", error);
        if (error != ModOpenError::Good) {
            return 2;
        }
        // Room for what runs, none for the claim.
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        // The first number in statm is the process's total virtual size in pages, the same
        // quantity RLIMIT_AS caps.
        std::ifstream statm("/proc/self/statm");
        std::uint64_t pages = 0;
        statm >> pages;
        // Current use plus 64 MiB, about 67 million bytes, so a buffer of 200 million cannot be
        // had. Only the soft limit changes; the hard one keeps the value getrlimit returned.
        limit.rlim_cur = pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) + (64u << 20);
        setrlimit(RLIMIT_AS, &limit);
        ModFileRead read = ModFileRead::Absent;
        std::uint64_t size = 0;
        const Bytes bytes = handle.read_text_file("mod.json", read, size);
        if (read != ModFileRead::TooLarge || size != 200'000'000u || !bytes.empty()) {
            return 3;
        }
        // Shows that the limit leaves room for an ordinary read and that a refusal does not spoil
        // the handle.
        const Bytes small = handle.read_text_file("small.json", read, size);
        return read == ModFileRead::Read && small == bytes_of("{}") ? 0 : 4;
    });
    EXPECT_EQ(status, 0);
}
#endif

// What one streamed extraction delivered: its result, the joined bytes, the number of callback
// calls, and whether each piece began where the previous one ended.
struct Streamed {
    bool ok = false;
    Bytes bytes;
    std::size_t pieces = 0;
    bool in_order = true;
};

// Streams one entry into memory. The callback accepts refuse_after pieces and refuses the next;
// the default never refuses.
Streamed stream(ZipModFileHandle& handle, std::size_t index, std::size_t refuse_after = SIZE_MAX) {
    Streamed out;
    out.ok = handle.extract_entry(index, [&](std::uint64_t offset, const std::uint8_t* data, std::size_t size) {
        // Compared before the piece is appended, so offset must equal the bytes received so far.
        // One gap or overlap keeps in_order false for good.
        out.in_order = out.in_order && offset == out.bytes.size();
        out.bytes.insert(out.bytes.end(), data, data + size);
        return ++out.pieces <= refuse_after;
    });
    return out;
}

TEST(ZipModFileHandleStreamTest, EntriesStreamWholeInOrderAndChecked) {
    const Bytes large = lanth_test::patternBytes(400000, 21);
    lanth_test::ZipWriter writer;
    writer.add({"stored", large, 0});
    writer.add({"deflate", large, 8});
    writer.add({"zstd", large, 93});
    writer.add({"empty", {}, 0});
    lanth_test::ZipEntry long_zstd{"long_zstd", lanth_test::patternBytes(90000, 22), 93};
    // The declared size is wrong by 10000 bytes here and by a single byte in the deflate entry
    // below; both must fail.
    long_zstd.declaredUncompressedSize = 80000;
    writer.add(long_zstd);
    lanth_test::ZipEntry short_deflate{"short_deflate", lanth_test::patternBytes(90000, 23), 8};
    short_deflate.declaredUncompressedSize = 90001;
    writer.add(short_deflate);
    lanth_test::ZipEntry skewed{"skewed", lanth_test::patternBytes(1000, 24), 0};
    skewed.badLocalNameLength = true;
    writer.add(skewed);
    const Bytes archive = writer.build();
    ModOpenError error = ModOpenError::Good;
    ZipModFileHandle handle(archive.data(), archive.size(), error);
    ASSERT_EQ(error, ModOpenError::Good);
    ASSERT_EQ(handle.entry_count(), 7u);
    std::string name;
    // Indexes follow the order in which entries were added, so 2 is the zstd one. With seven
    // entries, 7 is the first index out of range.
    ASSERT_TRUE(handle.entry_name(2, name));
    EXPECT_EQ(name, "zstd");
    EXPECT_FALSE(handle.entry_name(7, name));

    for (std::size_t index = 0; index < 3; index++) {
        const Streamed out = stream(handle, index);
        EXPECT_TRUE(out.ok) << index;
        EXPECT_TRUE(out.in_order) << index;
        // More than one piece is required of each method, stored included, so an entry is not
        // handed over in one block.
        EXPECT_GT(out.pieces, 1u) << "not held whole: " << index;
        EXPECT_EQ(out.bytes, large) << index;
    }
    const Streamed empty = stream(handle, 3);
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.bytes.empty());
    for (std::size_t index = 4; index < 7; index++) {
        // Only the result is checked. A caller must not rely on pieces it received before learning
        // that the entry failed.
        EXPECT_FALSE(stream(handle, index).ok) << index;
    }
    EXPECT_FALSE(stream(handle, 99).ok);
    // A writer that fails stops the read at once.
    const Streamed refused = stream(handle, 1, 1);
    EXPECT_FALSE(refused.ok);
    // Piece 1 is accepted and piece 2 refused, so a count of 2 shows that no call followed the
    // refusal.
    EXPECT_EQ(refused.pieces, 2u);
}

} // namespace
} // namespace mod_file_handle_zip_cases
