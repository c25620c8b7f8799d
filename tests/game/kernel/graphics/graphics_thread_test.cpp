// Graphics start-up, the request protocol and the graphics thread's pacing:
// frame buffers, frame parity, retraces, tasks in flight and the pre-NMI.
#include "graphics_world.hpp"

#include "../heap_view.hpp"
#include "game/kernel/boot/boot.hpp"
#include "game/kernel/boot/retrace_client.hpp"
#include "game/kernel/boot/scheduler_record.hpp"

#include "game/functions.hpp"
#include "game/kernel/draw_node.hpp"
#include "game/kernel/graphics/frame_request.hpp"

#include <gtest/gtest.h>

#include <bit>

namespace graphics_test {
namespace graphics_thread_cases {
namespace {

namespace gfx = game::graphics;
namespace node = game::draw_node;
namespace request = game::frame_request;

using Names = std::vector<std::string>;

void run_thread(GraphicsWorld& m) {
    const u32 sp = m.reg(guest::sp);
    EXPECT_THROW(m.call(func_800033D4, {0}), ThreadStopped);
    EXPECT_EQ(m.reg(guest::sp), sp);
}

// ---- Start-up ----

TEST(GraphicsStartUp, CreatesThreadQueuesBuffersAndTables) {
    GraphicsWorld m;
    m.rom.resize(0x4C200);
    for (u32 i = 0; i < 160; i++) {
        m.rom[0x4C0C0 + i] = static_cast<u8>(i + 1);
    }
    heap_view::dirty(m, 0xAB); // so the pool is clear only if the start-up clears it
    // The counts start non-zero so that the zeros checked at the end can only come from the
    // start-up.
    m.put_u32(gfx::node_count, 0x00050006);
    m.put_u16(gfx::draw_count, 9);
    m.put_u8(gfx::setup_flag, 1);
    m.call(func_80001410);

    // The static block's ROM copy waits on a queue of its own; the retrace client
    // is linked under the interrupt mask.
    const Names expected = {"create queue",   "rom copy",       "receive",      "create queue", "interrupt mask",
                            "interrupt mask", "create thread",  "create queue", "create queue", "start thread",
                            "interrupt mask", "interrupt mask", "vi mode",      "vi features",  "vi black"};
    EXPECT_EQ(m.trace(), expected);
    const u32 statics = m.u32_at(gfx::static_block);
    EXPECT_EQ(heap_view::units_at(m, statics), heap_view::units_for(160));
    // These fixed indices into the call list hold only while the order of names checked above
    // holds; a new OS call in the start-up shifts every index after it.
    EXPECT_EQ(m.calls[1].args, (std::vector<u32>{0x4C0C0, statics, 160}));
    EXPECT_EQ(m.calls[2].args[0], m.calls[0].args[0]);
    EXPECT_EQ(m.bytes_at(statics, 3), (std::vector<u8>{1, 2, 3}));
    // The queue's 16 message slots take 0x40 bytes from 0x80055960 and so end at 0x800559A0, where
    // the next queue begins. The scheduler's client list must lead to the record at 0x80055940,
    // whose queue field names this queue.
    EXPECT_EQ(m.calls[3].args, (std::vector<u32>{0x80055948, 0x80055960, 16}));
    EXPECT_EQ(m.u32_at(game::boot::scheduler + game::scheduler_record::clients), 0x80055940u);
    EXPECT_EQ(m.u32_at(0x80055940 + game::retrace_client::queue), 0x80055948u);
    // The last two arguments come from the guest stack. The thread's stack starts at 0x80055940
    // and grows down, away from the retrace client placed there.
    EXPECT_EQ(m.calls[6].args, (std::vector<u32>{0x80053790, 3, 0x800033D4, 0, 0x80055940, 70}));
    EXPECT_EQ(m.calls[7].args, (std::vector<u32>{0x800559A0, 0x800559B8, 1}));
    EXPECT_EQ(m.calls[8].args, (std::vector<u32>{0x800559C0, 0x800559D8, 1}));
    EXPECT_EQ(m.calls[9].args, (std::vector<u32>{0x80053790}));
    EXPECT_EQ(m.calls[10].args[0], 1u);
    EXPECT_EQ(m.calls[13].args, (std::vector<u32>{0x6A}));
    EXPECT_EQ(m.calls[14].args, (std::vector<u32>{1}));

    for (u32 i = 0; i < 2; i++) {
        const u32 buffer = m.u32_at(gfx::display_list_buffers + 4 * i);
        EXPECT_EQ(heap_view::units_at(m, buffer), heap_view::units_for(10520));
        // The tail of each 10520-byte buffer holds its own completion message: the word at 0x28F4
        // is the address of the halfword at 0x28F8, and the word at 0x28F0 is the queue it goes
        // to. The address therefore also tells which buffer was finished.
        EXPECT_EQ(m.u16_at(buffer + 0x28F8), 2u);
        EXPECT_EQ(m.u32_at(buffer + 0x28F0), 0x80055948u);
        EXPECT_EQ(m.u32_at(buffer + 0x28F4), buffer + 0x28F8);
    }
    const u32 pool = m.u32_at(gfx::draw_node_pool);
    EXPECT_EQ(heap_view::units_at(m, pool), heap_view::units_for(110400));
    EXPECT_EQ(m.bytes_at(pool, 110400), std::vector<u8>(110400, 0));
    for (u32 i = 0; i < 60; i++) {
        EXPECT_EQ(m.u32_at(0x800559E0 + 4 * i), 0x1BFE1BFEu);
        EXPECT_EQ(m.u32_at(0x80055AD0 + 4 * i), 0x19E819E8u);
    }
    for (u32 k = 0; k < 8; k++) {
        EXPECT_EQ(m.bytes_at(0x80057158 + 4 * k, 4), (std::vector<u8>{0, 0, 0, 0xFE}));
        EXPECT_EQ(m.u32_at(0x80057178 + 4 * k), 0xFFFFFFFFu);
    }
    EXPECT_EQ(m.u32_at(gfx::node_count), 0u);
    EXPECT_EQ(m.u16_at(gfx::draw_count), 0u);
    EXPECT_EQ(m.u8_at(gfx::setup_flag), 0u);
}

// Types 1 and 2 have a record each, and the other values tried, 0 and 5, share the third. Each
// word is filled with its record's address shifted left by 8 plus its offset, so a wrong source
// shows: offset 0x20 of 0x80049A30 holds 0x049A3020.
TEST(GraphicsStartUp, TakesTheVideoModeOfTheTvTypeWithFourWordsOverridden) {
    const struct {
        u32 tv;
        u32 record;
    } cases[] = {{1, 0x80049A30}, {2, 0x80049A80}, {0, 0x80049AD0}, {5, 0x80049AD0}};
    for (const auto& c : cases) {
        GraphicsWorld m;
        for (u32 record : {0x80049A30u, 0x80049A80u, 0x80049AD0u}) {
            for (u32 k = 0; k < 80; k += 4) {
                m.put_u32(record + k, (record << 8) + k);
            }
        }
        m.start_up(c.tv);
        // The first word is not overridden, so it identifies the record before the others are
        // compared.
        ASSERT_EQ(m.u32_at(gfx::vi_mode), c.record << 8);
        for (u32 k = 0; k < 80; k += 4) {
            u32 expected = (c.record << 8) + k;
            if (k == 0x08) {
                expected = 480;
            } else if (k == 0x20) {
                expected = 0x300;
            } else if (k == 0x28 || k == 0x3C) {
                expected = 960;
            }
            EXPECT_EQ(m.u32_at(gfx::vi_mode + k), expected) << "tv " << c.tv << " word " << k;
        }
    }
}

TEST(GraphicsStartUp, VideoModeIsSetAfterItsWordsAreOverridden) {
    GraphicsWorld m;
    m.put_u8(gfx::setup_flag, 1);
    m.call(func_80001410);
    const std::vector<Call> modes = m.calls_named("vi mode");
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0].args[0], gfx::vi_mode);
    EXPECT_EQ(modes[0].args[1 + 0x08 / 4], 480u);
    EXPECT_EQ(modes[0].args[1 + 0x3C / 4], 960u);
}

// The first start-up clears the set-up flag, so the second call must reach no OS entry and must
// keep the buffers already allocated.
TEST(GraphicsStartUp, LaterCallsOnlyClearTheCounts) {
    GraphicsWorld m;
    m.start_up();
    const u32 buffer = m.u32_at(gfx::display_list_buffers);
    m.put_u32(gfx::node_count, 0x00030004);
    m.put_u16(gfx::draw_count, 2);
    m.call(func_80001410);
    EXPECT_TRUE(m.calls.empty());
    EXPECT_EQ(m.u32_at(gfx::node_count), 0u);
    EXPECT_EQ(m.u16_at(gfx::draw_count), 0u);
    EXPECT_EQ(m.u32_at(gfx::display_list_buffers), buffer);
}

// ---- Requests ----

TEST(FrameRequests, RequestWordMessageAndReply) {
    GraphicsWorld m;
    // The reply has to be queued beforehand: a blocking receive on this queue with nothing in it
    // throws ThreadStopped.
    m.queues[gfx::reply_queue] = {0};
    m.call(func_800032EC, {requests_at});
    EXPECT_EQ(m.u32_at(gfx::request_word), requests_at);
    ASSERT_EQ(m.calls.size(), 2u);
    EXPECT_EQ(m.calls[0].name, "send");
    // The message itself is 0, because the request travels in the request word; the final 1 asks
    // for a blocking send.
    EXPECT_EQ(m.calls[0].args, (std::vector<u32>{gfx::request_queue, 0, 1}));
    EXPECT_EQ(m.calls[1].name, "receive");
    EXPECT_EQ(m.calls[1].args[0], gfx::reply_queue);
    EXPECT_EQ(m.calls[1].args[2], 1u);

    for (zarn::GuestFunction* step : {func_80003330, func_80003374, func_80003390}) {
        // The word starts non-zero so that the 0 read back proves each step posts an empty
        // request.
        m.put_u32(gfx::request_word, requests_at);
        m.queues[gfx::reply_queue] = {0};
        m.calls.clear();
        m.call(step);
        EXPECT_EQ(m.u32_at(gfx::request_word), 0u);
        EXPECT_EQ(m.trace(), (Names{"send", "receive"}));
    }
    m.put_u32(gfx::request_word, requests_at);
    m.call(func_800032E0);
    EXPECT_EQ(m.u32_at(gfx::request_word), 0u);
}

TEST(FrameRequests, PerspectiveAndBandSetters) {
    GraphicsWorld m;
    const u32 r = m.frame_request(0, 9, 9);
    // Only the low 16 bits are kept, 0xBEEF, and both band fields lose the 9 they were given.
    m.call(func_800016CC, {r, 0x1BEEF});
    EXPECT_EQ(m.u16_at(r + request::perspective_norm), 0xBEEFu);
    EXPECT_EQ(m.u8_at(r + request::clear_mode), 0u);
    EXPECT_EQ(m.u8_at(r + request::first_band), 0u);

    const struct {
        double scale;
        u32 level;
        u8 band;
    } cases[] = {{0.25, 200, 50}, {0.5, 255, 127}, {0.1, 0x1FF, 25}, {0.0, 100, 0}};
    for (const auto& c : cases) {
        m.put_u64(gfx::band_level_scale, std::bit_cast<std::uint64_t>(c.scale));
        // Mode and level are cut to a byte, and the product is truncated, not rounded: 0x103 gives
        // mode 3, 0.5 x 255 = 127.5 gives 127, and level 0x1FF counts as 255, so 0.1 gives 25
        // where 511 would have given 51.
        m.call(func_800016DC, {r, 0x103, c.level});
        EXPECT_EQ(m.u8_at(r + request::clear_mode), 3u);
        EXPECT_EQ(m.u8_at(r + request::first_band), c.band) << c.scale << " x " << c.level;
    }
}

// ---- The thread ----

class ThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        m.start_up();
        m.place_frame_data();
    }
    // Walks the display list as two-word commands and returns the second word of the first match,
    // or 0 when there is none.
    u32 matrix_operand(const Submission& s) const {
        for (std::size_t i = 0; i + 1 < s.words.size(); i += 2) {
            if (s.words[i] == 0xDC38000Eu) {
                return s.words[i + 1];
            }
        }
        return 0;
    }
    GraphicsWorld m;
};

// The node holds two matrices 64 bytes apart, at 0x38 and 0x78, and the parity picks one, so
// consecutive frames never refer to the same one. The display list carries physical addresses,
// hence the 0x80000000 taken off the node's address.
TEST_F(ThreadTest, FramesAlternateBuffersAndParityTwoRetracesApart) {
    const u32 s = m.add_object(0, 0, 0, 0, 0, lists_at);
    const u32 r = m.frame_request();
    m.requests = {r, r, r};
    run_thread(m);

    ASSERT_EQ(m.submissions.size(), 3u);
    const u32 fbs[] = {0x8038F800, 0x803C7C00, 0x8038F800};
    const u32 n = m.node_of(s) - 0x80000000u;
    const u32 matrices[] = {n + 0x38, n + 0x78, n + 0x38};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(m.submissions[i].frame_buffer, fbs[i]) << "frame " << i;
        EXPECT_EQ(m.submissions[i].flags, 0x63u);
        EXPECT_EQ(matrix_operand(m.submissions[i]), matrices[i]) << "frame " << i;
    }
    // Each frame: the request is answered, then (after the first) two retraces pass
    // before the task; the frame ends when its task is done.
    const Names frame_one = {"request", "send", "submit", "task done"};
    const Names later = {"request", "send", "retrace", "retrace", "submit", "task done"};
    Names expected = frame_one;
    expected.insert(expected.end(), later.begin(), later.end());
    expected.insert(expected.end(), later.begin(), later.end());
    EXPECT_EQ(m.trace({"receive"}), expected);
    // Nobody takes the replies in this test, so they pile up, one for each request.
    EXPECT_EQ(m.queues[gfx::reply_queue].size(), 3u);
}

// There are two display list buffers, so the third task must reuse the first one and may be built
// only once that buffer's task is done. Only the last task of the frame carries flags 0x63; the
// earlier ones have 3.
TEST_F(ThreadTest, ThirdTaskWaitsForATaskDone) {
    m.add_object(0, 1); // runs: type 1, type 0, type 1
    m.add_object(0, 0);
    m.add_object(4, 1);
    m.requests = {m.frame_request()};
    run_thread(m);

    ASSERT_EQ(m.submissions.size(), 3u);
    EXPECT_EQ(m.trace({"receive"}),
              (Names{"request", "send", "submit", "submit", "task done", "submit", "task done", "task done"}));
    const u32 first = m.u32_at(gfx::display_list_buffers);
    const u32 second = m.u32_at(gfx::display_list_buffers + 4);
    EXPECT_EQ(m.submissions[0].task[12], first);
    EXPECT_EQ(m.submissions[1].task[12], second);
    EXPECT_EQ(m.submissions[2].task[12], first);
    EXPECT_EQ(m.submissions[0].flags, 3u);
    EXPECT_EQ(m.submissions[1].flags, 3u);
    EXPECT_EQ(m.submissions[2].flags, 0x63u);
}

// The two retraces are waited for during the empty request, so the third request submits its task
// without waiting again.
TEST_F(ThreadTest, EmptyRequestIsAnsweredAndPacedButDrawsNothing) {
    const u32 s = m.add_object(0, 0, 0, 0, 0, lists_at);
    const u32 r = m.frame_request();
    m.requests = {r, 0, r};
    run_thread(m);

    ASSERT_EQ(m.submissions.size(), 2u);
    EXPECT_EQ(m.trace({"receive"}), (Names{"request", "send", "submit", "task done", "request", "send", "retrace",
                                           "retrace", "request", "send", "submit", "task done"}));
    // The empty request neither toggles the frame buffer nor flips the parity.
    EXPECT_EQ(m.submissions[1].frame_buffer, 0x803C7C00u);
    EXPECT_EQ(matrix_operand(m.submissions[1]), m.node_of(s) - 0x80000000u + 0x78);
}

// With no task outstanding, the one message waited for is a retrace. The request still receives
// its frame buffer address although nothing is drawn.
TEST_F(ThreadTest, EmptyDrawListBuildsNoTaskAndWaitsForOneMessage) {
    const u32 r = m.frame_request();
    m.requests = {r};
    run_thread(m);
    EXPECT_TRUE(m.submissions.empty());
    EXPECT_EQ(m.trace({"receive"}), (Names{"request", "send", "retrace"}));
    EXPECT_EQ(m.u32_at(r + request::frame_buffer), 0x8038F800u);
}

TEST_F(ThreadTest, PreNmiBlanksClearsAndStartsNoFurtherTask) {
    m.add_object(0, 1);
    m.add_object(0, 0);
    m.add_object(4, 1);
    // Both frame buffers start non-zero, so the zeros at the end show that they were cleared.
    for (u32 a = 0; a < gfx::frame_buffer_size; a += 4) {
        m.put_u32(gfx::frame_buffer_a + a, 0x12345678);
        m.put_u32(gfx::frame_buffer_b + a, 0x9ABCDEF0);
    }
    m.play_sounds(2);
    // Scripted messages come before task completions, so the pre-NMI arrives at the thread's first
    // wait, with two tasks in flight and the third held back. Both tasks must still finish, but
    // the third is never submitted.
    m.thread_messages = {pre_nmi_message};
    m.requests = {m.frame_request()};
    run_thread(m);

    EXPECT_EQ(m.submissions.size(), 2u);
    const Names trace = m.trace({"receive", "retrace"});
    const Names expected_start = {"request",       "send",          "submit",     "submit",
                                  "deliver",       "vi black",      "vi y scale", "release voices",
                                  "active voices", "active voices", "task done",  "task done"};
    EXPECT_EQ(trace, expected_start);
    EXPECT_EQ(m.calls_named("vi black")[0].args, (std::vector<u32>{1}));
    EXPECT_EQ(m.calls_named("vi y scale")[0].args[0], std::bit_cast<u32>(1.0f));
    EXPECT_EQ(m.calls_named("release voices")[0].args, (std::vector<u32>{3, 0}));
    EXPECT_EQ(m.calls_named("active voices")[0].args, (std::vector<u32>{3}));
    EXPECT_EQ(m.u16_at(gfx::pre_nmi_seen), 1u);
    EXPECT_EQ(m.bytes_at(gfx::frame_buffer_a, gfx::frame_buffer_size), std::vector<u8>(gfx::frame_buffer_size, 0));
    EXPECT_EQ(m.bytes_at(gfx::frame_buffer_b, gfx::frame_buffer_size), std::vector<u8>(gfx::frame_buffer_size, 0));
}

TEST_F(ThreadTest, PreNmiWhileWaitingForRetracesLeavesTheScreenAlone) {
    const u32 r = m.frame_request();
    m.add_object(0, 0, 0, 0, 0, lists_at);
    m.requests = {r, r};
    // First frame: its task completes; second frame waits for retraces and gets the pre-NMI.
    m.thread_messages = {m.u32_at(m.u32_at(gfx::display_list_buffers) + 0x28F4), pre_nmi_message};
    run_thread(m);
    EXPECT_EQ(m.submissions.size(), 1u);
    EXPECT_TRUE(m.calls_named("vi black").empty());
    EXPECT_EQ(m.calls_named("release voices").size(), 1u);
    EXPECT_EQ(m.u16_at(gfx::pre_nmi_seen), 1u);
}

// Every sound fades out at once: the driver's next frame stops them all.
TEST(GraphicsThreadParts, SoundStopWaitsUntilNoVoicePlays) {
    GraphicsWorld m;
    m.play_sounds(3);
    m.call(func_800039A4);
    EXPECT_EQ(m.trace(), (Names{"release voices", "active voices", "active voices"}));
    EXPECT_EQ(m.call(func_80023058, {3}), 0u);
}

} // namespace
} // namespace graphics_thread_cases
} // namespace graphics_test
