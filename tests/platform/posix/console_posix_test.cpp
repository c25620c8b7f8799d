#include "platform/console.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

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
    EXPECT_FALSE(platform::open_console()) << "a POSIX program keeps the terminal it inherits";
}

} // namespace
