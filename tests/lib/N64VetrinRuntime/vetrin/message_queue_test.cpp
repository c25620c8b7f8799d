/*
 * Exercises guest message queues from three kinds of caller: a host thread flagged as running
 * guest code, host threads without the flag, whose sends are posted and delivered later, and guest
 * threads that block. The first fixture stays on the test thread and passes no blocking flag. The
 * second works inside run() and compares the event log with the exact order in which the threads
 * must have run.
 */
#include "guest_threads.hpp"

#include "vetrin/message_queue.hpp"
#include "vetrin/message_queue_testing.hpp"
#include "vetrin/scheduler.hpp"
#include "vetrin/threads.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

namespace {

using testing::ElementsAre;
namespace mq = vetrin::guest_mesg_queue;

// Queue operations that never block, from a host thread that runs guest code
// but no guest thread (as the boot code does).
class MessageQueues : public vetrin::test::GuestThreadsTest {
protected:
    // With the flag set, a send from the test thread acts on the queue directly and can return -1
    // when it is full; without it the send would be posted and report 0.
    vetrin::test::GameThreadScope game_thread;

    std::vector<std::uint32_t> drain(std::uint32_t queue) {
        std::vector<std::uint32_t> got;
        std::uint32_t out = new_word();
        // Flag 0 makes a receive from an empty queue return -1 instead of blocking, which ends the
        // loop. Receives also deliver posted messages, so the result can hold more than the queue
        // did at the start.
        while (vetrin::receive_message(rdram(), queue, out, 0) == 0) {
            got.push_back(machine.u32_at(out));
        }
        return got;
    }
};

TEST_F(MessageQueues, CreateSetsEveryField) {
    std::uint32_t queue = new_word();
    // The six words start out nonzero, so a field that creation left unset would keep its old
    // value and fail the checks for 0.
    machine.put_words(queue, {1, 2, 3, 4, 5, 6});
    vetrin::osCreateMesgQueue(rdram(), queue, 0x80310000u, 8);
    EXPECT_EQ(machine.u32_at(queue + mq::receivers), 0u);
    EXPECT_EQ(machine.u32_at(queue + mq::senders), 0u);
    EXPECT_EQ(machine.u32_at(queue + mq::valid_count), 0u);
    EXPECT_EQ(machine.u32_at(queue + mq::first), 0u);
    EXPECT_EQ(machine.u32_at(queue + mq::message_count), 8u);
    EXPECT_EQ(machine.u32_at(queue + mq::buffer), 0x80310000u);
}

TEST_F(MessageQueues, FullAndEmptyQueuesFailWithoutBlocking) {
    std::uint32_t queue = new_queue(1);
    std::uint32_t out = new_word();
    // A failed receive must not write its output word; the marker would show it if it did.
    machine.put_u32(out, 0xAAAAAAAAu);
    EXPECT_EQ(vetrin::receive_message(rdram(), queue, out, 0), -1);
    EXPECT_EQ(machine.u32_at(out), 0xAAAAAAAAu);
    EXPECT_EQ(vetrin::send_message(rdram(), queue, 1, 0), 0);
    EXPECT_EQ(vetrin::send_message(rdram(), queue, 2, 0), -1);
    EXPECT_EQ(vetrin::jam_message(rdram(), queue, 3, 0), -1);
    EXPECT_EQ(vetrin::receive_message(rdram(), queue, out, 0), 0);
    EXPECT_EQ(machine.u32_at(out), 1u);
}

TEST_F(MessageQueues, JamGoesToTheHeadAndSendsKeepTheirOrder) {
    std::uint32_t queue = new_queue(4);
    // Wrap the ring first so the jam crosses index 0.
    EXPECT_EQ(vetrin::send_message(rdram(), queue, 9, 0), 0);
    EXPECT_EQ(vetrin::receive_message(rdram(), queue, 0, 0), 0);
    for (std::uint32_t m : {1u, 2u}) {
        EXPECT_EQ(vetrin::send_message(rdram(), queue, m, 0), 0);
    }
    EXPECT_EQ(vetrin::jam_message(rdram(), queue, 7, 0), 0);
    EXPECT_EQ(vetrin::send_message(rdram(), queue, 3, 0), 0);
    // The jammed 7 overtakes 1 and 2, which were sent before it, while 3 joins at the tail. The
    // four messages exactly fill the queue, so none of these calls fails.
    EXPECT_THAT(drain(queue), ElementsAre(7, 1, 2, 3));
}

TEST_F(MessageQueues, AReceiveWithoutAnAddressConsumesTheMessage) {
    std::uint32_t queue = new_queue(2);
    vetrin::send_message(rdram(), queue, 1, 0);
    vetrin::send_message(rdram(), queue, 2, 0);
    EXPECT_EQ(vetrin::receive_message(rdram(), queue, 0, 0), 0);
    EXPECT_THAT(drain(queue), ElementsAre(2));
}

TEST_F(MessageQueues, HostMessagesToAFullQueueRetryForAboutASecond) {
    struct Case {
        const char* name;
        bool retry;
        std::int64_t age_ms; // when the queue drains
        bool delivered;
    };
    // The limit is exact because the clock is frozen: a held message is still delivered at 1000 ms
    // and dropped at 1001 ms. Posting and the first attempt happen at the same instant, so age_ms
    // counts from both.
    const Case cases[] = {
        {"retry, drained in time", true, 1000, true},
        {"retry, drained too late", true, 1001, false},
        {"no retry", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint32_t queue = new_queue(1);
        vetrin::send_message(rdram(), queue, 1, 0);
        vetrin::enqueue_external_message(queue, 2, false, c.retry);
        vetrin::handle_external_messages(rdram()); // finds the queue full
        clock.advance_ms(c.age_ms);
        // Every receive delivers first: the held message follows as soon as there is room.
        std::vector<std::uint32_t> expected{1};
        if (c.delivered) {
            expected.push_back(2);
        }
        // In the first case the first receive still finds the queue full and takes 1; the second
        // delivers 2 into the free slot and takes it.
        EXPECT_EQ(drain(queue), expected);
        // Delivered or dropped, the message must be gone from the pending ones, or it would carry
        // over into the next case.
        EXPECT_EQ(vetrin::external_message_count(), 0u);
    }
}

TEST_F(MessageQueues, HostSendsAreDeliveredInEachPostersOrder) {
    // Two posters with 32 messages each fill the 64 slots exactly, so nothing is lost for want of
    // room.
    std::uint32_t queue = new_queue(64);
    auto post = [this, queue](std::uint32_t tag) {
        for (std::uint32_t i = 0; i < 32; i++) {
            // A host thread's own send is posted and reports success at once.
            EXPECT_EQ(vetrin::send_message(rdram(), queue, tag | i, 0), 0);
        }
    };
    // The flag belongs to the test thread, not to these new threads, so their sends are posted.
    std::thread first(post, 0x100u), second(post, 0x200u);
    first.join();
    second.join();
    vetrin::handle_external_messages(rdram());
    std::vector<std::uint32_t> got = drain(queue);
    ASSERT_EQ(got.size(), 64u);
    std::uint32_t next[2] = {0, 0};
    for (std::uint32_t m : got) {
        // The high part picks the poster and the low byte is its counter: 0x205 gives index 1 and
        // count 5. The two streams may interleave freely, but each must rise by one without gaps.
        std::uint32_t& expected = next[(m >> 8) - 1];
        EXPECT_EQ(m & 0xFFu, expected++);
    }
}

class BlockingQueues : public vetrin::test::GuestThreadsTest {};

TEST_F(BlockingQueues, ABlockedJamWaitsForRoomAndIsReceivedFirst) {
    run([&](std::uint8_t* mem) {
        std::uint32_t queue = new_queue(1);
        std::uint32_t out = new_word();
        vetrin::send_message(mem, queue, 1, 0);
        std::uint32_t jammer = create(2, 10, [&, queue](std::uint8_t* m) {
            log.add("jam blocks");
            EXPECT_EQ(vetrin::jam_message(m, queue, 2, vetrin::mesg_block), 0);
            log.add("jam stored");
        });
        // The jammer's priority 10 beats root's 8, so it runs at once and blocks on the full queue
        // before root continues.
        vetrin::start_thread(mem, jammer);
        // The queue still holds 1, because a blocked jam takes no slot, so root's send without
        // blocking fails.
        EXPECT_EQ(vetrin::send_message(mem, queue, 3, 0), -1);
        for (int i = 0; i < 2; i++) {
            EXPECT_EQ(vetrin::receive_message(mem, queue, out, vetrin::mesg_block), 0);
            log.add("root got " + std::to_string(machine.u32_at(out)));
        }
        done();
    });
    // Taking 1 frees the slot and lets the higher-priority jammer store 2 and log before root logs
    // its own line, so "jam stored" precedes "root got 1".
    EXPECT_THAT(log.lines(), ElementsAre("jam blocks", "jam stored", "root got 1", "root got 2"));
}

TEST_F(BlockingQueues, ABlockingSendWaitsForAReceive) {
    run([&](std::uint8_t* mem) {
        std::uint32_t queue = new_queue(1);
        std::uint32_t out = new_word();
        std::uint32_t sender = create(2, 10, [&, queue](std::uint8_t* m) {
            for (std::uint32_t msg : {1u, 2u}) {
                EXPECT_EQ(vetrin::send_message(m, queue, msg, vetrin::mesg_block), 0);
                log.add("sent " + std::to_string(msg));
            }
        });
        vetrin::start_thread(mem, sender);
        for (int i = 0; i < 2; i++) {
            vetrin::receive_message(mem, queue, out, vetrin::mesg_block);
            log.add("got " + std::to_string(machine.u32_at(out)));
        }
        done();
    });
    // The first send fits and the second blocks. Root's first receive makes room, and the sender
    // runs ahead of root again, so "sent 2" comes before "got 1".
    EXPECT_THAT(log.lines(), ElementsAre("sent 1", "sent 2", "got 1", "got 2"));
}

TEST_F(BlockingQueues, AHostPostWakesABlockedReceiverThroughTheIdleThread) {
    std::uint32_t queue = new_queue(1);
    run(
        [&](std::uint8_t* mem) {
            std::uint32_t receiver = create(2, 10, [&, queue](std::uint8_t* m) {
                std::uint32_t out = new_word();
                EXPECT_EQ(vetrin::receive_message(m, queue, out, vetrin::mesg_block), 0);
                log.add("received " + std::to_string(machine.u32_at(out)));
                // The receiver reports the end, since root's body has already returned by the time
                // the message arrives.
                done();
            });
            vetrin::start_thread(mem, receiver);
            // The receiver is blocked; root ends and only the idle thread is left to run.
            signal_host();
        },
        8,
        [&] {
            // The receiver outranks root, so it is already blocked in its receive when root
            // signals.
            wait_for_guest();
            // This fixture does not set the game-thread flag, so the send is posted and waits for
            // a guest thread, here the idle one, to deliver it.
            EXPECT_EQ(vetrin::send_message(rdram(), queue, 42, 0), 0);
        });
    EXPECT_THAT(log.lines(), ElementsAre("received 42"));
}

} // namespace
