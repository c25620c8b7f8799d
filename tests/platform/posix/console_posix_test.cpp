/*
 * Closes the standard descriptors of a child process and checks how the console functions see and
 * repair that state. The closing has to happen inside the death-test statement, since the parent
 * needs its own streams to report results. Exit codes bring the verdict back, and the log file
 * shows where the output went.
 */
#include "platform/console.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(ConsolePosixDeathTest, StreamsAreMissingOnlyWhenBothAreClosed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            close(STDOUT_FILENO);
            const bool one_closed = platform::standard_streams_missing();
            close(STDERR_FILENO);
            std::_Exit(!one_closed && platform::standard_streams_missing() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // Runs in the parent, whose descriptors the child did not touch.
    EXPECT_FALSE(platform::open_console()) << "a POSIX program keeps the terminal it inherits";
}

// A program started with both descriptors closed: the log file must take
// descriptor 1 for stdout and keep it, and stderr must reach it too.
TEST(ConsolePosixDeathTest, WithBothStreamsClosedBothEndInTheFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs the test from its start and so empties and makes this folder again; the fixed
    // name lets the parent find the log there afterwards.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "platform-console-both-closed";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path log = folder / "program.log";
    // POSIX open returns the lowest free descriptor, so with 0 in use the log itself opens as 1.
    // Closing it as a leftover after duplicating it would shut stdout again, which the F_GETFD
    // check turns into exit code 4; code 3 means that the redirection did not take place.
    EXPECT_EXIT(
        {
            close(STDOUT_FILENO);
            close(STDERR_FILENO);
            if (!platform::standard_streams_missing() || !platform::redirect_standard_streams(log)) {
                std::_Exit(3);
            }
            const bool both_open = fcntl(STDOUT_FILENO, F_GETFD) != -1 && fcntl(STDERR_FILENO, F_GETFD) != -1;
            std::fputs("to stdout\n", stdout);
            std::fputs("to stderr\n", stderr);
            std::fflush(stdout);
            std::fflush(stderr);
            std::_Exit(both_open ? 0 : 4);
        },
        testing::ExitedWithCode(0), "");
    std::string text(static_cast<std::size_t>(std::filesystem::file_size(log)), '\0');
    std::ifstream(log, std::ios::binary).read(text.data(), static_cast<std::streamsize>(text.size()));
    EXPECT_NE(text.find("to stdout"), std::string::npos) << text;
    EXPECT_NE(text.find("to stderr"), std::string::npos) << text;
    std::filesystem::remove_all(folder);
}

} // namespace
