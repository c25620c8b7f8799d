/*
 * Checks the platform's thread list and stack capture against live threads held in a wait, against
 * a thread that has ended and, off Windows, against one that blocks its signals. The tests find a
 * thread by the id it published, so the ParkedThread object has to live for as long as that id is
 * used.
 */
#include "platform/crash.hpp"
#include "platform/thread_inspection.hpp"
#include "platform/threads.hpp"

#include "parked_thread.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <thread>

namespace {

bool contains(const std::vector<std::uint64_t>& ids, std::uint64_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

TEST(ThreadInspection, ListsEveryThreadOfTheProcess) {
    ParkedThread parked(false);
    const std::vector<std::uint64_t> ids = platform::list_process_threads();
    EXPECT_TRUE(contains(ids, platform::current_thread_id()));
    EXPECT_TRUE(contains(ids, parked.id.load()));
}

TEST(ThreadInspection, CapturesAnotherThreadsStackWhereItWaits) {
    ParkedThread parked(false);
    std::array<void*, 32> frames{};
    const std::optional<std::size_t> count = platform::capture_thread_stack(parked.id.load(), frames);
    ASSERT_TRUE(count.has_value());
    bool found = false;
    // Only the first count entries are filled. Every frame is searched, because the innermost ones
    // may belong to the system's own wait rather than to the named function.
    for (std::size_t i = 0; i < *count; ++i) {
        found = found || platform::describe_code_address(frames[i]).symbol.starts_with("parked_thread_wait");
    }
    EXPECT_TRUE(found);

    // The parked thread goes on waiting after the capture.
    const std::optional<std::size_t> again = platform::capture_thread_stack(parked.id.load(), frames);
    EXPECT_TRUE(again.has_value());
}

TEST(ThreadInspection, ThreadsThatCannotAnswerAreReportedUnreachable) {
    std::array<void*, 8> frames{};
    std::uint64_t gone = 0;
    // The join comes first, so the id belongs to a thread that has surely ended and the write to
    // gone is visible here.
    std::thread([&gone] { gone = platform::current_thread_id(); }).join();
    EXPECT_FALSE(platform::capture_thread_stack(gone, frames).has_value());

#ifndef _WIN32
    // Only signals reach a thread here; one that blocks them all cannot answer.
    ParkedThread deaf(true);
    EXPECT_FALSE(platform::capture_thread_stack(deaf.id.load(), frames).has_value());
#endif

    // A thread that answers is still reached after one that did not.
    ParkedThread parked(false);
    EXPECT_TRUE(platform::capture_thread_stack(parked.id.load(), frames).has_value());
}

} // namespace
