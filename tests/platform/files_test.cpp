#include "platform/files.hpp"

#include "scratch_files.hpp"

#ifndef _WIN32
#include "interrupting_signals.hpp"
#endif

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zarn::test::ScratchDir;

std::vector<std::uint8_t> pattern(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; i++) {
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 11));
    }
    return bytes;
}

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
    EXPECT_FALSE(fs::exists(dir / "made"));

    EXPECT_TRUE(platform::copy_file(dir / "source", dir / "taken", fs::copy_options::overwrite_existing, error))
        << error.message();
    EXPECT_EQ(read_bytes(dir / "taken"), source);
}

#ifndef _WIN32
// The copy's system call gives up on a signal handled without a restart; the
// copy is still made, whole, to a new name and over an old file.
TEST(CopyFile, CopiesWholeWhileSignalsInterruptTheCopyingThread) {
    ScratchDir dir;
    const auto source = pattern(1 << 20, 17);
    zarn::test::write_bytes(dir / "source", source);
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
            fs::remove(fresh, error);
        }
    }
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(wrong, 0);
}
#endif

} // namespace
