/*
 * Redirects the standard streams of a death-test child into a log file and checks from the parent
 * what landed there. The child reports through its exit code, because nothing it changes in memory
 * reaches the parent; the log stays on disk and is read once the child has ended. The fixture
 * gives a test a folder named after it, emptied before the test and removed after.
 */
#include "platform/console.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Sizes the string first and fills it with one read, so the file must exist and be complete;
// file_size throws when it is missing.
std::string read_file(const std::filesystem::path& path) {
    std::string text(static_cast<std::size_t>(std::filesystem::file_size(path)), '\0');
    std::ifstream(path, std::ios::binary).read(text.data(), static_cast<std::streamsize>(text.size()));
    return text;
}

class ConsoleDeathTest : public testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The threadsafe style starts the child as a new process that runs the test from its
        // beginning, SetUp included. The name must therefore come out the same in both, or the
        // parent would look for the log in another folder.
        folder_ = std::filesystem::temp_directory_path() /
                  ("platform-console-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
};

TEST_F(ConsoleDeathTest, RedirectionSendsBothStreamsToATruncatedFile) {
    const std::filesystem::path log = folder_ / "program.log";
    std::ofstream(log) << "an earlier run\n";
    EXPECT_EXIT(
        {
            if (!platform::redirect_standard_streams(log)) {
                std::_Exit(3);
            }
            std::fputs("to stdout\n", stdout);
            std::fputs("to stderr\n", stderr);
            std::fflush(stdout);
            std::fflush(stderr);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
    const std::string text = read_file(log);
    EXPECT_NE(text.find("to stdout"), std::string::npos) << text;
    EXPECT_NE(text.find("to stderr"), std::string::npos) << text;
    EXPECT_EQ(text.find("an earlier run"), std::string::npos) << text;
}

TEST_F(ConsoleDeathTest, AFileThatCannotBeMadeLeavesTheStreamsAlone) {
    // The parent folder does not exist, so the log cannot be created.
    const std::filesystem::path log = folder_ / "no such folder" / "program.log";
    EXPECT_EXIT(
        {
            const bool redirected = platform::redirect_standard_streams(log);
            std::fputs("still on stderr\n", stderr);
            std::_Exit(redirected ? 4 : 0);
        },
        testing::ExitedWithCode(0), "still on stderr");
    EXPECT_FALSE(std::filesystem::exists(log));
}

TEST(Console, TestsRunWithTheirStreams) {
    EXPECT_FALSE(platform::standard_streams_missing());
}

} // namespace
