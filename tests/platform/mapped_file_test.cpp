/*
 * Maps scratch files into memory and checks the view against the bytes written, then checks that a
 * failed open gives a message and leaves the object empty.
 */
#include "platform/mapped_file.hpp"

#include "scratch_files.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using zarn::test::ScratchDir;
using zarn::test::write_bytes;

TEST(MappedFile, MapsTheWholeFileReadOnly) {
    ScratchDir dir;
    // With 4096-byte pages, 10000 bytes fill two pages and 1808 bytes of a third, so size() must
    // be the length of the file and not that of the pages mapped.
    std::vector<std::uint8_t> bytes(10000);
    for (std::size_t i = 0; i < bytes.size(); i++) {
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    }
    write_bytes(dir / "pack.bin", bytes);
    platform::MappedFile file;
    std::string error;
    ASSERT_TRUE(file.open(dir / "pack.bin", error)) << error;
    ASSERT_EQ(file.size(), bytes.size());
    EXPECT_EQ(std::memcmp(file.data(), bytes.data(), bytes.size()), 0);
    // Another reader may open the file meanwhile.
    platform::MappedFile second;
    EXPECT_TRUE(second.open(dir / "pack.bin", error)) << error;
    file.close();
    EXPECT_EQ(file.data(), nullptr);
    EXPECT_EQ(file.size(), 0u);
}

TEST(MappedFile, FailuresNameTheStepAndCloseEverything) {
    ScratchDir dir;
    platform::MappedFile file;
    std::string error;
    EXPECT_FALSE(file.open(dir / "missing.bin", error));
    EXPECT_NE(error.find("missing.bin"), std::string::npos) << error;
    EXPECT_NE(error.find("failed with error"), std::string::npos) << error;
    EXPECT_EQ(file.data(), nullptr);

    write_bytes(dir / "empty.bin", {});
    // Cleared so that the message from the missing file cannot satisfy the check below.
    error.clear();
    // The file exists but has no bytes, and a mapping of length zero is refused.
    EXPECT_FALSE(file.open(dir / "empty.bin", error)) << "nothing to map";
    EXPECT_NE(error.find("failed with error"), std::string::npos) << error;
    EXPECT_EQ(file.data(), nullptr);
    EXPECT_EQ(file.size(), 0u);
}

} // namespace
