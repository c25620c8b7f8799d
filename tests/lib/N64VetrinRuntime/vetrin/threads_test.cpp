/*
 * Checks the guest thread layer through the thread records in emulated memory, the order in which
 * threads log their steps, and the diagnostic lines they print. Tests that need real switching
 * pass a root body to run(), create and start further threads from it and call done(); locals
 * captured by reference are compared once run() has returned. Others call the functions straight
 * from the test thread and look at the record or the run queue.
 */
#include "fault_probe.hpp"
#include "guest_threads.hpp"

#include "platform/threads.hpp"
#include "vetrin/message_queue.hpp"
#include "vetrin/scheduler.hpp"
#include "vetrin/threads.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
namespace gt = vetrin::guest_thread;

class GuestThreads : public vetrin::test::GuestThreadsTest {};

TEST_F(GuestThreads, CreationFillsTheRecordAndNamesTheHostThread) {
    std::string name;
    std::uint32_t record = 0;
    std::string printed = run([&](std::uint8_t* mem) {
        record = create(7, 12, [&](std::uint8_t*) {
            name = platform::get_current_thread_name();
            done();
        });
        EXPECT_EQ(machine.u32_at(record + gt::next), 0u);
        EXPECT_EQ(machine.u32_at(record + gt::queue), 0u);
        EXPECT_EQ(machine.u16_at(record + gt::state), 0u);
        EXPECT_NE(vetrin::read_thread_context_field(mem, record), nullptr);
        EXPECT_EQ(vetrin::get_thread_priority(mem, record), 12);
        vetrin::start_thread(mem, record);
    });
    EXPECT_EQ(name, "Game Thread 7");
    char line[128];
    // Entry addresses step by 0x10 as entries are registered. The first one made inside run() is
    // number 3, so 0x80100000 + 0x30 = 0x80100030; the reuse test makes two and expects number 4
    // for the second. Registering another entry before them would shift both.
    std::snprintf(line, sizeof(line), "[qzv][thread] id=7 entry=0x%08X pri=12 struct=0x%08X sp=0x%08X\n",
                  0x80100000u + 0x10u * 3, record, machine.u32_at(record + gt::stack));
    EXPECT_THAT(printed, HasSubstr(line));
}

// A guest thread's host thread reports a fault even once its stack is gone.
TEST_F(GuestThreads, AStackOverflowOnAGuestThreadIsReported) {
    // The threadsafe style runs the test again in a fresh process for the child, instead of
    // relying on a bare fork, which would not carry over other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            zarn::test::report_faults_by_thread();
            // Started as the boot code starts the first thread: it runs at once.
            vetrin::start_thread(rdram(), create(7, 12, [](std::uint8_t*) { zarn::test::overflow_the_stack(); }));
            std::this_thread::sleep_for(std::chrono::seconds(10));
        },
        "fault report code=C00000.. on Game Thread 7\n");
}

TEST_F(GuestThreads, TheHostNamesGuestThreadsWhenItGaveATable) {
    machine.put_u32(0x80200000u + gt::id, 4);
    EXPECT_EQ(vetrin::get_game_thread_name(rdram(), 0x80200000u), "Game Thread 4");
    vetrin::ThreadCallbacks callbacks{[](std::uint32_t) { return std::string("game"); }};
    vetrin::set_thread_callbacks(&callbacks);
    EXPECT_EQ(vetrin::get_game_thread_name(rdram(), 0x80200000u), "game");
    vetrin::set_thread_callbacks(nullptr);
    EXPECT_EQ(vetrin::get_game_thread_name(rdram(), 0x80200000u), "Game Thread 4");
}

TEST(NativeThreadPriority, AcceptsLevelsUpToFour) {
    for (unsigned level = 0; level <= 4; level++) {
        EXPECT_NO_THROW(vetrin::set_native_thread_priority(level));
    }
    // A try block instead of EXPECT_THROW lets the message be compared too. ADD_FAILURE records
    // the failure without throwing a runtime_error here, so the handler does not hide it.
    try {
        vetrin::set_native_thread_priority(5);
        ADD_FAILURE() << "level 5 was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Invalid thread priority!");
    }
}

TEST_F(GuestThreads, AZeroedPriorityIsRepairedFromTheThreadMap) {
    std::int32_t seen_priority = -1;
    std::uint32_t waiter = 0;
    std::string printed = run([&](std::uint8_t* mem) {
        std::uint32_t queue = new_queue(1);
        waiter = create(3, 20, [&, queue](std::uint8_t* m) {
            vetrin::receive_message(m, queue, 0, vetrin::mesg_block);
            // Record 0 stands for the calling thread, so this reads the waiter's own priority
            // after the repair.
            seen_priority = vetrin::get_thread_priority(m, 0);
            log.add("waiter woke");
        });
        vetrin::start_thread(mem, waiter);
        // Guest code scribbles over the waiting thread's record.
        machine.put_u32(waiter + gt::priority, 0);
        vetrin::send_message(mem, queue, 1, 0);
        log.add("root goes on");
        done();
    });
    // Repaired before it was ranked, so it still outranks the sender.
    EXPECT_THAT(log.lines(), ElementsAre("waiter woke", "root goes on"));
    EXPECT_EQ(seen_priority, 20);
    char line[160];
    // The text stops at ctx= because the pointer after it can differ from run to run; the rest of
    // the line is matched separately.
    std::snprintf(line, sizeof(line),
                  "[qzvx][thread] repaired clobbered TCB for struct 0x%08X (read id=3 pri=0 ctx=", waiter);
    EXPECT_THAT(printed, HasSubstr(line));
    EXPECT_THAT(printed, HasSubstr("; restoring id=3 pri=20)\n"));
}

TEST_F(GuestThreads, ReusingALiveRecordPrintsItAndTheOldThreadNeverRuns) {
    std::uint32_t record = 0;
    std::string printed = run([&](std::uint8_t* mem) {
        record = new_record();
        vetrin::osCreateThread(mem, record, 5, entry([&](std::uint8_t*) { log.add("old thread runs"); }), 0,
                               0x80600000u, 10);
        // Taken now because the second osCreateThread puts a new context in the same field, and
        // the old one would then be out of reach for the signal below.
        auto* old_context = vetrin::read_thread_context_field(mem, record);
        vetrin::osCreateThread(mem, record, 6, entry([&](std::uint8_t*) { log.add("new thread runs"); }), 0,
                               0x80610000u, 10);
        EXPECT_NE(vetrin::read_thread_context_field(mem, record), old_context);
        vetrin::start_thread(mem, record);
        log.add("root goes on");
        // Even when signalled, the old host thread finds itself replaced and unwinds.
        old_context->run.signal();
        done();
    });
    EXPECT_THAT(log.lines(), ElementsAre("new thread runs", "root goes on"));
    char line[160];
    std::snprintf(line, sizeof(line),
                  "[qzvx][thread] osCreateThread REUSING struct 0x%08X (old id=5, ctx alive) for new id=6 "
                  "entry=0x%08X\n",
                  record, 0x80100000u + 0x10u * 4);
    EXPECT_THAT(printed, HasSubstr(line));
}

TEST_F(GuestThreads, ARecordTheMapDoesNotKnowIsNotTrustedForAContext) {
    // A context field that guest code (or a stale record) left behind.
    std::uint32_t record = new_record();
    machine.put_u32(record + gt::id, 9);
    // The 64-bit context is written as two words, the lower half first: 0xDEADBEE0 and 0x00007FFF
    // make 0x7FFFDEADBEE0. It points to no real context, so the calls below must notice the
    // lacking map entry before they follow it.
    machine.put_u32(record + gt::context, 0xDEADBEE0u);
    machine.put_u32(record + gt::context + 4, 0x00007FFFu);

    testing::internal::CaptureStderr();
    EXPECT_EQ(vetrin::check_thread_record(rdram(), record), nullptr);
    vetrin::start_thread(rdram(), record);
    vetrin::osDestroyThread(rdram(), record);
    std::string printed = testing::internal::GetCapturedStderr();

    char line[160];
    // The pointer as the host's printf shows it.
    std::snprintf(line, sizeof(line), "[qzvx][thread] struct 0x%08X (id=9) holds ctx=%p but has no host record", record,
                  reinterpret_cast<void*>(std::uintptr_t{0x7fffdeadbee0}));
    EXPECT_THAT(printed, HasSubstr(line));
    EXPECT_THAT(printed, HasSubstr("[qzvx][thread] resume of destroyed thread id=9 — skipped\n"));
    EXPECT_THAT(printed, HasSubstr("ctx=live (self=0x00000000)\n"));
}

TEST_F(GuestThreads, PriorityChangesRequeueOnlyWhenThePriorityDiffers) {
    // Records in the run queue without host threads; the test thread runs no guest thread.
    std::uint32_t a = new_record(), b = new_record();
    // Both get priority 5, and the one inserted later goes in front of its equals, so b heads the
    // queue ahead of a.
    for (std::uint32_t t : {a, b}) {
        machine.put_u32(t + gt::priority, 5);
        vetrin::thread_queue_insert(rdram(), vetrin::run_queue, t);
        machine.put_u16(t + gt::state, 1);
    }
    ASSERT_EQ(vetrin::thread_queue_peek(rdram(), vetrin::run_queue), b);
    // Requeueing a would put it in front of b, so b staying at the head shows that an equal
    // priority leaves the queue alone.
    vetrin::set_thread_priority(rdram(), a, 5);
    EXPECT_EQ(vetrin::thread_queue_peek(rdram(), vetrin::run_queue), b);
    vetrin::set_thread_priority(rdram(), a, 6);
    EXPECT_EQ(vetrin::thread_queue_peek(rdram(), vetrin::run_queue), a);
    EXPECT_EQ(machine.u32_at(a + gt::next), b);
    EXPECT_EQ(vetrin::get_thread_priority(rdram(), a), 6);
}

} // namespace
