// The kernel scheduler: its start-up, the retrace-client list, and the event
// thread passing retraces and the pre-NMI on to its clients.
#include "boot_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/boot/retrace_client.hpp"
#include "game/kernel/boot/scheduler_message.hpp"
#include "game/kernel/boot/scheduler_record.hpp"
#include "vetrin/message_queue.hpp"
#include "zarn/device_registers.hpp"
#include "zarn/core/low_memory.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace boot_test {
namespace {

namespace boot = game::boot;
namespace sched = game::scheduler_record;
namespace client = game::retrace_client;
// Guest address of the scheduler record. The sched offsets are added to it, both to inspect the
// fields and to work out the addresses that calls and messages should carry.
constexpr u32 sc = boot::scheduler;

class SchedulerStart : public KernelMachine {
protected:
    // The 120 reappears as the last argument of the first "create thread" call below: it is the
    // priority of the scheduler's own thread, whose stack top is passed just before it.
    void start(u32 mode, u32 count) { call(func_80000B30, {sc, boot::event_thread.stack_top, 120, mode, count}); }
};

TEST_F(SchedulerStart, SetsTheRecordUpAndStartsTheThreeThreads) {
    // Fills the words with a value other than zero, so the zeros checked after the start must have
    // been written by it and cannot be left over from fresh memory.
    for (const u32 word : {sc + sched::clients, sc + sched::retrace_count, boot::graphics_on_rsp, boot::audio_on_rsp,
                           boot::graphics_waiting}) {
        m.put_u32(word, 0xEEEEEEEE);
    }
    // State 3 is where the reset countdown ends in the last test of this file. Starting from it
    // shows that the start-up goes back to 0 whatever was there.
    m.put_u16(boot::reset_state, 3);
    start(boot::vi_mode_mpal, 1);

    EXPECT_EQ(m.u16_at(sc + sched::retrace_message), game::scheduler_message::kind_retrace);
    EXPECT_EQ(m.u16_at(sc + sched::pre_nmi_message), game::scheduler_message::kind_pre_nmi);
    EXPECT_EQ(m.u32_at(boot::scheduler_pointer), sc);
    for (const u32 word : {sc + sched::clients, sc + sched::retrace_count, boot::graphics_on_rsp, boot::audio_on_rsp,
                           boot::graphics_waiting}) {
        EXPECT_EQ(m.u32_at(word), 0u) << std::hex << word;
    }
    EXPECT_EQ(m.u16_at(boot::reset_state), 0u);

    // Seven queues of eight slots, the slots right after each header.
    namespace q = vetrin::guest_mesg_queue;
    // The event queue keeps its slots in a separate field of the record. The six queues checked
    // after it have theirs 24 bytes on, directly behind the header.
    EXPECT_EQ(m.u32_at(sc + sched::event_queue + q::buffer), sc + sched::event_slots);
    EXPECT_EQ(m.u32_at(sc + sched::event_queue + q::message_count), 8u);
    for (const u32 queue : {boot::audio_requests, boot::graphics_requests, boot::sp_done_queue, boot::dp_done_queue,
                            boot::audio_finished, boot::graphics_retraces}) {
        EXPECT_EQ(m.u32_at(queue + q::buffer), queue + 24) << std::hex << queue;
        EXPECT_EQ(m.u32_at(queue + q::message_count), 8u) << std::hex << queue;
    }

    // The calls are compared as one list, so their order counts too: video is set and blanked
    // first, events are bound to their queues next, and threads come last, each created before it
    // is started. Retraces and event 14 share the event queue and are told apart by the messages
    // 666 and 669, while events 4 and 9 each have their own queue. The priorities 120, 110 and 100
    // put the scheduler above both task threads.
    const std::vector<Call> expected = {
        {"vi mode", {boot::vi_mode_table + 80 * boot::vi_mode_mpal}},
        {"vi black", {1}},
        {"vi event", {sc + sched::event_queue, 666, 1}},
        {"event", {14, sc + sched::event_queue, 669}},
        {"event", {4, boot::sp_done_queue, 667}},
        {"event", {9, boot::dp_done_queue, 668}},
        {"create thread", {sc + sched::thread, 4, 0x80000EDC, sc, 0x8004E2B0, 120}},
        {"start thread", {sc + sched::thread}},
        {"create thread", {0x80052400, 18, 0x80001024, 0x800522B0, 0x800502B0, 110}},
        {"start thread", {0x80052400}},
        {"create thread", {0x800525B0, 17, 0x80001180, 0x800522B0, 0x800522B0, 100}},
        {"start thread", {0x800525B0}},
    };
    EXPECT_EQ(world().calls, expected);
    // The guest stack pointer must be back where it began, which shows that the function released
    // the whole frame it took.
    EXPECT_EQ(m.reg(guest::sp), zarn::test::GuestMachine::stack_top);
}

TEST_F(SchedulerStart, TheResetCountdownIsTheTvTypesRetracesOverTheCountLessFive) {
    // Worked through: type 0 starts from 25 retraces and the other types tried here from 30. So
    // type 0 with count 1 gives 25 / 1 - 5 = 20, and with count 5 gives 25 / 5 - 5 = 0. For type 7
    // the count 0x102 is cut to 2, giving 30 / 2 - 5 = 10.
    const struct {
        u32 tv;
        u32 count;
        u16 countdown;
    } cases[] = {{1, 1, 25}, {2, 1, 25}, {0, 1, 20}, {1, 2, 10}, {0, 5, 0}, {7, 0x102, 10}};
    for (const auto& c : cases) {
        m.put_u32(zarn::low_memory::tv_type, c.tv);
        start(boot::vi_mode_ntsc, c.count);
        EXPECT_EQ(m.u16_at(boot::reset_countdown), c.countdown) << c.tv << " " << c.count;
        // The starts all run on one machine and their calls pile up, so the last "vi event" is the
        // one that belongs to this case.
        EXPECT_EQ(world().named("vi event").back().args[2], c.count & 0xFF) << "the count is the low byte";
    }
}

TEST_F(SchedulerStart, ARetraceCountOfZeroEndsAtTheDivisionTrap) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is matched against the child's standard error, so standard output is first
    // redirected there. The child must also exit with code 1; returning normally from the start
    // would fail the test.
    EXPECT_EXIT(
        {
            dup2(2, 1); // the trap reports on standard output
            start(boot::vi_mode_ntsc, 0);
        },
        ::testing::ExitedWithCode(1), "Encountered break at original vram 0x80000B30\n");
}

class RetraceClients : public KernelMachine {
protected:
    u32 head() const { return m.u32_at(sc + sched::clients); }
    // Follows the links from the head until a zero link. The limit of eight makes a list that was
    // linked into a ring fail the comparison instead of hanging the test.
    std::vector<u32> list() const {
        std::vector<u32> clients;
        for (u32 c = head(); c != 0 && clients.size() < 8; c = m.u32_at(c + client::next)) {
            clients.push_back(c);
        }
        return clients;
    }
    u32 queue(u32 n) {
        // Queues lie 0x40 bytes apart: the header at the start, then four 4-byte slots from 0x20
        // to 0x30, so neighbouring queues do not overlap.
        const u32 q = 0x80610000u + 0x40 * n;
        vetrin::osCreateMesgQueue(m.rdram(), q, q + 0x20, 4);
        return q;
    }
    static constexpr u32 c1 = 0x80620000, c2 = 0x80620010, c3 = 0x80620020, c4 = 0x80620030;
};

TEST_F(RetraceClients, NewClientsGoFirstAndRemovalRelinksTheList) {
    const u32 q1 = queue(1);
    const u32 q2 = queue(2);
    call(func_800005C4, {c1, q1});
    call(func_800005C4, {c2, q2});
    // Two clients may share a queue, because the list is made of clients and removal goes by the
    // client's address.
    call(func_800005C4, {c3, q2});
    EXPECT_EQ(list(), (std::vector<u32>{c3, c2, c1}));
    EXPECT_EQ(m.u32_at(c1 + client::queue), q1);
    EXPECT_EQ(m.u32_at(c2 + client::queue), q2);

    call(func_800005F0, {c4});
    EXPECT_EQ(list(), (std::vector<u32>{c3, c2, c1})) << "a client not in the list changes nothing";
    // The removals cover the distinct places in turn: c2 from the middle, c3 from the head, and c1
    // as the last one left, after which the head is zero.
    call(func_800005F0, {c2});
    EXPECT_EQ(list(), (std::vector<u32>{c3, c1}));
    call(func_800005F0, {c3});
    EXPECT_EQ(list(), (std::vector<u32>{c1})) << "the head's successor becomes the head";
    call(func_800005F0, {c1});
    EXPECT_TRUE(list().empty());
    // Neither registering nor removing a client posts anything while no reset is pending.
    EXPECT_EQ(held(m.rdram(), q1), 0);
}

TEST_F(RetraceClients, AClientRegisteredAfterThePreNmiHearsOfItAtOnce) {
    const u32 q = queue(1);
    // The state is set by hand and no scheduler thread runs here, so the message found in the
    // queue must have been sent by the registration itself.
    m.put_u16(boot::reset_state, boot::reset_pending);
    call(func_80000DD8, {sc, c1, q});
    ASSERT_EQ(held(m.rdram(), q), 1);
    const u32 word = 0x80630000;
    vetrin::receive_message(m.rdram(), q, word, 0);
    // What arrives is the address of the message inside the scheduler record, not a copy of it.
    EXPECT_EQ(m.u32_at(word), sc + sched::pre_nmi_message);
}

// ---- The event thread ----

class EventThread : public KernelThreads {
protected:
    static constexpr u32 client_a = 0x80640000, client_b = 0x80640010;

    // Posts what the VI or the pre-NMI would, then waits for it at queue.
    static u32 post_and_wait(u8* mem, u32 message, u32 queue, u32 word) {
        // The message enters the event queue from outside the guest's threads. The receive then
        // blocks the caller, which lets the scheduler thread run and forward it. The queue must
        // belong to a registered client with room, or this wait would not end.
        vetrin::enqueue_external_message(sc + sched::event_queue, message, false, false);
        vetrin::receive_message(mem, queue, word, vetrin::mesg_block);
        return guest::read_u32(mem, word);
    }
    u16 kind_at(u32 message) const { return machine.u16_at(message + game::scheduler_message::kind); }
};

TEST_F(EventThread, RetracesAreCountedAndReachEveryClientWhileItsQueueHasRoom) {
    const u32 small = new_queue(1);
    const u32 large = new_queue(8);
    const u32 word = new_word();
    std::vector<u32> got;
    u32 counted = 0;
    run([&](u8* mem) {
        Caller caller(mem, 0x80680000u);
        start_scheduler(caller);
        caller.call(func_800005C4, {client_a, small});
        caller.call(func_800005C4, {client_b, large});
        // Only the large queue is emptied on each round. The small one has a single slot, so the
        // first retrace fills it and the second and third find no room.
        for (int i = 0; i < 3; i++) {
            got.push_back(post_and_wait(mem, boot::message_retrace, large, word));
        }
        // The count follows the retraces that came in, so it is 3 even though one client received
        // a single message.
        counted = caller.call(func_80000648);
        done();
    });
    EXPECT_EQ(got, (std::vector<u32>(3, sc + sched::retrace_message)));
    EXPECT_EQ(kind_at(sc + sched::retrace_message), game::scheduler_message::kind_retrace);
    EXPECT_EQ(counted, 3u);
    EXPECT_EQ(held(rdram(), small), 1) << "a full client queue loses the later retraces";
    EXPECT_EQ(held(rdram(), boot::graphics_retraces), 3) << "the graphics task thread is a client too";
}

TEST_F(EventThread, AfterThePreNmiTheCountdownRunsOutAndTheScreenStaysBlack) {
    machine.put_u32(zarn::low_memory::tv_type, 1);
    const u32 q = new_queue(8);
    const u32 late = new_queue(2);
    const u32 word = new_word();
    u32 pre_nmi = 0;
    std::vector<u16> states;
    // The reset path points the (halted) RSP at address 0.
    constexpr u32 rsp_pc = 0x04080000;
    // A marker value, so that the later zero can be recognised as a write by the reset path, and
    // its moment narrowed down.
    zarn::device_write32(rsp_pc, 0x1234);
    u32 pc_before_end = 0;
    u32 late_message = 0;
    u32 graphics_reply = 0;
    u32 audio_reply = 0;
    const u32 graphics = request(1, 1, 0x63, 0x80400000);
    const u32 audio = request(2, 2, 0, 0);
    run([&](u8* mem) {
        Caller caller(mem, 0x80680000u);
        start_scheduler(caller);
        caller.call(func_800005C4, {client_a, q});
        pre_nmi = post_and_wait(mem, boot::message_pre_nmi, q, word);
        states.push_back(guest::read_u16(mem, boot::reset_state));
        // This client joins while the reset is pending. Its message is already there on return, so
        // the receive below need not block. Nobody reads the queue after that; its two slots fill
        // up and further retraces are dropped.
        caller.call(func_800005C4, {client_b, late});
        vetrin::receive_message(mem, late, word, 0);
        late_message = guest::read_u32(mem, word);
        // The countdown for TV type 1 is 25, and these retraces use it up. The state is still 1
        // afterwards and the marker is untouched; it takes the next retrace to move the state to
        // 3.
        for (int i = 0; i < 25; i++) {
            post_and_wait(mem, boot::message_retrace, q, word);
        }
        states.push_back(guest::read_u16(mem, boot::reset_state));
        pc_before_end = zarn::device_read32(rsp_pc);
        post_and_wait(mem, boot::message_retrace, q, word);
        states.push_back(guest::read_u16(mem, boot::reset_state));

        // From now on both task threads answer at once and run nothing.
        caller.call(func_80000614, {graphics});
        vetrin::receive_message(mem, reply_queue_of(graphics), word, vetrin::mesg_block);
        graphics_reply = guest::read_u32(mem, word);
        // Unlike the graphics request, which goes through func_80000614, the audio request is sent
        // straight into its queue.
        caller.call(send_message_ctx, {boot::audio_requests, audio, vetrin::mesg_block});
        vetrin::receive_message(mem, reply_queue_of(audio), word, vetrin::mesg_block);
        audio_reply = guest::read_u32(mem, word);
        done();
    });
    EXPECT_EQ(pre_nmi, sc + sched::pre_nmi_message);
    EXPECT_EQ(kind_at(pre_nmi), game::scheduler_message::kind_pre_nmi);
    EXPECT_EQ(late_message, sc + sched::pre_nmi_message);
    EXPECT_EQ(states, (std::vector<u16>{1, 1, 3}));
    EXPECT_EQ(pc_before_end, 0x1234u);
    EXPECT_EQ(zarn::device_read32(rsp_pc), 0u);
    // 0x3F800000 is the float 1.0: the vertical scale is set to normal, once.
    EXPECT_EQ(world().named("vi y scale"), (std::vector<Call>{{"vi y scale", {0x3F800000}}}));
    EXPECT_EQ(world().named("vi black"), (std::vector<Call>{{"vi black", {1}}, {"vi black", {1}}}))
        << "black at the start-up, and again once the countdown ran out";
    EXPECT_EQ(graphics_reply, graphics) << "the graphics thread answers with the request itself";
    EXPECT_EQ(audio_reply, reply_message_of(audio));
    // Both requests got their replies, yet no graphics task was left to serve, so the answer came
    // without the task being run.
    EXPECT_TRUE(serve_graphics_tasks().empty());
}

} // namespace
} // namespace boot_test
