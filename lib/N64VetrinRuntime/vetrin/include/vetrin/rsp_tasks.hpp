#pragma once

// RSP tasks on the host. Graphics tasks go to the "Gfx Thread", which owns the
// renderer context and makes every call into it; every other task runs on the
// "SP Task Thread" through a translated microcode.

#include "vetrin/callbacks.hpp"
#include "vetrin/events.hpp"
#include "vetrin/os_task.hpp"

#include <concurrentqueue/blockingconcurrentqueue.h>

#include <cstdint>
#include <string>
#include <variant>

namespace vetrin {

// The actions of the gfx thread, in variant order.
struct SpTaskAction {
    OSTask task; // a copy: the game may rebuild its record at once
};
struct ScreenUpdateAction {
    double time_ms; // steady clock when the VI thread queued it
    ViRegisters registers;
};
struct UpdateConfigAction {};
struct DummyWorkloadAction {
    std::uint32_t framebuffer;
};
using GfxAction = std::variant<SpTaskAction, ScreenUpdateAction, UpdateConfigAction, DummyWorkloadAction>;

void post_gfx_action(const GfxAction& action);
// Takes the oldest action without waiting; for inspecting the queue while no
// gfx thread runs.
bool try_take_gfx_action(GfxAction& action);

// Hands the task at the guest address to the gfx thread (graphics, copied) or
// to the SP task thread (the record must stay until its SP done). Never blocks.
void submit_rsp_task(std::uint8_t* rdram, std::uint32_t task);

// Asks the gfx thread to apply the stored graphics settings.
void queue_update_config();

// The thread bodies; each signals ready once it is set up.
void task_thread_func(std::uint8_t* rdram, moodycamel::LightweightSemaphore* ready);
void gfx_thread(std::uint8_t* rdram, moodycamel::LightweightSemaphore* ready, NativeWindow window);

// Starts the gfx and SP task threads, waits until both are ready, then starts
// the VI thread. A renderer that failed to start is shown and thrown as
// std::runtime_error("Failed to initialize the renderer").
void events_init(std::uint8_t* rdram, NativeWindow window);

// The start-up failure text of a set-up result; empty for codes without one.
std::string renderer_setup_error_text(std::int32_t setup_result, std::int32_t api);
void show_renderer_setup_error(const std::string& text);

// Joins the gfx thread (which ends on the exit flag and the shutdown
// semaphore), the VI thread, then stops and joins the SP task thread.
void join_event_threads();

} // namespace vetrin
