/*
 * Copies and replaces files in a scratch folder and compares the results byte for byte with
 * generated patterns. Failures are checked twice over: by the error they report and by the files
 * they must leave untouched. Two tests for systems other than Windows add pressure, one with a
 * reader running during replacements and one with signals interrupting the copying thread; they
 * count what goes wrong inside their loops and check the totals at the end.
 */
#include "platform/files.hpp"

#include "scratch_files.hpp"

#ifndef _WIN32
#include "interrupting_signals.hpp"
#endif

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zarn::test::ScratchDir;

// The term i * 7 alone repeats every 256 bytes, so a block copied to the wrong place could go
// unnoticed. Adding i >> 11 shifts the values by one every 2048 bytes: with seed 3, byte 0 is 3,
// byte 1 is 10, byte 256 is 3 again, and byte 2048 is 4.
std::vector<std::uint8_t> pattern(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; i++) {
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 11));
    }
    return bytes;
}

// A file that cannot be opened gives an empty vector rather than an error, which the reader test
// below relies on to count missing files.
std::vector<std::uint8_t> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CopyFile, RefusesAnExistingDestinationAndAMissingSourceLeavingFilesAsTheyWere) {
    ScratchDir dir;
    const auto source = pattern(5000, 3);
    const auto kept = pattern(700, 91);
    zarn::test::write_bytes(dir / "source", source);
    zarn::test::write_bytes(dir / "taken", kept);

    std::error_code error;
    EXPECT_FALSE(platform::copy_file(dir / "source", dir / "taken", fs::copy_options::none, error));
    EXPECT_EQ(error, std::errc::file_exists);
    EXPECT_EQ(read_bytes(dir / "taken"), kept);

    EXPECT_FALSE(platform::copy_file(dir / "missing", dir / "made", fs::copy_options::none, error));
    EXPECT_TRUE(error);
    // A failed copy must not leave an empty destination behind.
    EXPECT_FALSE(fs::exists(dir / "made"));

    // The destination grows from 700 bytes to 5000; comparing the vectors checks the length as
    // well as the contents.
    EXPECT_TRUE(platform::copy_file(dir / "source", dir / "taken", fs::copy_options::overwrite_existing, error))
        << error.message();
    EXPECT_EQ(read_bytes(dir / "taken"), source);
}

// The file takes the place of another in one step, to a new name or over an
// existing file; a failure (a missing source, a folder holding something
// where the file goes) says why and leaves both as they were.
TEST(ReplaceFile, PutsTheFileInPlaceOrLeavesBothAsTheyWere) {
    ScratchDir dir;
    const auto fresh = pattern(3000, 5);
    const auto old = pattern(9000, 77);
    zarn::test::write_bytes(dir / "staged", fresh);
    zarn::test::write_bytes(dir / "installed", old);
    std::error_code error;
    EXPECT_TRUE(platform::replace_file(dir / "staged", dir / "installed", error)) << error.message();
    EXPECT_EQ(read_bytes(dir / "installed"), fresh);
    EXPECT_FALSE(fs::exists(dir / "staged"));

    // The first replacement moved the staged file away, so it has to be written again before the
    // next one.
    zarn::test::write_bytes(dir / "staged", old);
    EXPECT_TRUE(platform::replace_file(dir / "staged", dir / "made", error)) << error.message();
    EXPECT_EQ(read_bytes(dir / "made"), old);

    EXPECT_FALSE(platform::replace_file(dir / "missing", dir / "installed", error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_EQ(read_bytes(dir / "installed"), fresh);

    fs::create_directories(dir / "folder" / "inside");
    zarn::test::write_bytes(dir / "staged", old);
    EXPECT_FALSE(platform::replace_file(dir / "staged", dir / "folder", error));
    EXPECT_TRUE(error);
    EXPECT_EQ(read_bytes(dir / "staged"), old);
    EXPECT_TRUE(fs::is_directory(dir / "folder" / "inside"));
}

#ifndef _WIN32
// Never missing, never mixed: a reader opening the file while it is replaced
// over and over finds one of the two files whole, every time.
TEST(ReplaceFile, AReaderMeanwhileFindsTheOldFileOrTheNewOneWhole) {
    ScratchDir dir;
    // The two versions differ in seed and length, so a file made of parts of both, or cut short,
    // equals neither.
    const std::vector<std::vector<std::uint8_t>> versions = {pattern(200000, 1), pattern(150000, 2)};
    // Installed before the reader starts; otherwise its first pass could find no file and count it
    // as missing.
    zarn::test::write_bytes(dir / "installed", versions[0]);
    std::atomic<bool> done{false};
    int missing = 0;
    int mixed = 0;
    std::thread reader([&] {
        while (!done.load()) {
            const std::vector<std::uint8_t> seen = read_bytes(dir / "installed");
            // Neither version is empty, so an empty result means that the file could not be opened
            // or had no contents yet. The two counters are plain ints because the reader alone
            // changes them and the test reads them after join.
            missing += seen.empty() ? 1 : 0;
            mixed += !seen.empty() && seen != versions[0] && seen != versions[1] ? 1 : 0;
        }
    });
    int failed = 0;
    for (int i = 0; i < 200; i++) {
        zarn::test::write_bytes(dir / "staged", versions[static_cast<std::size_t>(i % 2)]);
        std::error_code error;
        // Counted instead of asserted: a fatal assertion would return here with the reader still
        // joinable, and destroying such a std::thread ends the program.
        failed += platform::replace_file(dir / "staged", dir / "installed", error) ? 0 : 1;
    }
    done = true;
    reader.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(mixed, 0);
}
#endif

#ifndef _WIN32
// The copy's system call gives up on a signal handled without a restart; the
// copy is still made, whole, to a new name and over an old file.
TEST(CopyFile, CopiesWholeWhileSignalsInterruptTheCopyingThread) {
    ScratchDir dir;
    const auto source = pattern(1 << 20, 17);
    zarn::test::write_bytes(dir / "source", source);
    // The old file holds 3 MiB and the source 1 MiB, so the first overwrite must also cut off the
    // 2 MiB left over. Later rounds overwrite a file that is already a copy of the source.
    zarn::test::write_bytes(dir / "old", pattern(3 << 20, 200));

    constexpr int copies = 20;
    int failed = 0;
    int wrong = 0;
    {
        const zarn::test::InterruptingSignals signals;
        for (int i = 0; i < copies; i++) {
            const fs::path fresh = dir / ("copy" + std::to_string(i));
            std::error_code error;
            failed += platform::copy_file(dir / "source", fresh, fs::copy_options::none, error) ? 0 : 1;
            failed +=
                platform::copy_file(dir / "source", dir / "old", fs::copy_options::overwrite_existing, error) ? 0 : 1;
            wrong += read_bytes(fresh) == source ? 0 : 1;
            wrong += read_bytes(dir / "old") == source ? 0 : 1;
            // Reuses error, whose earlier results have already gone into the count.
            fs::remove(fresh, error);
        }
    }
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(wrong, 0);
}
#endif

} // namespace
