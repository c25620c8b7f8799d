#pragma once

// The eight tables the host hands the runtime, and the host functions behind
// the slots that the host program supplies itself. Slots that belong to the
// input layer, the UI and the renderer reach them through FrontendHooks, which
// the program fills once those parts are linked in.

#include "vetrin/callbacks.hpp"
#include "vetrin/renderer_context.hpp"
#include "zarn/core/runtime.hpp"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace zarn_host {

// The renderer's context factory: guest memory, window, presentation mode (the
// host passes 0), developer mode.
using RenderContextFactory = std::unique_ptr<vetrin::renderer::RendererContext>(std::uint8_t* rdram,
                                                                                vetrin::NativeWindow window,
                                                                                std::uint32_t presentation_mode,
                                                                                bool developer_mode);

// The program's other parts; any may be null.
struct FrontendHooks {
    // Once a frame on the main thread: drains window and input events. Null: the
    // host drains SDL's events itself and a closed window quits.
    void (*poll_input)();
    // Snapshot of keyboard, modifiers and controllers for the controller emulation.
    void (*poll_keyboard)();
    bool (*get_input)(int controller, std::uint16_t* buttons, float* x, float* y);
    void (*set_rumble)(int controller, bool on);
    // Once per retrace.
    void (*apply_rumble)();
    // A blocking error box.
    void (*message_box)(const char* text);
    RenderContextFactory* create_render_context;
    // The program window, once made, for the UI.
    void (*window_created)(SDL_Window* window);
};

// Read by the host's slots from then on; set before the runtime starts.
void set_frontend_hooks(const FrontendHooks& hooks);
const FrontendHooks& frontend_hooks();

struct HostCallbacks {
    zarn::HostRspCallbacks rsp;
    vetrin::RendererCallbacks renderer;
    vetrin::AudioCallbacks audio;
    vetrin::InputCallbacks input;
    vetrin::GfxCallbacks gfx;
    vetrin::EventCallbacks events;
    vetrin::ErrorCallbacks error;
    vetrin::ThreadCallbacks threads;
};

// The tables filled with the host's functions and the hooks set so far.
HostCallbacks make_host_callbacks();

// Runs the runtime with the tables; returns when the program exits.
void start_runtime(const zarn::ProjectVersion& version, vetrin::NativeWindow& window, const HostCallbacks& tables);

// Device 1 (a controller) for every controller; a pak on controller 0 only.
std::pair<std::uint32_t, std::uint32_t> get_connected_device_info(int controller);

// Every guest thread's host thread is called "game".
std::string get_game_thread_name(std::uint32_t thread);

// Remembers guest memory for the crash reports, then calls the renderer's
// factory; what it throws is logged and thrown on. Without a factory it throws
// std::runtime_error.
std::unique_ptr<vetrin::renderer::RendererContext>
create_render_context(std::uint8_t* rdram, vetrin::NativeWindow window, bool developer_mode);

// Shows the text in the UI's message box, when the UI is there.
void show_message_box(const char* text);

} // namespace zarn_host
