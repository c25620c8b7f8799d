// One frame of the attract match as the program runs it: the overlay's entry
// and per-match loop on the game thread, with their own set-ups before the
// first frame (pads, the match start, the screen assets, the match's screen
// and HUD, the pause panel), the real phase machine and frame function; the
// game's graphics thread, on a guest thread of its own, builds each frame's
// display lists from the request the frame function sends and hands them to
// the graphics task thread. A frame runs from one controller read of the top
// loop to the next, so it holds the loop's body and the graphics thread's
// building of that frame's lists (the graphics thread outranks the game
// thread: the lists are finished before the frame function's request
// returns). In us per frame against the 16.7 ms frame, with the hand-overs
// of the processor between guest threads per frame and the tail of 10,000
// frames. The four actors stay in play: a decided match is put back to play.
#include "game/functions.hpp"
#include "game/overlay_loop/overlay_loop.hpp"
#include "game/kernel/boot/boot.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/kernel/graphics/os_task.hpp"
#include "game/kernel/graphics/rsp_task_request.hpp"
#include "game/kernel/boot/scheduler_message.hpp"
#include "game/kernel/boot/scheduler_record.hpp"
#include "game/overlay_b/match_state.hpp"
#include "vetrin/message_queue.hpp"
#include "vetrin/scheduler.hpp"
#include "vetrin/scheduler_testing.hpp"
#include "vetrin/threads.hpp"
#include "zarn/guest.hpp"
#include "zarn/sections.hpp"

#include "support/bench_compare.hpp"
#include "support/overlay_b_attract_screen.hpp"
#include "support/overlay_b_match_machine.hpp"

#include <benchmark/benchmark.h>
#include <concurrentqueue/blockingconcurrentqueue.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using guest::u32;
using guest::u8;
namespace boot = game::boot;
namespace gfx = game::graphics;
namespace rules = game::match_rules;
namespace match = zarn::bench::match;

// The benchmark's own guest entries (no game code lies there) and the
// graphics task thread's message word (clear of the machine's tables).
constexpr u32 game_thread_entry = 0x80F00000u;
constexpr u32 task_thread_entry = 0x80F00010u;
constexpr u32 task_message = 0x8070F000u;

// The frames the opening may take to reach play, and the frames of play run
// before the timed ones (the opening's fade and the music's delay behind).
constexpr int frames_to_play = 600;
constexpr int settled_frames = 120;
constexpr std::size_t timed_frames = 10000;

// What the threads and the benchmark share.
struct Run {
    zarn::bench::Machine machine;
    moodycamel::LightweightSemaphore go{0, 10000};
    moodycamel::LightweightSemaphore finished{0, 10000};
    // Set by the benchmark before each go.
    std::size_t wanted = 0;
    // Kept by the game thread.
    bool timing = false;
    // Set when the game thread owes the benchmark a wake-up: once it reached
    // the first timed frame, and after each batch.
    bool batch_done = true;
    int frames = 0;
    int in_play_since = -1;
    Clock::time_point frame_start{};
    std::vector<double> frame_us{};
    std::uint64_t hand_overs_at_start = 0;
    std::uint64_t hand_overs = 0;
    long left_play = 0;
    // Kept by the graphics task thread over the timed frames: the tasks, the
    // bytes of their display lists and the draw entries they were built from.
    std::uint64_t tasks = 0;
    std::uint64_t list_bytes = 0;
    std::uint64_t draw_entries = 0;
    // Timed frames that handed no display list to the task thread.
    std::uint64_t frames_without_list = 0;
    std::uint64_t tasks_at_frame_start = 0;
};

Run& run() {
    static Run* r = new Run{match::prepared(zarn::bench::attract_screen::files())};
    return *r;
}

// The game thread: the graphics task thread first, as the boot's scheduler
// starts it; then the game thread's own start-up of the graphics (which
// starts the graphics thread) and of the controllers, and the match
// overlay's entry. The sound driver's start-up is left out (no audio runs
// here) and so is the archive tables' load (the machine holds them).
void game_thread(u8* rdram, guest_context* ctx) {
    vetrin::osCreateThread(rdram, boot::graphics_task_thread.record, boot::graphics_task_thread.id, task_thread_entry,
                           0, boot::graphics_task_thread.stack_top, boot::graphics_task_thread.priority);
    vetrin::start_thread(rdram, boot::graphics_task_thread.record);
    guest::call(rdram, ctx, func_80001410);
    guest::call(rdram, ctx, func_800044D0);
    guest::call(rdram, ctx, func_800E1B90_s9);
    std::fprintf(stderr, "the attract match ended\n");
    std::exit(1);
}

// The graphics task thread: each task taken as done at once (the RSP and the
// renderer are not run) and answered on its reply queue.
void task_thread(u8* rdram, guest_context*) {
    namespace rq = game::rsp_task_request;
    for (;;) {
        vetrin::receive_message(rdram, boot::graphics_requests, task_message, vetrin::mesg_block);
        const u32 request = guest::read_u32(rdram, task_message);
        Run& r = run();
        if (r.timing) {
            r.tasks++;
            r.list_bytes += guest::read_u32(rdram, request + rq::task + game::os_task::data_size);
            r.draw_entries += static_cast<std::uint64_t>(std::max<int>(0, guest::read_s16(rdram, gfx::draw_count)));
        }
        vetrin::send_message(rdram, guest::read_u32(rdram, request + rq::reply_queue),
                             guest::read_u32(rdram, request + rq::reply_message), 0);
    }
}

// The machine as the boot leaves it for the match overlay: the graphics
// start-up still to run, the scheduler's queues and retrace message made,
// the game thread started.
void start_game_thread() {
    Run& r = run();
    u8* rdram = r.machine.rdram;
    zarn::bench::attract_screen::place(r.machine);
    // The graphics start-up has not run yet: it runs while its flag is 1.
    guest::write_u8(rdram, gfx::setup_flag, 1);
    namespace sched = game::scheduler_record;
    guest::write_u16(rdram, boot::scheduler + sched::retrace_message + game::scheduler_message::kind,
                     game::scheduler_message::kind_retrace);
    vetrin::osCreateMesgQueue(rdram, boot::graphics_requests, boot::graphics_requests + boot::queue_header_size,
                              boot::queue_slot_count);
    zarn::set_function(game_thread_entry, game_thread);
    zarn::set_function(task_thread_entry, task_thread);
    namespace gt = game::overlay_loop;
    vetrin::osCreateThread(rdram, gt::thread_record, gt::thread_id, game_thread_entry, 0, gt::thread_stack_top,
                           gt::thread_priority);
    vetrin::start_thread(rdram, gt::thread_record);
}

} // namespace

// Every frame of the top loop starts with this controller read: the frame
// before it ends here, the next starts once the benchmark lets it.
extern "C" {
void __real__Z13func_80004628PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
void __wrap__Z13func_80004628PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    const Clock::time_point now = Clock::now();
    Run& r = run();
    if (r.timing) {
        r.frame_us.push_back(std::chrono::duration<double, std::micro>(now - r.frame_start).count());
        if (r.tasks == r.tasks_at_frame_start) {
            r.frames_without_list++;
        }
        if (r.frame_us.size() == r.wanted) {
            r.hand_overs = vetrin::scheduler_stats().hand_overs - r.hand_overs_at_start;
            r.timing = false;
            r.batch_done = true;
        }
    }
    r.frames++;
    const bool in_play = guest::read_s8(rdram, game::match_state::match_phase) == 2;
    if (r.in_play_since < 0) {
        if (in_play) {
            r.in_play_since = r.frames;
        } else if (r.frames > frames_to_play) {
            match::check_in_play(r.machine);
        }
    } else if (!in_play) {
        // A decided match goes back to play: the benchmark times play frames.
        guest::write_u8(rdram, game::match_state::match_phase, 2);
        r.left_play++;
    }
    if (!r.timing && r.in_play_since >= 0 && r.frames - r.in_play_since >= settled_frames) {
        // The game thread keeps the processor while it waits here: every other
        // guest thread is blocked.
        if (r.batch_done) {
            r.batch_done = false;
            r.finished.signal();
        }
        r.go.wait();
        r.timing = true;
        r.hand_overs_at_start = vetrin::scheduler_stats().hand_overs;
    }
    // The retraces the graphics thread paces its frames by, two a frame, as
    // the scheduler's event thread passes them on from the video interface:
    // here they come from outside the guest threads.
    for (int k = 0; k < gfx::retraces_per_frame; k++) {
        vetrin::enqueue_external_message(gfx::thread_queue,
                                         game::boot::scheduler + game::scheduler_record::retrace_message, false, false);
    }
    r.tasks_at_frame_start = r.tasks;
    r.frame_start = Clock::now();
    __real__Z13func_80004628PhP13guest_context(rdram, ctx);
}
} // extern "C"

namespace {

void BM_AttractMatchFrame(benchmark::State& state) {
    static const bool started = [] {
        start_game_thread();
        run().finished.wait();
        return true;
    }();
    (void)started;
    Run& r = run();
    std::vector<double> all;
    std::uint64_t hand_overs = 0;
    // The game thread waits at a timed frame's start: no guest thread runs.
    r.tasks = r.list_bytes = r.draw_entries = r.frames_without_list = 0;
    r.left_play = 0;
    for (auto _ : state) {
        r.frame_us.clear();
        r.wanted = timed_frames;
        r.go.signal();
        r.finished.wait();
        all.insert(all.end(), r.frame_us.begin(), r.frame_us.end());
        hand_overs += r.hand_overs;
    }
    // Every timed frame handed the task thread display lists built from the
    // scene's draw entries.
    if (r.frames_without_list != 0 || r.list_bytes == 0 || r.draw_entries == 0) {
        std::fprintf(stderr, "the frames' display lists are empty\n");
        std::exit(1);
    }
    const double frames = static_cast<double>(all.size());
    double sum = 0.0;
    for (const double us : all) {
        sum += us;
    }
    zarn::bench::report_against_budget(state, "us_per_frame", sum / frames, zarn::bench::frame_budget_us);
    zarn::bench::report_side_figure(state, "thread_switches_per_frame", static_cast<double>(hand_overs) / frames);
    zarn::bench::report_tail(state, "us_per_frame", all);
    state.counters["tasks_per_frame"] = static_cast<double>(r.tasks) / frames;
    state.counters["list_bytes_per_frame"] = static_cast<double>(r.list_bytes) / frames;
    state.counters["draw_entries_per_task"] = static_cast<double>(r.draw_entries) / static_cast<double>(r.tasks);
    state.counters["frames_out_of_play"] = static_cast<double>(r.left_play);
}
BENCHMARK(BM_AttractMatchFrame)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
