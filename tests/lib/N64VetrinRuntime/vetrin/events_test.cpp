/*
 * Runs video retraces one at a time on the test thread, with a hand-stepped clock, and checks the
 * registers, frame buffers, queued graphics actions and guest messages that come out. Mode, buffer
 * and feature calls change a pending state; the next vi_retrace turns it into registers and makes
 * it current, and the screen update for it goes out one tick later. Event state is global, so the
 * fixture resets it and empties the action queue before and after each test.
 */
#include "fake_renderer.hpp"
#include "guest_threads.hpp"

#include "vetrin/events.hpp"
#include "vetrin/events_testing.hpp"
#include "vetrin/message_queue.hpp"
#include "vetrin/message_queue_testing.hpp"
#include "vetrin/rsp_tasks.hpp"
#include "vetrin/time.hpp"
#include "zarn/core/event_entries.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <variant>

namespace {

using vetrin::ViRegisters;
namespace mq = vetrin::guest_mesg_queue;

// Integer division gives 16,666,666 ns, slightly less than a true 1/60 s.
constexpr std::int64_t tick_ns = 1'000'000'000 / 60;
constexpr std::uint32_t mode_record = 0x80010000u;

// A mode record whose words all differ; field 1 holds values that must never show.
void put_mode(zarn::test::GuestMachine& machine) {
    // The first word and the 0xBAD values appear nowhere in mode_registers, so a register built
    // from the wrong word shows up in the comparison.
    machine.put_words(mode_record, {0x0E000000u, 0x3216u, 0x280u,  0x03E52239u, 0x20Cu,  0xC15u,      0x0C150C15u,
                                    0x006C02EDu, 0x400u,  0u,      0x500u,      0x401u,  0x002301FDu, 0x000E0205u,
                                    0x3u,        0xBAD0u, 0xBAD1u, 0xBAD2u,     0xBAD3u, 0xBAD4u});
}

// The registers the mode record gives for a frame buffer.
ViRegisters mode_registers(std::uint32_t origin, std::uint32_t h_start) {
    // Only the origin and the horizontal start vary between tests; the rest comes unchanged from
    // the record above.
    return ViRegisters{0x3216u, origin,      0x280u,  0x3u,        0u,          0x03E52239u, 0x20Cu,
                       0xC15u,  0x0C150C15u, h_start, 0x002301FDu, 0x000E0205u, 0x400u,      0x401u};
}

// The origin is the frame buffer's address without its segment bits, plus 0x280: 0x80700000 gives
// 0x00700280.
ViRegisters placeholder_registers(std::uint32_t framebuffer) {
    return ViRegisters{0x311Eu,     (framebuffer & 0x1FFFFFFFu) + 0x280u,
                       320u,        2u,
                       0u,          0x03E52239u,
                       0x20Du,      0xC15u,
                       0x0C150C15u, 0x006C02ECu,
                       0x002501FFu, 0x000E0204u,
                       0x200u,      0x400u};
}

// One retrace at a time on the test thread, with the clock stepped by hand.
class ViRetrace : public vetrin::test::GuestThreadsTest {
protected:
    ViRetrace() {
        vetrin::reset_events();
        drop_actions();
        // Ticks land a little after their boundaries, as the thread's sleep makes them.
        ticks_ = (vetrin::time_since_start() / tick_ns) + 1;
    }
    ~ViRetrace() override {
        // Delivers messages still waiting while their guest memory exists, so none is left for a
        // later test's queues.
        vetrin::handle_external_messages(rdram());
        vetrin::reset_events();
        drop_actions();
    }

    // Sets the clock to an absolute time, not a step, so a test that moved the clock further must
    // call vi_retrace itself. The added 200 us also outweighs the fraction of a nanosecond that
    // tick_ns loses on each tick.
    void tick() {
        clock.set_ns(vetrin::get_start_time() + ticks_ * tick_ns + 200'000);
        ticks_++;
        vetrin::vi_retrace();
    }

    // Empties the queue as it reads, so a call after each tick returns that tick's actions only.
    std::vector<vetrin::GfxAction> actions() {
        std::vector<vetrin::GfxAction> taken;
        vetrin::GfxAction action;
        while (vetrin::try_take_gfx_action(action)) {
            taken.push_back(action);
        }
        return taken;
    }
    void drop_actions() { vetrin::test::drop_gfx_actions(); }
    std::int32_t held(std::uint32_t queue) { return vetrin::test::messages_held(rdram(), queue); }

    vetrin::test::FakeRuntime runtime;

private:
    // Number of the next tick, counted from the library's start time.
    std::int64_t ticks_ = 0;
};

TEST_F(ViRetrace, BeforeTheGameStartsPlaceholderFramesAlternateAndNoMessageGoesOut) {
    std::uint32_t vi_queue = new_queue(8);
    std::uint32_t ai_queue = new_queue(8);
    vetrin::osViSetEvent(rdram(), vi_queue, 1, 1);
    vetrin::osSetEventMesg(rdram(), vetrin::os_event::ai, ai_queue, 2);

    std::vector<std::uint32_t> dummies;
    std::vector<ViRegisters> shown;
    for (int i = 0; i < 3; i++) {
        tick();
        for (const vetrin::GfxAction& action : actions()) {
            if (const auto* dummy = std::get_if<vetrin::DummyWorkloadAction>(&action)) {
                dummies.push_back(dummy->framebuffer);
            } else if (const auto* screen = std::get_if<vetrin::ScreenUpdateAction>(&action)) {
                shown.push_back(screen->registers);
            }
        }
        // The registers already describe the frame picked in this tick, while the screen update
        // sent in it is one tick behind.
        EXPECT_EQ(vetrin::vi_thread_registers(), placeholder_registers(dummies.back()));
    }
    EXPECT_THAT(dummies, testing::ElementsAre(0x80700000u, 0x80725800u, 0x80700000u));
    // Each screen update carries what the tick before computed.
    ASSERT_EQ(shown.size(), 3u);
    // Nothing had been computed before the first tick, so its update carries zeroed registers.
    EXPECT_EQ(shown[0], ViRegisters{});
    EXPECT_EQ(shown[1], placeholder_registers(0x80700000u));
    EXPECT_EQ(shown[2], placeholder_registers(0x80725800u));
    // Both events are bound, so the empty queues show that messages wait for the game to start.
    EXPECT_EQ(held(vi_queue), 0);
    EXPECT_EQ(held(ai_queue), 0);
}

TEST_F(ViRetrace, TheRetraceCountSetsHowOftenTheMessageGoes) {
    struct Case {
        std::uint32_t retrace_count;
        std::int32_t messages_in_six_ticks;
    };
    // A count of 0 acts like 1. A count of 2 sends on ticks 1, 3 and 5, and a count of 3 on ticks
    // 1 and 4.
    for (const Case& c : {Case{0, 6}, Case{1, 6}, Case{2, 3}, Case{3, 2}}) {
        SCOPED_TRACE(c.retrace_count);
        // Restarts the retrace countdown, so that each case sends on its own first tick.
        vetrin::reset_events();
        std::uint32_t vi_queue = new_queue(16);
        std::uint32_t ai_queue = new_queue(16);
        vetrin::osViSetEvent(rdram(), vi_queue, 0x11, c.retrace_count);
        vetrin::osSetEventMesg(rdram(), vetrin::os_event::ai, ai_queue, 0x22);
        runtime.set_game_started(true);
        std::vector<std::int32_t> after_each;
        for (int i = 0; i < 6; i++) {
            tick();
            after_each.push_back(held(vi_queue));
        }
        EXPECT_EQ(after_each.back(), c.messages_in_six_ticks);
        // The first started tick always sends.
        EXPECT_EQ(after_each.front(), 1);
        // The audio-interface message goes on every retrace.
        EXPECT_EQ(held(ai_queue), 6);
        // Follows the queue's buffer pointer to the first slot, which must hold the message given
        // to osViSetEvent.
        EXPECT_EQ(machine.u32_at(machine.u32_at(vi_queue + mq::buffer)), 0x11u);
        drop_actions();
    }
}

TEST_F(ViRetrace, RegistersOfAFrameBufferAndOfABlackScreen) {
    put_mode(machine);
    runtime.set_game_started(true);
    vetrin::set_vi_mode(rdram(), mode_record);
    vetrin::swap_vi_buffer(rdram(), 0x80400000u);
    tick();
    // 0x80400000 without its segment bits is 0x00400000, and the mode adds 0x500.
    EXPECT_EQ(vetrin::vi_thread_registers(), mode_registers(0x00400500u, 0x006C02EDu));
    EXPECT_EQ(vetrin::get_current_framebuffer(), 0x80400000u);
    // The next state starts as a copy of what is shown.
    EXPECT_EQ(vetrin::get_next_framebuffer(), 0x80400000u);

    vetrin::set_vi_black(1);
    tick();
    // Black zeroes the horizontal start only; the origin still follows the frame buffer.
    EXPECT_EQ(vetrin::vi_thread_registers(), mode_registers(0x00400500u, 0u));
    // Only the low byte of the flag counts.
    vetrin::set_vi_black(0x100);
    tick();
    EXPECT_EQ(vetrin::vi_thread_registers(), mode_registers(0x00400500u, 0x006C02EDu));
}

TEST_F(ViRetrace, OfTwoSwapsInOneTickTheLaterIsShown) {
    put_mode(machine);
    runtime.set_game_started(true);
    vetrin::set_vi_mode(rdram(), mode_record);
    vetrin::swap_vi_buffer(rdram(), 0x80200000u);
    // The game's own entry, as its frame-buffer swap calls it.
    machine.ctx()->gpr[guest::a0] = 0xFFFFFFFF80380000u;
    swap_vi_buffer_ctx(rdram(), machine.ctx());
    EXPECT_EQ(vetrin::get_next_framebuffer(), 0x80380000u);
    // Swaps touch only the next state; the current one stays at 0 until a retrace.
    EXPECT_EQ(vetrin::get_current_framebuffer(), 0u);
    tick();
    EXPECT_EQ(vetrin::vi_thread_registers().origin, 0x00380500u);
}

// Features come in pairs of a set bit and a clear bit, applied in rising order, so the clear wins:
// 0x03 sets 0x08 and then removes it. 0x40 turns 0x3216 into 0x13016 by adding 0x10000 and
// dropping 0x200; with 0x80 as well, both are undone.
TEST_F(ViRetrace, SpecialFeaturesChangeTheControlInTheirOrder) {
    struct Case {
        std::uint32_t features;
        std::uint32_t control;
    };
    // The mode's control is 0x3216.
    const Case cases[] = {
        {0x01, 0x321E}, {0x02, 0x3216}, {0x03, 0x3216},  {0x04, 0x3216}, {0x08, 0x3212},
        {0x10, 0x3216}, {0x20, 0x3206}, {0x40, 0x13016}, {0xC0, 0x3216},
    };
    put_mode(machine);
    runtime.set_game_started(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.features);
        // Setting the mode again brings back its own control value. Without it, the 0x04 bit that
        // feature 0x08 cleared would still be missing in the 0x10 case.
        vetrin::set_vi_mode(rdram(), mode_record);
        vetrin::set_vi_special_features(c.features);
        tick();
        EXPECT_EQ(vetrin::vi_thread_registers().status, c.control);
    }
}

TEST_F(ViRetrace, ALongStallSkipsTheMissedRetracesAndSendsOneMessage) {
    // Has room for 64 messages, so the final count of 2 is not the effect of a full queue.
    std::uint32_t vi_queue = new_queue(64);
    vetrin::osViSetEvent(rdram(), vi_queue, 1, 1);
    runtime.set_game_started(true);
    tick();
    const std::uint64_t before = vetrin::vi_counter();
    EXPECT_EQ(held(vi_queue), 1);

    clock.advance_ms(3000);
    // The next tick is overdue: it runs at once.
    EXPECT_EQ(vetrin::vi_deadline_ns(before, vetrin::get_start_time(), clock.ns()), clock.ns());
    // Called directly, since tick() would turn the clock back to the second boundary.
    vetrin::vi_retrace();
    // 3 s at 60 retraces a second is 180; the counter catches up in one step while only one
    // message goes out.
    EXPECT_EQ(vetrin::vi_counter() - before, 180u);
    EXPECT_EQ(held(vi_queue), 2);
}

// Each deadline is the start plus counter x 1,000,000 / 60 us, so rounding never adds up: 3600
// gives exactly 60 s, where 3600 x 16,666 us would fall 2.4 ms short. A deadline already passed,
// or 2 s or more away, gives the current time instead. Counter 180 is due at 3 s, 2.999 s ahead,
// so it runs now; 119 is due at 1.983333 s and is kept.
TEST_F(ViRetrace, DeadlinesFallOnAbsoluteBoundaries) {
    struct Case {
        const char* name;
        std::uint64_t counter;
        std::int64_t now;
        std::int64_t deadline;
    };
    const std::int64_t start = 1'000'000'000;
    const Case cases[] = {
        // 1/60 s in whole microseconds: 16666 us.
        {"first tick", 1, start, start + 16'666'000},
        {"no drift at a minute", 3600, start + 59'990'000'000, start + 60'000'000'000},
        {"passed", 10, start + 200'000'000, start + 200'000'000},
        {"two seconds ahead", 180, start + 1'000'000, start + 1'000'000},
        {"just under two seconds ahead", 119, start + 0, start + 1'983'333'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vetrin::vi_deadline_ns(c.counter, start, c.now), c.deadline);
    }
}

TEST_F(ViRetrace, AStateWithoutAModeIsSkippedAndReportedOnce) {
    runtime.set_game_started(true);
    // Gives the next state a frame buffer but no mode, so there is nothing to build registers
    // from.
    vetrin::swap_vi_buffer(rdram(), 0x80400000u);
    testing::internal::CaptureStderr();
    tick();
    tick();
    // An exact match over two ticks: the second skip must print nothing.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[qzv][vi] update_vi: next_state->mode is NULL (cur_state=0 field=0 game_started=1) - skipping\n");
    // The skipped state is not made current either, so the swapped buffer stays pending.
    EXPECT_EQ(vetrin::vi_thread_registers(), ViRegisters{});
    EXPECT_EQ(vetrin::get_current_framebuffer(), 0u);
}

TEST_F(ViRetrace, EventsBindToQueuesAndAreLoggedOnEveryCall) {
    std::uint32_t sp = new_queue(4);
    std::uint32_t si = new_queue(4);
    std::uint32_t dp = new_queue(4);
    testing::internal::CaptureStderr();
    vetrin::osSetEventMesg(rdram(), vetrin::os_event::sp, sp, 0x40);
    vetrin::osSetEventMesg(rdram(), vetrin::os_event::si, si, 0x50);
    vetrin::osSetEventMesg(rdram(), vetrin::os_event::dp, dp, 0x90);
    // An event number the library does not handle is still logged, but binds nothing.
    vetrin::osSetEventMesg(rdram(), 7, sp, 0x70);
    const std::string printed = testing::internal::GetCapturedStderr();
    char line[96];
    std::snprintf(line, sizeof(line), "[qzv][osSetEventMesg] event=4 mq=0x%X msg=0x40\n", sp);
    EXPECT_THAT(printed, testing::HasSubstr(line));
    EXPECT_THAT(printed, testing::HasSubstr(" msg=0x70\n"));

    vetrin::post_sp_done();
    vetrin::send_si_done();
    vetrin::post_dp_done();
    // Two posts must give two messages; they are not merged into one.
    vetrin::post_dp_done();
    // Event 7 is ignored: only the SP message reached the SP queue.
    EXPECT_EQ(held(sp), 1);
    EXPECT_EQ(held(si), 1);
    EXPECT_EQ(held(dp), 2);
    EXPECT_EQ(vetrin::sp_done_count(), 1u);
    EXPECT_EQ(vetrin::dp_done_count(), 2u);

    // Unbound events are counted but post nothing.
    vetrin::osSetEventMesg(rdram(), vetrin::os_event::sp, 0, 0);
    vetrin::post_sp_done();
    EXPECT_EQ(vetrin::external_message_count(), 0u);
    EXPECT_EQ(vetrin::sp_done_count(), 2u);
}

TEST_F(ViRetrace, TheFirstThirtySwapsAreLogged) {
    testing::internal::CaptureStderr();
    for (std::uint32_t i = 0; i < 31; i++) {
        vetrin::swap_vi_buffer(rdram(), 0x80100000u + i * 0x1000u);
    }
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_THAT(printed, testing::StartsWith("[qzv][viswap#1] fb=0x80100000\n"));
    // The loop swaps 31 times, but the output must end with number 30, whose address is 0x80100000
    // + 29 x 0x1000 = 0x8011D000.
    EXPECT_THAT(printed, testing::EndsWith("[qzv][viswap#30] fb=0x8011D000\n"));
}

} // namespace
