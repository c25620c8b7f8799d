/*
 * Runs the guest's RSP tasks and the renderer on host threads. submit_rsp_task sends graphics
 * tasks to the gfx thread and the others to the SP task thread, each through its own queue, and
 * completion is reported back with post_sp_done and post_dp_done. The gfx thread creates, uses and
 * destroys the renderer context itself, and takes its work in batches so that outdated screen
 * updates can be skipped. events_init starts both threads, waits until they are ready and adds the
 * VI thread only if the renderer came up; join_event_threads ends them.
 */
#include "vetrin/rsp_tasks.hpp"
#include "vetrin/rsp_tasks_testing.hpp"

#include "csv_log.hpp"
#include "env_switches.hpp"
#include "sleeping_waits.hpp"
#include "platform/threads.hpp"
#include "vetrin/error.hpp"
#include "vetrin/renderer_context.hpp"
#include "vetrin/threads.hpp"
#include "vetrin/time.hpp"
#include "zarn/errors.hpp"
#include "zarn/guest.hpp"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vetrin {

namespace {

// Where the SP task thread's fatal exit says it gave up.
constexpr const char* events_source = "lib/N64VetrinRuntime/vetrin/src/events";
constexpr int task_failure_line = 412;

// Guest words the task watch compares around each task.
constexpr std::array<std::uint32_t, 2> watched_regions = {0x800807C0u, 0x80083900u};
// Twelve words are 48 bytes, so the first region runs from 0x800807C0 to 0x800807EF.
constexpr std::uint32_t watched_words = 12;

struct TaskState {
    // The gfx thread wakes a thousand times a second to look at the exit flag.
    moodycamel::BlockingConcurrentQueue<GfxAction, detail::SleepingWaits> gfx_actions{192};
    // A null task ends the SP task thread.
    moodycamel::BlockingConcurrentQueue<OSTask*> sp_tasks{192};
    // The gfx thread stores this and chosen_api before it signals gfx_ready; events_init reads
    // them after the wait.
    std::atomic<std::int32_t> setup_result{0};
    std::atomic<std::int32_t> chosen_api{0};
    std::thread gfx;
    std::thread task;
    std::thread vi;
    // Outlive the threads that signal them.
    moodycamel::LightweightSemaphore gfx_ready;
    moodycamel::LightweightSemaphore task_ready;
};

// Never destroyed: host threads may still post while the process ends.
TaskState& tasks() {
    static TaskState* state = new TaskState;
    return *state;
}

detail::CsvLog dl_log{"qzv_dl_log.csv"};
detail::CsvLog screen_update_log{"qzv_supd_log.csv"};

// The result points into guest memory and is no copy, so later guest writes show through it.
OSTask* task_record(std::uint8_t* rdram, std::uint32_t task) {
    return reinterpret_cast<OSTask*>(guest::word_ptr(rdram, task));
}

using WatchCopy = std::array<std::array<std::uint32_t, watched_words>, watched_regions.size()>;

WatchCopy copy_watched(const std::uint8_t* rdram) {
    WatchCopy copy{};
    for (std::size_t r = 0; r < watched_regions.size(); r++) {
        for (std::uint32_t i = 0; i < watched_words; i++) {
            copy[r][i] = guest::read_u32(rdram, watched_regions[r] + 4u * i);
        }
    }
    return copy;
}

// Compares only the states before and after. A word that was changed and restored goes unseen, and
// a write by another thread during the task is reported as well.
void report_watched(const std::uint8_t* rdram, const WatchCopy& before, std::uint32_t number, std::uint32_t type) {
    for (std::uint32_t i = 0; i < watched_words; i++) {
        for (std::size_t r = 0; r < watched_regions.size(); r++) {
            const std::uint32_t address = watched_regions[r] + 4u * i;
            const std::uint32_t now = guest::read_u32(rdram, address);
            if (now != before[r][i]) {
                std::fprintf(stderr, "[qzvx][taskwatch] task#%u type=%u CHANGED 0x%08X: %08X -> %08X\n", number, type,
                             address, before[r][i], now);
            }
        }
    }
}

void serve_task(renderer::RendererContext& context, const SpTaskAction& action) {
    // SP completion is posted before the renderer starts, so the guest need not wait for the
    // drawing to go on; DP completion follows only when send_dl has returned.
    post_sp_done();
    const std::int64_t start = now_ns();
    context.send_dl(&action.task);
    const std::int64_t end = now_ns();
    if (detail::present_lum_enabled()) {
        dl_log.append("%.1f,%.2f\n", detail::ms_from_ns(end), detail::ms_from_ns(end - start));
    }
    post_dp_done();
}

// Uses the registers carried by the action, so the frame is shown with the values it was posted
// with and not with later ones. The log's second column is the age of the action when it is
// served.
void serve_screen_update(renderer::RendererContext& context, const ScreenUpdateAction& action) {
    if (detail::present_lum_enabled()) {
        const double now = detail::ms_from_ns(now_ns());
        screen_update_log.append("%.1f,%.1f\n", now, now - action.time_ms);
    }
    *renderer::get_vi_registers() = action.registers;
    context.update_screen();
}

// Serves one batch in order. Of its screen updates and of its placeholder
// frames only the last of each is served, in its place: an older one would be
// replaced before anyone saw it, and serving every one lets a renderer slower
// than the retrace fall ever further behind. Exit ends the batch at once.
void serve_batch(renderer::RendererContext& context, const std::vector<GfxAction>& batch,
                 renderer::GraphicsConfig& kept) {
    // The batch size stands for none, since no index in the loop reaches it.
    std::size_t last_screen = batch.size();
    std::size_t last_dummy = batch.size();
    for (std::size_t i = 0; i < batch.size(); i++) {
        if (std::holds_alternative<ScreenUpdateAction>(batch[i])) {
            last_screen = i;
        } else if (std::holds_alternative<DummyWorkloadAction>(batch[i])) {
            last_dummy = i;
        }
    }
    // For a batch of task A, screen 1, screen 2 and task B, last_screen is 2, so A, screen 2 and B
    // are served. Tasks are never skipped, because the guest waits for their completion posts.
    for (std::size_t i = 0; i < batch.size() && !exit_requested(); i++) {
        const GfxAction& action = batch[i];
        if (const auto* task = std::get_if<SpTaskAction>(&action)) {
            serve_task(context, *task);
        } else if (const auto* screen = std::get_if<ScreenUpdateAction>(&action)) {
            if (i == last_screen) {
                serve_screen_update(context, *screen);
            }
        } else if (std::holds_alternative<UpdateConfigAction>(action)) {
            // Reads the newest configuration, not the one current when the action was queued. kept
            // moves on only when the renderer reports a change, so the next update is again
            // compared with what it really runs with.
            const renderer::GraphicsConfig current = renderer::get_graphics_config();
            if (context.update_config(kept, current)) {
                kept = current;
            }
        } else if (const auto* dummy = std::get_if<DummyWorkloadAction>(&action)) {
            if (i == last_dummy) {
                context.send_dummy_workload(dummy->framebuffer);
            }
        }
    }
}

} // namespace

void post_gfx_action(const GfxAction& action) {
    tasks().gfx_actions.enqueue(action);
}

bool try_take_gfx_action(GfxAction& action) {
    return tasks().gfx_actions.try_dequeue(action);
}

// A graphics task is copied, so the guest may reuse its record at once. Any other task is queued
// as a pointer into guest memory, and its record must stay intact until the task has run.
void submit_rsp_task(std::uint8_t* rdram, std::uint32_t task) {
    OSTask* record = task_record(rdram, task);
    if (record->type == task_type_graphics) {
        SpTaskAction action;
        std::memcpy(&action.task, record, sizeof(OSTask));
        post_gfx_action(action);
    } else {
        tasks().sp_tasks.enqueue(record);
    }
}

void queue_update_config() {
    post_gfx_action(UpdateConfigAction{});
}

// Runs the tasks one at a time and posts completion after each. A task that fails ends the
// process, so its completion is never posted.
void task_thread_func(std::uint8_t* rdram, moodycamel::LightweightSemaphore* ready) {
    set_native_thread_name("SP Task Thread");
    set_native_thread_priority(1);
    ready->signal();
    TaskState& s = tasks();
    std::uint32_t number = 0;
    for (;;) {
        OSTask* task = nullptr;
        s.sp_tasks.wait_dequeue(task);
        if (task == nullptr) {
            return;
        }
        const bool watch = detail::task_watch_enabled();
        WatchCopy before{};
        if (watch) {
            before = copy_watched(rdram);
        }
        // Counts with the watch off as well, so the numbers in its reports match the real task
        // sequence.
        number++;
        if (!rsp_run_task(rdram, task)) {
            std::fprintf(stderr, "Failed to execute task type: %u\n", task->type);
            error_exit(events_source, task_failure_line, "task_thread_func", 1);
        }
        if (watch) {
            report_watched(rdram, before, number, task->type);
        }
        post_sp_done();
    }
}

// Each return before the main loop signals ready first, because events_init would otherwise wait
// forever. The result is stored ahead of that signal, so the waiting thread finds it in place.
void gfx_thread(std::uint8_t* rdram, moodycamel::LightweightSemaphore* ready, NativeWindow window) {
    set_native_thread_name("Gfx Thread");
    set_native_thread_priority(1);
    TaskState& s = tasks();
    // The configuration the renderer runs with; updates are applied against it.
    renderer::GraphicsConfig kept = renderer::get_graphics_config();
    std::unique_ptr<renderer::RendererContext> context =
        renderer::create_render_context(rdram, window, kept.developer_mode);
    if (context == nullptr) {
        // A factory that hands back nothing failed in a way it did not name.
        s.setup_result.store(-1, std::memory_order_release);
        ready->signal();
        return;
    }
    s.chosen_api.store(context->get_chosen_api(), std::memory_order_release);
    if (!context->valid()) {
        s.setup_result.store(context->get_setup_result(), std::memory_order_release);
        ready->signal();
        context.reset();
        return;
    }
    s.setup_result.store(renderer::setup_success, std::memory_order_release);
    // Runs before ready is signalled, so the host's callback has finished by the time events_init
    // returns.
    if (auto* callback = event_callbacks().gfx_init_callback) {
        callback();
    }
    rsp_init();
    ready->signal();

    std::vector<GfxAction> batch;
    while (!exit_requested()) {
        GfxAction action;
        // The short timeout lets the loop look at the exit flag even when no work arrives.
        if (!s.gfx_actions.wait_dequeue_timed(action, std::chrono::milliseconds(1))) {
            continue;
        }
        batch.clear();
        batch.push_back(std::move(action));
        // Takes everything already waiting, which is what lets serve_batch see that a screen
        // update has been overtaken.
        while (s.gfx_actions.try_dequeue(action)) {
            batch.push_back(std::move(action));
        }
        serve_batch(*context, batch, kept);
    }
    // The context stays alive until shutdown is due, and is then closed and destroyed on the
    // thread that created it.
    wait_for_shutdown();
    context->shutdown();
    context.reset();
}

// An empty result means there is no text for this code; events_init then shows no message box and
// only throws.
std::string renderer_setup_error_text(std::int32_t setup_result, std::int32_t api) {
    const std::string driver_hint = "\nPlease make sure your GPU drivers and your OS are up to date.";
    switch (setup_result) {
    case renderer::setup_dynamic_library_error:
        return "Failed to load dynamic libraries. Make sure the DLLs are next to the zarn executable.";
    case renderer::setup_api_not_supported:
        return renderer::get_graphics_api_name(api) +
               " is not supported on this platform. Please select a different graphics API.";
    case renderer::setup_api_init_failed:
        return "Unable to initialize " + renderer::get_graphics_api_name(api) + "." + driver_hint;
    case renderer::setup_no_compatible_device: return "Unable to find compatible graphics device." + driver_hint;
    default: return {};
    }
}

void show_renderer_setup_error(const std::string& text) {
    zarn::show_error_message("An error has been encountered on startup: " + text);
}

// Returns only when the renderer is usable, and throws otherwise. After a throw the SP task thread
// is still waiting for work and both threads are still joinable, so join_event_threads is needed
// in that case too.
void events_init(std::uint8_t* rdram, NativeWindow window) {
    set_events_rdram(rdram);
    TaskState& s = tasks();
    s.setup_result.store(0, std::memory_order_relaxed);
    s.chosen_api.store(0, std::memory_order_relaxed);
    s.gfx = platform::start_thread(gfx_thread, rdram, &s.gfx_ready, window);
    s.task = platform::start_thread(task_thread_func, rdram, &s.task_ready);
    s.gfx_ready.wait();
    s.task_ready.wait();
    const std::int32_t result = s.setup_result.load(std::memory_order_acquire);
    if (result == renderer::setup_success) {
        s.vi = platform::start_thread(vi_thread);
        return;
    }
    const std::string text = renderer_setup_error_text(result, s.chosen_api.load(std::memory_order_acquire));
    if (!text.empty()) {
        show_renderer_setup_error(text);
    }
    throw std::runtime_error("Failed to initialize the renderer");
}

// Call this once exit has been requested: a running gfx thread leaves its loop only on that flag.
// The SP task thread does not look at the flag and is ended by the null task instead.
void join_event_threads() {
    TaskState& s = tasks();
    if (s.gfx.joinable()) {
        s.gfx.join();
    }
    if (s.vi.joinable()) {
        s.vi.join();
    }
    if (s.task.joinable()) {
        s.sp_tasks.enqueue(nullptr);
        s.task.join();
    }
}

// Tells whether the thread was started and not yet joined; it stays true after the thread's
// function has returned.
bool is_vi_thread_started() {
    return tasks().vi.joinable();
}

} // namespace vetrin
