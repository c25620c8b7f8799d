/*
 * Keeps the host's function tables and hooks and gives callers a fixed answer where one is absent.
 * set_callbacks hands each table to the module that uses it; the four kept here are plain copies
 * read without a lock, so they must be stored before any reading thread starts. The three runtime
 * hooks are atomics instead and can be replaced while threads run. preinit brings up the OS
 * layer's threads and expects the tables to be in place.
 */
#include "vetrin/callbacks.hpp"

#include "vetrin/audio.hpp"
#include "vetrin/error.hpp"
#include "vetrin/renderer_context.hpp"
#include "vetrin/rsp_tasks.hpp"
#include "vetrin/threads.hpp"
#include "vetrin/timers.hpp"

#include <atomic>

namespace vetrin {

namespace {

// Written once before the threads that read them start.
RspCallbacks rsp_table{};
AudioCallbacks audio_table{};
InputCallbacks input_table{};
EventCallbacks event_table{};

std::atomic<bool (*)()> game_started_hook{nullptr};
std::atomic<bool (*)()> exit_hook{nullptr};
std::atomic<void (*)()> shutdown_hook{nullptr};

// A null table empties the slot, so functions from an earlier call do not linger.
template <typename Table>
void store(Table& slot, const Table* table) {
    slot = table != nullptr ? *table : Table{};
}

} // namespace

void set_callbacks(const RspCallbacks* rsp, const RendererCallbacks* renderer, const AudioCallbacks* audio,
                   const InputCallbacks* input, const GfxCallbacks*, const EventCallbacks* events,
                   const ErrorCallbacks* error, const ThreadCallbacks* threads) {
    set_rsp_callbacks(rsp);
    renderer::set_callbacks(renderer);
    set_audio_callbacks(audio);
    set_input_callbacks(input);
    set_event_callbacks(events);
    set_error_callback(error != nullptr ? error->message_box : nullptr);
    set_thread_callbacks(threads);
}

void set_rsp_callbacks(const RspCallbacks* callbacks) {
    store(rsp_table, callbacks);
}

void set_audio_callbacks(const AudioCallbacks* callbacks) {
    store(audio_table, callbacks);
}

void set_input_callbacks(const InputCallbacks* callbacks) {
    store(input_table, callbacks);
}

void set_event_callbacks(const EventCallbacks* callbacks) {
    store(event_table, callbacks);
}

const AudioCallbacks& audio_callbacks() {
    return audio_table;
}

const InputCallbacks& input_callbacks() {
    return input_table;
}

const EventCallbacks& event_callbacks() {
    return event_table;
}

void rsp_init() {
    if (rsp_table.init != nullptr) {
        rsp_table.init();
    }
}

bool rsp_run_task(std::uint8_t* rdram, const OSTask* task) {
    // Without a runner the task cannot run: the SP task thread reports it as failed.
    return rsp_table.run_task != nullptr && rsp_table.run_task(rdram, task);
}

void set_runtime_hooks(const RuntimeHooks& hooks) {
    game_started_hook.store(hooks.is_game_started, std::memory_order_release);
    exit_hook.store(hooks.exit_requested, std::memory_order_release);
    shutdown_hook.store(hooks.wait_for_shutdown, std::memory_order_release);
}

// Without a hook the game counts as not started, and the VI thread keeps showing its placeholder
// picture.
bool is_game_started() {
    auto* hook = game_started_hook.load(std::memory_order_acquire);
    return hook != nullptr && hook();
}

bool exit_requested() {
    auto* hook = exit_hook.load(std::memory_order_acquire);
    return hook != nullptr && hook();
}

void wait_for_shutdown() {
    if (auto* hook = shutdown_hook.load(std::memory_order_acquire)) {
        hook();
    }
}

void preinit(std::uint8_t* rdram, NativeWindow window) {
    // The boot code's sends on this thread go straight into guest queues.
    set_game_thread_flag(true);
    // A renderer that fails to start throws here, before the timer thread, audio and cleanup
    // thread are begun.
    events_init(rdram, window);
    start_timer_thread(rdram);
    audio_init();
    start_cleanup_thread();
}

} // namespace vetrin
