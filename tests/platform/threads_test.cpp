#include "platform/threads.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(Threads, NamesAreKeptToFifteenCharacters) {
    std::string seen;
    std::thread worker([&] {
        platform::set_current_thread_name("Game Start Thread");
        seen = platform::get_current_thread_name();
    });
    worker.join();
    EXPECT_EQ(seen, "Game Start Thre");
}

TEST(Threads, EachThreadHasItsOwnId) {
    std::uint64_t main_id = platform::current_thread_id();
    std::uint64_t other_id = 0;
    std::thread worker([&] {
        platform::set_current_thread_priority(platform::ThreadPriority::below_normal);
        other_id = platform::current_thread_id();
    });
    worker.join();
    EXPECT_NE(main_id, 0u);
    EXPECT_NE(other_id, 0u);
    EXPECT_NE(main_id, other_id);
}

} // namespace
