// The RSP task threads: graphics tasks and the frame buffers they show, and how
// audio and graphics tasks share the RSP.
#include "boot_world.hpp"
#include "fake_renderer.hpp"

#include "game/functions.hpp"
#include "vetrin/events.hpp"
#include "vetrin/events_testing.hpp"
#include "vetrin/message_queue.hpp"
#include "vetrin/rsp_tasks.hpp"
#include "zarn/core/event_entries.hpp"
#include "zarn/core/low_memory.hpp"

#include <gtest/gtest.h>

namespace boot_test {
namespace {

namespace boot = game::boot;

// Runs the scheduler and the task threads as live guest threads, with the test playing the
// hardware around them. A request goes in through func_80000614 or the audio request queue, the
// test takes the graphics tasks that were started and posts the SP and DP done events, and each
// request then answers on its own reply queue. The scheduler has to be started before the first
// request. Values gathered in locals inside run are compared after it returns.
constexpr u32 graphics_task = 1;
constexpr u32 audio_task = 2;
constexpr u32 fb_a = 0x8038F800;
constexpr u32 fb_b = 0x803C7C00;

class TaskThreads : public KernelThreads {
protected:
    // Hands a graphics request over as the graphics thread does; then plays the
    // gfx thread for it and waits for its reply.
    static u32 run_graphics(Caller& caller, u8* mem, u32 r, u32 word) {
        caller.call(func_80000614, {r});
        // The task's data pointer is the request's own address, so this shows that exactly this
        // request was started, and once.
        EXPECT_EQ(serve_graphics_tasks(), (std::vector<u32>{r}));
        return reply(mem, r, word);
    }
    // Blocks until the request's queue, whose address is at offset 0x50, has a message. The
    // message is stored in the guest word and read back from there, so the word is overwritten by
    // each reply.
    static u32 reply(u8* mem, u32 r, u32 word) {
        vetrin::receive_message(mem, guest::read_u32(mem, r + 0x50), word, vetrin::mesg_block);
        return guest::read_u32(mem, word);
    }

    vetrin::test::FakeRuntime runtime;
};

TEST_F(TaskThreads, FlagsWithTheShowBitSwapTheFrameBufferAndOthersDoNot) {
    // Both words are set before the threads start: TV type 0 selects the PAL scale, and the flag
    // says that no frame has been shown yet.
    machine.put_u32(zarn::low_memory::tv_type, 0);
    machine.put_u32(boot::first_frame, 1);
    // Flags 0x03 and 0x63 differ only in the bits 0x60, so the first task runs to its end like the
    // others but leaves the next frame buffer at 0.
    const u32 hidden = request(1, graphics_task, 0x03, fb_a);
    const u32 shown = request(2, graphics_task, 0x63, fb_b);
    const u32 again = request(3, graphics_task, 0x63, fb_a);
    const u32 word = new_word();
    std::vector<u32> replies;
    std::vector<u32> next_buffers;
    std::vector<u32> first_frame;
    run([&](u8* mem) {
        Caller caller(mem, 0x80680000u);
        start_scheduler(caller);
        // Drops what the start recorded, so the comparison at the end sees only calls made for the
        // three requests.
        world().calls.clear();
        for (const u32 r : {hidden, shown, again}) {
            replies.push_back(run_graphics(caller, mem, r, word));
            next_buffers.push_back(vetrin::get_next_framebuffer());
            // Read after each reply: the flag stays 1 after the hidden task, goes to 0 with the
            // first shown one and stays there.
            first_frame.push_back(guest::read_u32(mem, boot::first_frame));
        }
        done();
    });
    EXPECT_EQ(replies, (std::vector<u32>{reply_message_of(hidden), reply_message_of(shown), reply_message_of(again)}));
    EXPECT_EQ(next_buffers, (std::vector<u32>{0, fb_b, fb_a}));
    // The first frame shown unblanks the screen, with the PAL scale for TV type 0.
    EXPECT_EQ(first_frame, (std::vector<u32>{1, 0, 0}));
    // The third request is shown too but adds no calls, because the flag was already cleared.
    EXPECT_EQ(world().calls, (std::vector<Call>{{"vi y scale", {boot::pal_y_scale_bits}}, {"vi black", {0}}}));
    EXPECT_EQ(machine.u32_at(boot::graphics_on_rsp), 0u);
}

TEST_F(TaskThreads, AGraphicsRequestDuringAnAudioTaskWaitsForItsEnd) {
    const u32 audio = request(1, audio_task, 0, 0);
    const u32 graphics = request(2, graphics_task, 0x63, fb_a);
    const u32 word = new_word();
    u32 audio_on_rsp = 0;
    u32 waiting = 0;
    std::vector<u32> queued_meanwhile;
    u32 audio_reply = 0;
    u32 waiting_after = 0;
    u32 graphics_on_rsp = 0;
    u32 graphics_reply = 0;
    // The totals may already count tasks from before this test, so only the difference is
    // compared.
    const zarn::RspTaskTotals before = zarn::rsp_task_totals();
    run([&](u8* mem) {
        Caller caller(mem, 0x80680000u);
        start_scheduler(caller);
        // The next line reads the word right after the send, so the test relies on the audio
        // thread having started its task by then.
        caller.call(send_message_ctx, {boot::audio_requests, audio, vetrin::mesg_block});
        audio_on_rsp = guest::read_u32(mem, boot::audio_on_rsp);
        caller.call(func_80000614, {graphics});
        waiting = guest::read_u32(mem, boot::graphics_waiting);
        // Takes whatever graphics tasks were started. The list must be empty, since the request is
        // parked in the waiting word while the audio task holds the RSP.
        queued_meanwhile = serve_graphics_tasks();

        vetrin::post_sp_done(); // the audio task ends
        // Waiting for the reply comes before the two reads below. By then the end of the audio
        // task has emptied the waiting word and put the graphics request on the RSP.
        audio_reply = reply(mem, audio, word);
        waiting_after = guest::read_u32(mem, boot::graphics_waiting);
        graphics_on_rsp = guest::read_u32(mem, boot::graphics_on_rsp);
        EXPECT_EQ(serve_graphics_tasks(), (std::vector<u32>{graphics}));
        graphics_reply = reply(mem, graphics, word);
        done();
    });
    EXPECT_EQ(audio_on_rsp, audio);
    EXPECT_EQ(waiting, graphics);
    EXPECT_TRUE(queued_meanwhile.empty()) << "no graphics task starts while the audio task runs";
    EXPECT_EQ(audio_reply, reply_message_of(audio));
    EXPECT_EQ(waiting_after, 0u);
    EXPECT_EQ(graphics_on_rsp, graphics);
    EXPECT_EQ(graphics_reply, reply_message_of(graphics));
    EXPECT_EQ(zarn::rsp_task_totals().audio - before.audio, 1u);
    EXPECT_EQ(machine.u32_at(boot::audio_on_rsp), 0u);
}

// Both task threads wait for SP done then; the audio thread, higher, takes the
// graphics task's and has to give it back.
TEST_F(TaskThreads, AnAudioRequestDuringAGraphicsTaskGivesItsSpDoneBack) {
    const u32 graphics = request(1, graphics_task, 0x03, fb_a);
    const u32 audio = request(2, audio_task, 0, 0);
    const u32 word = new_word();
    std::vector<u32> started;
    u32 audio_reply = 0;
    u32 graphics_reply = 0;
    // Starts at -1, a value no queue count can have, so the check for 0 passes only if the body
    // stored a count.
    s32 sp_done_left = -1;
    run([&](u8* mem) {
        Caller caller(mem, 0x80680000u);
        start_scheduler(caller);
        caller.call(func_80000614, {graphics});
        vetrin::GfxAction action;
        // Takes the started task without posting SP done, unlike serve_graphics_tasks, so the
        // graphics task stays on the RSP when the audio request arrives.
        while (vetrin::try_take_gfx_action(action)) {
            if (const auto* task = std::get_if<vetrin::SpTaskAction>(&action)) {
                started.push_back(task->task.data_ptr);
            }
        }
        caller.call(send_message_ctx, {boot::audio_requests, audio, vetrin::mesg_block});
        // The two events carry nothing that says whose task ended. The first is the graphics
        // task's, although the audio thread may receive it; the second lets the audio task end.
        vetrin::post_sp_done(); // the graphics task's
        vetrin::post_sp_done(); // the audio task's
        audio_reply = reply(mem, audio, word);
        // Counted after the audio reply: a message still here would mean that the graphics thread
        // had not picked up its SP done.
        sp_done_left = held(mem, boot::sp_done_queue);
        // The graphics reply needs the DP done as well, so it is posted only after the SP side has
        // been checked.
        vetrin::post_dp_done();
        graphics_reply = reply(mem, graphics, word);
        done();
    });
    EXPECT_EQ(started, (std::vector<u32>{graphics}));
    EXPECT_EQ(audio_reply, reply_message_of(audio));
    EXPECT_EQ(sp_done_left, 0) << "the graphics thread took the message given back";
    EXPECT_EQ(graphics_reply, reply_message_of(graphics));
    EXPECT_EQ(machine.u32_at(boot::graphics_on_rsp), 0u);
}

// A finished task only sets the next frame buffer, and the retrace makes it the current one. With
// a shown and b next, a third request that draws into a again must wait until b is on the screen.
TEST_F(TaskThreads, ARequestForTheShownFrameBufferWaitsForARetraceThatShowsAnother) {
    runtime.set_game_started(true);
    const u32 first = request(1, graphics_task, 0x63, fb_a);
    const u32 second = request(2, graphics_task, 0x63, fb_b);
    const u32 third = request(3, graphics_task, 0x63, fb_a);
    const u32 retraces = new_queue(4);
    const u32 word = new_word();
    std::vector<u32> shown;
    std::vector<u32> queued_while_shown;
    u32 third_reply = 0;
    run([&](u8* mem) {
        Caller caller(mem, 0x80680000u);
        start_scheduler(caller);
        caller.call(func_800005C4, {0x80640000u, retraces});
        run_graphics(caller, mem, first, word);
        vetrin::vi_retrace(); // a is shown now
        shown.push_back(vetrin::get_current_framebuffer());
        run_graphics(caller, mem, second, word);
        // Still a: the second task is complete, but no retrace has come since.
        shown.push_back(vetrin::get_current_framebuffer());

        caller.call(func_80000614, {third});
        // Nothing may have been started here, as drawing would go into the buffer on the screen.
        queued_while_shown = serve_graphics_tasks();
        vetrin::vi_retrace(); // b is shown now
        shown.push_back(vetrin::get_current_framebuffer());
        vetrin::receive_message(mem, retraces, word, vetrin::mesg_block);
        // With b current, a is free to draw into, and the request held back before is started
        // without being sent again.
        EXPECT_EQ(serve_graphics_tasks(), (std::vector<u32>{third}));
        third_reply = reply(mem, third, word);
        done();
    });
    EXPECT_EQ(shown, (std::vector<u32>{fb_a, fb_a, fb_b}));
    EXPECT_TRUE(queued_while_shown.empty()) << "its frame buffer was still shown";
    EXPECT_EQ(third_reply, reply_message_of(third));
    // The third task has asked for a again, but without another retrace it is only the next
    // buffer.
    EXPECT_EQ(vetrin::get_next_framebuffer(), fb_a);
}

} // namespace
} // namespace boot_test
