/*
 * Checks thread names and ids by way of short-lived workers, as the platform calls act on the
 * calling thread. Results come back through captured locals, which are read only after the join.
 */
#include "platform/threads.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

std::string name_seen_by_thread(const std::string& name) {
    std::string seen;
    std::thread worker([&] {
        platform::set_current_thread_name(name);
        seen = platform::get_current_thread_name();
    });
    worker.join();
    return seen;
}

TEST(Threads, NamesAreKeptAsFarAsTheSystemAllows) {
    // POSIX keeps fifteen characters, Windows the whole name.
    const std::string name = "Game Start Thread";
    const std::string seen = name_seen_by_thread(name);
    EXPECT_GE(seen.size(), 15u);
    // Where fifteen are kept, the 17 characters read back as "Game Start Thre". Comparing with a
    // prefix of the length seen accepts a full name too, and the bound above keeps an empty one
    // from passing.
    EXPECT_EQ(seen, name.substr(0, seen.size()));
    EXPECT_EQ(name_seen_by_thread("Pak \xc3\xbc 2"), "Pak \xc3\xbc 2") << "UTF-8 survives the round trip";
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
