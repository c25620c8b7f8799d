// Whole files read out of texture packs under their size caps, and the lines
// that report the files not applied.

#include "lanth/textures/file_system_directory.hpp"
#include "lanth/textures/file_system_zip.hpp"
#include "lanth/textures/pack_files.hpp"

#include "scratch_files.hpp"
#include "zip_writer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pack_files_cases {
namespace {

using Lanth::PackFileLimits;
using Lanth::PackFileResult;
using Lanth::PackFileStatus;
using lanth_test::Bytes;
using lanth_test::patternBytes;
using lanth_test::ZipEntry;

// Runs one table of reads over an archive and a folder, since readPackFile takes either through
// the base interface. Each row fixes the status, the size reported and the bytes handed back.
TEST(PackFiles, EachFileIsReadWholeOrSaysWhyNot) {
    zarn::test::ScratchDir dir;
    lanth_test::ZipWriter writer;
    writer.add({"good.png", patternBytes(300, 1), 8});
    ZipEntry terabyte{"terabyte.png", patternBytes(10, 2), 8};
    // Only the stated size is false; the entry itself opens and is found by name.
    terabyte.declaredZip64Size = 1ull << 40;
    writer.add(terabyte);
    ZipEntry storedLonger{"stored-longer.png", patternBytes(100, 3), 0};
    storedLonger.declaredUncompressedSize = 200;
    writer.add(storedLonger);
    ZipEntry truncated{"truncated.png", patternBytes(5000, 4), 8};
    // The data decodes to 5000 bytes, so this passes the size check and fails only while being
    // read.
    truncated.declaredUncompressedSize = 6000;
    writer.add(truncated);
    zarn::test::write_bytes(dir.path() / "pack.ltz", writer.build());
    const std::unique_ptr<Lanth::FileSystem> zip = Lanth::FileSystemZip::create(dir.path() / "pack.ltz", "");
    ASSERT_NE(zip, nullptr);

    const std::filesystem::path root = dir.path() / "folder";
    std::filesystem::create_directories(root);
    zarn::test::write_bytes(root / "good.png", patternBytes(64, 5));
    zarn::test::write_bytes(root / "empty.png", {});
    // Sparse: one byte over the cap takes no room on disk, and nothing is allocated for it.
    zarn::test::write_bytes(root / "huge.png", {});
    // The cap is inclusive, so one byte more is the smallest size that must be refused.
    std::filesystem::resize_file(root / "huge.png", PackFileLimits::Image + 1);
    Lanth::FileSystemDirectory folder(root);

    // A size the stored bytes cannot hold is Damaged even when it is also over the cap, so that
    // check comes before the cap. The stated size is reported for refused files too, because the
    // message to the user quotes it. An empty file counts as Absent, since a size of 0 is also
    // what a missing file gives.
    const struct {
        const char* what;
        // A reference, so the rows share the two file systems above, which must outlive the table.
        Lanth::FileSystem& fileSystem;
        const char* path;
        // The largest size still accepted: 300 bytes pass under a limit of 300 and are TooLarge
        // under 299.
        std::uint64_t limit;
        PackFileStatus status;
        std::uint64_t size;
        Bytes contents;
    } cases[] = {
        {"a deflate entry", *zip, "good.png", PackFileLimits::Image, PackFileStatus::Read, 300, patternBytes(300, 1)},
        {"an entry at its cap", *zip, "good.png", 300, PackFileStatus::Read, 300, patternBytes(300, 1)},
        {"an entry a byte over its cap", *zip, "good.png", 299, PackFileStatus::TooLarge, 300, {}},
        {"a zip64 size of 1 TiB over 10 bytes",
         *zip,
         "terabyte.png",
         PackFileLimits::Image,
         PackFileStatus::Damaged,
         1ull << 40,
         {}},
        {"the same under a cap that would take it",
         *zip,
         "terabyte.png",
         ~0ull,
         PackFileStatus::Damaged,
         1ull << 40,
         {}},
        {"a stored entry longer than its data",
         *zip,
         "stored-longer.png",
         PackFileLimits::Image,
         PackFileStatus::Damaged,
         200,
         {}},
        {"a deflate entry that ends early",
         *zip,
         "truncated.png",
         PackFileLimits::Image,
         PackFileStatus::Damaged,
         6000,
         {}},
        {"no such entry", *zip, "missing.png", PackFileLimits::Image, PackFileStatus::Absent, 0, {}},
        {"a file of a folder", folder, "good.png", PackFileLimits::Image, PackFileStatus::Read, 64,
         patternBytes(64, 5)},
        {"an empty file", folder, "empty.png", PackFileLimits::Image, PackFileStatus::Absent, 0, {}},
        {"a file over the image cap",
         folder,
         "huge.png",
         PackFileLimits::Image,
         PackFileStatus::TooLarge,
         PackFileLimits::Image + 1,
         {}},
        {"a path out of the folder",
         folder,
         "../folder/good.png",
         PackFileLimits::Image,
         PackFileStatus::Absent,
         0,
         {}},
    };
    for (const auto& c : cases) {
        // Starts with leftover bytes, so the rows with empty contents prove that a failed read
        // clears the buffer and does not leave old data for a caller to use.
        Bytes bytes = {9, 9, 9};
        const PackFileResult result = Lanth::readPackFile(c.fileSystem, c.path, c.limit, bytes);
        EXPECT_EQ(result.status, c.status) << c.what;
        EXPECT_EQ(result.size, c.size) << c.what;
        // The limit is passed back in the result, so a report can be written from the result
        // alone.
        EXPECT_EQ(result.limit, c.limit) << c.what;
        EXPECT_EQ(bytes, c.contents) << c.what;
    }
}

// Captures stderr and compares it whole, so an extra line, a missing line or a changed order fails
// the test.
TEST(PackFiles, AFileNotAppliedIsReportedOnceWithItsPackAndName) {
    // 1ull << 40 is the 1099511627776 that the expected line spells out.
    const PackFileResult damaged{PackFileStatus::Damaged, 1ull << 40, PackFileLimits::Image};
    // The smallest size over the cap. The text below prints it as 1073741825 against 1073741824,
    // so changing the image cap means changing that text as well.
    const PackFileResult tooLarge{PackFileStatus::TooLarge, PackFileLimits::Image + 1, PackFileLimits::Image};
    const std::string damagedLine = "Texture pack /packs/b: tex/x.png is damaged (its stated size of 1099511627776 "
                                    "bytes does not match its data, or the data is truncated or corrupt); it is "
                                    "not applied.\n";
    Lanth::PackFileReports reports;
    // Reports name a pack by its index in this list: 1 is /packs/b and 0 is /packs/a.ltz.
    reports.reset({"/packs/a.ltz", "/packs/b"});
    testing::internal::CaptureStderr();
    reports.report(1, "tex/x.png", damaged);
    // The same pack and file again, which must add no second line.
    reports.report(1, "tex/x.png", damaged);
    // The same file name in another pack is a separate report, so the name alone cannot be the key
    // for repeats.
    reports.report(0, "tex/x.png", tooLarge);
    // A file that was read and one that is absent are normal outcomes, so neither prints anything.
    reports.report(0, "read.png", {PackFileStatus::Read, 10, PackFileLimits::Image});
    reports.report(0, "absent.png", {PackFileStatus::Absent, 0, PackFileLimits::Image});
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              damagedLine + "Texture pack /packs/a.ltz: tex/x.png is too large (1073741825 bytes, more than the "
                            "1073741824 a pack file may have); it is not applied.\n");

    // A new load reports again.
    reports.reset({"/packs/a.ltz", "/packs/b"});
    testing::internal::CaptureStderr();
    reports.report(1, "tex/x.png", damaged);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), damagedLine);
}

} // namespace
} // namespace pack_files_cases
