// The game's thread queues, interrupt mask, event send and the runnable mark.
#include "devices_world.hpp"

#include "game/functions.hpp"
#include "game/sdk/devices/guest_message_queue.hpp"
#include "game/sdk/devices/guest_thread.hpp"
#include "game/sdk/devices/thread_queues.hpp"
#include "zarn/guest.hpp"
#include "zarn/sections.hpp"

#include <gtest/gtest.h>

#include <initializer_list>

namespace devices_test {
namespace thread_queues_cases {
namespace {

namespace sdk = game::sdk;
namespace thread = game::guest_thread;
namespace mq = game::guest_message_queue;

constexpr u32 head = records_at;
constexpr u32 sentinel = records_at + 0x10;

// Records lie 0x40 apart from records_at + 0x100. The highest index used here, 11, ends at +0x400,
// below the message queue at +0x800.
constexpr u32 thread_at(u32 i) {
    return records_at + 0x100 + 0x40 * i;
}

// A queue at `at` ending in a sentinel, with threads of the given priorities.
std::vector<u32> make_queue_of(DeviceMachine& m, u32 at, u32 end, std::initializer_list<int> priorities,
                               u32 first_thread) {
    // A zero link after the sentinel is what ends walk.
    m.put_u32(end + thread::next, 0);
    m.put_u32(end + thread::priority, static_cast<u32>(thread::sentinel_priority));
    std::vector<u32> threads;
    // Holds the address of the word to patch next: first the queue head, then the next field of
    // the thread just added. With no priorities the head points straight at the sentinel.
    u32 link = at;
    u32 i = first_thread;
    for (int p : priorities) {
        // Starting from first_thread lets two queues in one test use different thread records.
        const u32 t = thread_at(i++);
        m.put_u32(t + thread::priority, static_cast<u32>(p));
        m.put_u32(link, t);
        link = t + thread::next;
        threads.push_back(t);
    }
    m.put_u32(link, end);
    return threads;
}

std::vector<u32> walk(const DeviceMachine& m, u32 at) {
    std::vector<u32> out;
    // The result includes the sentinel, so an empty queue gives one entry. The limit of 16 ends
    // the walk if a broken link has made a loop.
    for (u32 t = m.u32_at(at); t != 0 && out.size() < 16; t = m.u32_at(t + thread::next)) {
        out.push_back(t);
    }
    return out;
}

TEST(ThreadQueues, InsertGoesBehindEqualPriorities) {
    DeviceMachine m;
    const auto q = make_queue_of(m, head, sentinel, {20, 10, 5}, 0);
    const u32 t = thread_at(9);
    // Equal to the middle thread's 10, so the new thread must land after q[1] and before q[2].
    m.put_u32(t + thread::priority, 10);
    m.call(func_80036F04, {head, t});
    EXPECT_EQ(walk(m, head), (std::vector<u32>{q[0], q[1], t, q[2], sentinel}));
    // Inserting also notes in the thread which queue it is on.
    EXPECT_EQ(m.u32_at(t + thread::queue), head);

    // Above all and below all.
    const u32 top = thread_at(10), low = thread_at(11);
    m.put_u32(top + thread::priority, 30);
    // Even priority 0 has to stop ahead of the sentinel, which must stay last.
    m.put_u32(low + thread::priority, 0);
    m.call(func_80036F04, {head, top});
    m.call(func_80036F04, {head, low});
    EXPECT_EQ(walk(m, head), (std::vector<u32>{top, q[0], q[1], t, q[2], low, sentinel}));
}

TEST(ThreadQueues, PopTakesTheFirstAndRemoveUnlinksAnyOne) {
    DeviceMachine m;
    const auto q = make_queue_of(m, head, sentinel, {9, 8, 7}, 0);
    EXPECT_EQ(m.call(func_80036F4C, {head}), q[0]);
    EXPECT_EQ(walk(m, head), (std::vector<u32>{q[1], q[2], sentinel}));

    // Removes from the end of the list, where the link to patch is in another thread; the q[1]
    // case below patches the head itself.
    m.call(func_800324E0, {head, q[2]});
    EXPECT_EQ(walk(m, head), (std::vector<u32>{q[1], sentinel}));
    EXPECT_EQ(m.u32_at(q[2] + thread::next), sentinel) << "the removed thread keeps its link";

    // This thread was never queued: the search runs out and the list stays as it was.
    m.call(func_800324E0, {head, thread_at(7)});
    EXPECT_EQ(walk(m, head), (std::vector<u32>{q[1], sentinel}));
    m.call(func_800324E0, {head, q[1]});
    EXPECT_EQ(walk(m, head), (std::vector<u32>{sentinel}));
}

TEST(InterruptMask, SetAddsBitsAndClearNeverTakesBitsZeroAndTen) {
    struct Case {
        u32 before;
        u32 clear;
        u32 after;
    };
    // The result is before & ~(clear & ~0x401). In the last row 0x00100401 shrinks to 0x00100000,
    // which turns 0x00300C01 into 0x00200C01. The third row shows that the two protected bits are
    // kept, not switched on.
    const Case cases[] = {{0xFFFFFFFFu, 0xFFFFFFFFu, 0x401u},
                          {0x00000402u, 0xFFFFFFFFu, 0x400u},
                          {0x00000002u, 0xFFFFFFFFu, 0x0u},
                          {0x00300C01u, 0x00100401u, 0x00200C01u}};
    for (const Case& c : cases) {
        DeviceMachine m;
        m.put_u32(sdk::global_interrupt_mask, c.before);
        m.call(func_80037130, {c.clear});
        EXPECT_EQ(m.u32_at(sdk::global_interrupt_mask), c.after) << std::hex << c.before << " " << c.clear;
        // The mask is changed inside a single disable and restore pair.
        EXPECT_EQ(m.trace(), (std::vector<std::string>{"disable", "restore"}));
    }
    DeviceMachine m;
    m.put_u32(sdk::global_interrupt_mask, 0x401);
    m.call(func_800370F0, {0x100C00});
    // 0x401 | 0x100C00 is 0x100C01: bits already set survive.
    EXPECT_EQ(m.u32_at(sdk::global_interrupt_mask), 0x100C01u);
}

// Where the event send goes on: a function at the guest address ra held.
constexpr u32 return_point = 0x80200200u;
// The event send leaves by looking up the address in ra, so the tests count arrivals here to see
// that it went on exactly once.
int returns = 0;
void returned(std::uint8_t*, guest_context*) {
    returns++;
}

class EventSend : public ::testing::Test {
protected:
    static constexpr u32 queue = records_at + 0x800;
    static constexpr u32 slots = queue + mq::size;
    static constexpr u32 event = 5;

    void SetUp() override {
        returns = 0;
        zarn::init_function_map();
        zarn::set_function(return_point, returned);
        // A table entry is eight bytes: the queue address, then the message to send.
        m.put_u32(sdk::event_table + 8 * event, queue);
        m.put_u32(sdk::event_table + 8 * event + 4, 0xE5);
        // Two slots, the oldest message in slot 1.
        m.put_u32(queue + mq::message_count, 2);
        m.put_u32(queue + mq::buffer, slots);
        m.put_u32(queue + mq::first, 1);
        m.put_u32(queue + mq::valid_count, 1);
        // A receiver list holding only the sentinel means that nobody is waiting.
        m.put_u32(queue + mq::receivers, sentinel);
        m.put_u32(sentinel + thread::priority, static_cast<u32>(thread::sentinel_priority));
        // The run queue gets its own end record at +0x20, apart from the receivers' sentinel, and
        // threads 4 and 5, which leaves thread 0 free to be the waiting one.
        make_queue_of(m, sdk::run_queue, records_at + 0x20, {50, 5}, 4);
    }
    void TearDown() override { zarn::init_function_map(); }

    void send() {
        // A 32-bit address sits sign-extended in a 64-bit register, hence the upper half of ones
        // for 0x80200200.
        m.ctx()->gpr[guest::ra] = 0xFFFFFFFF00000000ull | return_point;
        // The argument is the byte offset into the event table, 40 for event 5, not the event
        // number.
        m.call(func_80036D0C, {8 * event});
        // The counter is not reset here, so a test that sends twice must set it to 0 in between.
        EXPECT_EQ(returns, 1);
    }

    DeviceMachine m;
};

TEST_F(EventSend, StoresTheMessageInTheNextSlotAndReadiesTheWaitingReceiver) {
    const u32 waiting = thread_at(0);
    m.put_u32(waiting + thread::priority, 20);
    m.put_u32(waiting + thread::next, sentinel);
    m.put_u32(queue + mq::receivers, waiting);
    send();
    // The free slot is (first + valid) % count, here (1 + 1) % 2 = 0, so the message wraps round
    // to the start of the buffer.
    EXPECT_EQ(m.u32_at(slots), 0xE5u);
    EXPECT_EQ(m.u32_at(queue + mq::valid_count), 2u);
    EXPECT_EQ(m.u32_at(queue + mq::receivers), sentinel);
    const auto run = walk(m, sdk::run_queue);
    // Priorities 50, 20 and 5 plus the sentinel make four entries, with the woken thread second.
    ASSERT_EQ(run.size(), 4u);
    EXPECT_EQ(run[1], waiting);
    EXPECT_EQ(m.u32_at(waiting + thread::queue), sdk::run_queue);
}

TEST_F(EventSend, AFullQueueOrNoQueueOnlyGoesOn) {
    m.put_u32(queue + mq::valid_count, 2);
    send();
    // With two of two slots taken, the message is dropped: the next slot keeps its 0 and the count
    // stays at 2.
    EXPECT_EQ(m.u32_at(slots), 0u);
    EXPECT_EQ(m.u32_at(queue + mq::valid_count), 2u);

    returns = 0;
    m.put_u32(sdk::event_table + 8 * event, 0);
    send();
    // Three entries are the two threads from SetUp and the sentinel, so nothing was made ready.
    EXPECT_EQ(walk(m, sdk::run_queue).size(), 3u);
}

TEST_F(EventSend, NoWaitingReceiverLeavesTheRunQueue) {
    send();
    EXPECT_EQ(m.u32_at(slots), 0xE5u);
    EXPECT_EQ(walk(m, sdk::run_queue).size(), 3u);
}

TEST(RunnableMark, MarksTheRunningThreadAndSkipsWhenThereIsNone) {
    DeviceMachine m;
    const u32 t = thread_at(0);
    m.put_u32(sdk::running_thread, t);
    m.call(func_80032520);
    EXPECT_EQ(m.u16_at(t + thread::state), thread::state_runnable);

    // With no running thread there is no record to mark, yet the interrupts are still disabled and
    // restored, which gives the second pair in the trace.
    m.put_u32(sdk::running_thread, 0);
    m.call(func_80032520);
    EXPECT_EQ(m.trace(), (std::vector<std::string>{"disable", "restore", "disable", "restore"}));
}

} // namespace
} // namespace thread_queues_cases
} // namespace devices_test
