/*
 * Checks in what order guest threads get the processor, from the bare priority lists in guest
 * memory up to runs with preemption, blocking, destruction and starvation. ThreadQueues links
 * records without starting a thread and reads the list back through its next fields. The other
 * fixtures hand run() a root function that creates and starts further threads; the order of the
 * logged lines, the count of hand-overs or the printed text then shows who ran and why. Each run
 * has one thread call done(), after which threads that still block or loop need not finish.
 */
#include "guest_threads.hpp"

#include "vetrin/message_queue.hpp"
#include "vetrin/scheduler.hpp"
#include "vetrin/scheduler_testing.hpp"
#include "vetrin/threads.hpp"
#include "vetrin/threads_testing.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <vector>
#include <thread>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using vetrin::run_queue;
namespace gt = vetrin::guest_thread;

class ThreadQueues : public vetrin::test::GuestThreadsTest {
protected:
    // Plain records with a priority; no host threads.
    std::uint32_t record(std::int32_t priority) {
        std::uint32_t r = new_record();
        machine.put_u32(r + gt::priority, static_cast<std::uint32_t>(priority));
        return r;
    }

    // Follows the next fields from the head until a 0 link and changes nothing, so a test can look
    // at the order and go on using the queue.
    std::vector<std::uint32_t> walk(std::uint32_t queue) {
        std::vector<std::uint32_t> order;
        for (std::uint32_t t = vetrin::thread_queue_peek(rdram(), queue); t != 0; t = machine.u32_at(t + gt::next)) {
            order.push_back(t);
        }
        return order;
    }
};

// A new record goes in front of those with its own priority. In "mixed", 5 is followed by 10 at
// the head, the second 5 lands between them, 1 goes last and the second 10 becomes the head:
// indices 4, 1, 2, 0, 3.
TEST_F(ThreadQueues, InsertByPriorityWithTheNewestFirstAmongEquals) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> priorities; // inserted in this order
        std::vector<int> expected;            // indices into priorities, head first
    };
    const Case cases[] = {
        {"equal priorities", {5, 5, 5}, {2, 1, 0}},
        {"higher than all becomes the head", {3, 4, 9}, {2, 1, 0}},
        {"lower than all goes to the end", {9, 4, 1}, {0, 1, 2}},
        {"mixed", {5, 10, 5, 1, 10}, {4, 1, 2, 0, 3}},
    };
    // The same cases run on an ordinary guest word and on the run queue, which must sort alike.
    // The word is allocated once and shared by the cases.
    for (std::uint32_t queue : {new_word(), run_queue}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            vetrin::reset_scheduler();
            // Each case must start from an empty list, or the records of the case before would
            // show up in the walk. The ordinary word is zeroed here; for run_queue the write goes
            // to an unrelated new word, and emptying it is left to reset_scheduler().
            machine.put_u32(queue == run_queue ? new_word() : queue, 0);
            std::vector<std::uint32_t> records;
            for (std::int32_t p : c.priorities) {
                records.push_back(record(p));
                vetrin::thread_queue_insert(rdram(), queue, records.back());
                // Insertion also stores the queue's address in the record, so a thread can be
                // traced to the list that holds it.
                EXPECT_EQ(machine.u32_at(records.back() + gt::queue), queue);
            }
            std::vector<std::uint32_t> expected;
            for (int i : c.expected) {
                expected.push_back(records[static_cast<std::size_t>(i)]);
            }
            EXPECT_EQ(walk(queue), expected);
        }
    }
}

TEST_F(ThreadQueues, PopRemoveAndEmpty) {
    std::uint32_t queue = new_word();
    std::uint32_t a = record(30), b = record(20), c = record(10);
    EXPECT_TRUE(vetrin::thread_queue_empty(rdram(), queue));
    // Popping an empty queue gives 0, the same value that ends a list.
    EXPECT_EQ(vetrin::thread_queue_pop(rdram(), queue), 0u);
    for (std::uint32_t t : {a, b, c}) {
        vetrin::thread_queue_insert(rdram(), queue, t);
    }
    EXPECT_TRUE(vetrin::thread_queue_remove(rdram(), queue, b));
    EXPECT_EQ(walk(queue), (std::vector<std::uint32_t>{a, c}));
    // b is no longer linked, so a second removal finds nothing and reports false. Queue address 0
    // is refused as well, although a is still linked elsewhere; the pop below shows that a kept
    // its place.
    EXPECT_FALSE(vetrin::thread_queue_remove(rdram(), queue, b));
    EXPECT_FALSE(vetrin::thread_queue_remove(rdram(), 0, a));

    EXPECT_EQ(vetrin::thread_queue_pop(rdram(), queue), a);
    // Popping clears the record's queue field, so it does not go on naming a list it has left.
    EXPECT_EQ(machine.u32_at(a + gt::queue), 0u);
    EXPECT_TRUE(vetrin::thread_queue_remove(rdram(), queue, c));
    EXPECT_TRUE(vetrin::thread_queue_empty(rdram(), queue));
}

class Scheduling : public vetrin::test::GuestThreadsTest {};

// Who runs first when a thread is started or woken, by the two priorities.
TEST_F(Scheduling, HigherPriorityPreemptsAtOnceAndEqualNever) {
    // The cases take the root at priority 8: 10 runs before the root's next line, while 8 and 5
    // wait until the root is through.
    struct Case {
        const char* name;
        bool wake; // false: start the other thread; true: wake it with a message
        std::int32_t other_priority;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"start higher", false, 10, {"other runs", "root goes on"}},
        {"start equal", false, 8, {"root goes on", "other runs"}},
        {"start lower", false, 5, {"root goes on", "other runs"}},
        {"wake higher", true, 10, {"other runs", "root goes on"}},
        {"wake equal", true, 8, {"root goes on", "other runs"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A log of its own for each case, because lines left by an earlier case would break the
        // comparison.
        vetrin::test::EventLog events;
        run([&](std::uint8_t* mem) {
            std::uint32_t queue = new_queue(1);
            // In the wake cases the thread starts at 50 so that it preempts the root and reaches
            // its receive. Started at 8 it would still be queued, and the send would find nobody
            // waiting.
            std::uint32_t other = create(2, c.wake ? 50 : c.other_priority, [&, queue](std::uint8_t* m) {
                if (c.wake) {
                    vetrin::receive_message(m, queue, 0, vetrin::mesg_block);
                }
                events.add("other runs");
                // This does not stop the root at once: in "start higher" it is called before the
                // root adds its line, and that line is still expected.
                done();
            });
            if (c.wake) {
                // Runs at once and blocks; its priority is then set for the case.
                vetrin::start_thread(mem, other);
                vetrin::set_thread_priority(mem, other, c.other_priority);
                vetrin::send_message(mem, queue, 1, 0);
            } else {
                vetrin::start_thread(mem, other);
            }
            events.add("root goes on");
        });
        EXPECT_EQ(events.lines(), c.expected);
    }
}

// The processor changes hands when the running thread blocks while another
// can run, and when it wakes or starts a thread of higher priority; a start
// or a wake of lower priority and a send nobody waits for leave it where it is.
TEST_F(Scheduling, CountsEachHandOverOfTheProcessor) {
    struct Step {
        const char* what;
        std::uint64_t hand_overs; // since the root began, after the step
    };
    std::vector<std::uint64_t> counted;
    run([&](std::uint8_t* mem) {
        // The starting count is captured when the lambda is made, inside the root, so hand-overs
        // that led up to the root are left out.
        const auto since_start = [start = vetrin::scheduler_stats().hand_overs] {
            return vetrin::scheduler_stats().hand_overs - start;
        };
        std::uint32_t to_high = new_queue(1), to_root = new_queue(1), nobody = new_queue(1);
        std::uint32_t word = new_word();
        // The endless loop makes the thread block again after each message, so every wake costs
        // two hand-overs, one to it and one back.
        std::uint32_t high = create(2, 10, [&, to_high, word](std::uint8_t* m) {
            for (;;) {
                vetrin::receive_message(m, to_high, word, vetrin::mesg_block);
            }
        });
        std::uint32_t low =
            create(3, 5, [&, to_root](std::uint8_t* m) { vetrin::send_message(m, to_root, 1, vetrin::mesg_block); });
        // Root to high (higher), high blocks: back to root.
        vetrin::start_thread(mem, high);
        counted.push_back(since_start());
        // High woken (higher): root to high, high blocks again: back to root.
        vetrin::send_message(mem, to_high, 1, 0);
        counted.push_back(since_start());
        // Lower: root keeps the processor.
        vetrin::start_thread(mem, low);
        counted.push_back(since_start());
        // Root blocks: to low; low wakes root (higher): back to root.
        vetrin::receive_message(mem, to_root, word, vetrin::mesg_block);
        counted.push_back(since_start());
        // Nobody waits there: no hand-over.
        vetrin::send_message(mem, nobody, 1, 0);
        counted.push_back(since_start());
        done();
    });
    const Step expected[] = {{"higher started", 2},
                             {"higher woken", 4},
                             {"lower started", 4},
                             {"blocked, woken by the lower", 6},
                             {"a send nobody waits for", 6}};
    ASSERT_EQ(counted.size(), std::size(expected));
    for (std::size_t n = 0; n < counted.size(); n++) {
        EXPECT_EQ(counted[n], expected[n].hand_overs) << expected[n].what;
    }
    // The count outlives the run and goes back to 0 with reset_scheduler().
    EXPECT_GT(vetrin::scheduler_stats().hand_overs, 0u);
    vetrin::reset_scheduler();
    EXPECT_EQ(vetrin::scheduler_stats().hand_overs, 0u);
}

TEST_F(Scheduling, SelfDestructionHandsOverAndTheCleanupThreadFreesTheContext) {
    // Freed contexts of earlier tests must not stand in for this one's.
    vetrin::join_cleanup_thread();
    vetrin::start_cleanup_thread();
    // Read after the join, so contexts freed for earlier tests are already part of the baseline.
    std::uint64_t freed_before = vetrin::thread_stats().freed_contexts;
    std::uint32_t victim = 0;
    std::string printed = run([&](std::uint8_t* mem) {
        victim = create(2, 10, [&](std::uint8_t* m) {
            log.add("victim runs");
            // Record address 0 means the calling thread. The call does not return, so the line
            // after it must be missing from the log; the printed target is the thread's real
            // address, not 0.
            vetrin::osDestroyThread(m, 0);
            log.add("victim returned from its destruction");
        });
        vetrin::start_thread(mem, victim);
        log.add("root goes on");
        // The record has let go of its context by the time the root runs again. The freeing itself
        // is left to the cleanup thread and may come later, so the test waits for the count after
        // the run.
        EXPECT_EQ(vetrin::read_thread_context_field(mem, victim), nullptr);
        EXPECT_EQ(vetrin::check_thread_record(mem, victim), nullptr);
        done();
    });
    EXPECT_THAT(log.lines(), ElementsAre("victim runs", "root goes on"));
    EXPECT_THAT(printed, HasSubstr("[qzvx][thread] osDestroyThread target=0x80200"));
    // Root, closer, idle and the victim.
    EXPECT_TRUE(vetrin::test::wait_for_freed(freed_before + 4));
}

TEST_F(Scheduling, DestroyingABlockedThreadUnlinksItFromItsQueue) {
    run([&](std::uint8_t* mem) {
        std::uint32_t queue = new_queue(1);
        std::uint32_t blocked = create(2, 10, [&, queue](std::uint8_t* m) {
            vetrin::receive_message(m, queue, 0, vetrin::mesg_block);
            log.add("blocked thread got a message");
        });
        vetrin::start_thread(mem, blocked);
        // The thread has priority 10, so it ran and blocked before start_thread returned. The
        // message queue's own address serves as the list of threads waiting to receive.
        EXPECT_EQ(vetrin::thread_queue_peek(mem, queue), blocked);
        vetrin::osDestroyThread(mem, blocked);
        EXPECT_TRUE(vetrin::thread_queue_empty(mem, queue));
        // The send must succeed as if nobody had ever waited. Were the destroyed thread still
        // linked, this would try to wake it.
        EXPECT_EQ(vetrin::send_message(mem, queue, 7, 0), 0);
        log.add("root sent");
        done();
    });
    EXPECT_THAT(log.lines(), ElementsAre("root sent"));
}

TEST(SchedulingDeathTest, AnEmptyRunQueueIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The only thread has an empty function, so once it returns nothing is left to run. If the
    // fatal message does not come within 10 seconds, the child leaves with status 0, which fails
    // the test instead of hanging it.
    EXPECT_DEATH(
        {
            zarn::test::GuestMachine machine;
            vetrin::reset_scheduler();
            zarn::set_function(0x80100000u, [](std::uint8_t*, guest_context*) {});
            vetrin::osCreateThread(machine.rdram(), 0x80200000u, 1, 0x80100000u, 0, 0x80400000u, 10);
            vetrin::start_thread(machine.rdram(), 0x80200000u);
            std::this_thread::sleep_for(std::chrono::seconds(10));
            std::_Exit(0);
        },
        "No threads left to run!");
}

class StarvationValve : public vetrin::test::GuestThreadsTest {};

TEST_F(StarvationValve, RunsAThreadKeptWaitingAndShieldsItFromPreemption) {
    // The root runs at 30, above both threads, so neither start takes the processor from it and
    // both are still queued when it blocks.
    std::string printed = run(
        [&](std::uint8_t* mem) {
            std::uint32_t parked = new_queue(1);
            std::uint32_t low = create(10, 10, [&](std::uint8_t* m) {
                log.add(vetrin::is_boosted(vetrin::get_current_thread()) ? "low runs boosted" : "low runs");
                // A scheduling point with a higher-priority thread waiting: no switch while boosted.
                vetrin::send_message(m, parked, 1, 0);
                log.add("low keeps the processor");
            });
            std::uint32_t high = create(20, 20, [&](std::uint8_t*) {
                log.add("high runs");
                done();
            });
            vetrin::start_thread(mem, low);
            // Advanced between the two starts, so low has waited 60 ms and high 0 ms when the root
            // blocks. The test clock then stands still, so the boost does not run out before low's
            // send.
            clock.advance_ms(60);
            vetrin::start_thread(mem, high);
            // Blocking hands the processor on: high heads the queue, low waited 60 ms.
            vetrin::receive_message(mem, new_queue(1), 0, vetrin::mesg_block);
        },
        30);
    EXPECT_THAT(log.lines(), ElementsAre("low runs boosted", "low keeps the processor", "high runs"));
    EXPECT_THAT(printed, HasSubstr("[qzvx][sched] STARVATION valve (fire 1): running thread id=10 pri=10 @0x80200"));
    EXPECT_THAT(printed, HasSubstr("(queued 60 ms behind higher-priority loop; boosting 20 ms)\n"));
}

TEST_F(StarvationValve, TakesAStarvedHeadAndLeavesWaitsUpToTheLimit) {
    struct Case {
        std::int64_t waited_ms;
        bool fires;
    };
    // A wait must exceed 50 ms to fire the valve: 50 does not, 51 does. The waiting thread runs
    // either way once the root blocks, so the difference shows in the printed text.
    for (Case c : {Case{50, false}, Case{51, true}}) {
        SCOPED_TRACE(c.waited_ms);
        std::string printed = run(
            [&](std::uint8_t* mem) {
                std::uint32_t waiting = create(10, 10, [&](std::uint8_t*) { done(); });
                vetrin::start_thread(mem, waiting);
                clock.advance_ms(c.waited_ms);
                // Nobody sends to this new queue, so the root stays blocked and the waiting thread
                // has to end the run.
                vetrin::receive_message(mem, new_queue(1), 0, vetrin::mesg_block);
            },
            30);
        std::string line = "[qzvx][sched] STARVATION valve (HEAD): thread id=10 pri=10 @0x";
        if (c.fires) {
            EXPECT_THAT(printed, HasSubstr(line));
            EXPECT_THAT(printed, HasSubstr(" queued 51 ms unpopped; boosting 20 ms\n"));
        } else {
            // Looks for the bare word, which rules out both forms of the message, the one for a
            // queue head and the one for a thread behind it.
            EXPECT_THAT(printed, Not(HasSubstr("STARVATION")));
        }
    }
}

} // namespace
