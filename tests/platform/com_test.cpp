#include "platform/com.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(Com, StartsOnAThreadAndNestedStartsBalance) {
    std::thread worker([] {
        const platform::ComStart first = platform::start_com();
        const platform::ComStart second = platform::start_com();
        EXPECT_TRUE(first.usable);
        EXPECT_TRUE(second.usable);
        EXPECT_EQ(first.must_stop, second.must_stop);
        if (second.must_stop) {
            platform::stop_com();
        }
        if (first.must_stop) {
            platform::stop_com();
        }
    });
    worker.join();
}

} // namespace
