/*
 * Builds the callback tables the runtime is started with, filling them from this program's own
 * functions and from the hooks a frontend registers. set_frontend_hooks stores the hooks,
 * make_host_callbacks assembles the tables, and start_runtime hands them over one by one. The
 * renderer and message box entries go through wrappers here, which look up their hook when called.
 */
#include "zarn_host/host_callbacks.hpp"

#include "rsp/vosk_audio.hpp"
#include "zarn_host/audio_output.hpp"
#include "zarn_host/guest_memory_base.hpp"
#include "zarn_host/rsp_routing.hpp"
#include "zarn_host/sdl_window.hpp"

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace zarn_host {

namespace {
FrontendHooks hooks{};
// The host asks for the renderer's default presentation.
constexpr std::uint32_t presentation_mode_host = 0;
} // namespace

void set_frontend_hooks(const FrontendHooks& new_hooks) {
    hooks = new_hooks;
}

// Returns a reference to the stored table, not a copy, so a later set_frontend_hooks shows through
// it.
const FrontendHooks& frontend_hooks() {
    return hooks;
}

// The input and event hooks are copied into the tables here, so set_frontend_hooks has to run
// first; hooks set later do not reach tables already built. The renderer and message box hooks are
// read at each call instead.
HostCallbacks make_host_callbacks() {
    HostCallbacks tables{};
    tables.rsp = zarn::HostRspCallbacks{&route_rsp_task};
    tables.renderer = vetrin::RendererCallbacks{&create_render_context, nullptr};
    tables.audio = audio_output_callbacks();
    tables.input =
        vetrin::InputCallbacks{hooks.poll_keyboard, hooks.get_input, hooks.set_rumble, &get_connected_device_info};
    tables.gfx = vetrin::GfxCallbacks{&init_sdl_video, &create_window, &update_frame};
    tables.events = vetrin::EventCallbacks{hooks.apply_rumble, nullptr};
    tables.error = vetrin::ErrorCallbacks{&show_message_box};
    tables.threads = vetrin::ThreadCallbacks{&get_game_thread_name};
    return tables;
}

void start_runtime(const zarn::ProjectVersion& version, vetrin::NativeWindow& window, const HostCallbacks& t) {
    zarn::start(version, window, t.rsp, t.renderer, t.audio, t.input, t.gfx, t.events, t.error, t.threads);
}

// Controller 0 yields {1, 1}; any other index yields {1, 0}.
std::pair<std::uint32_t, std::uint32_t> get_connected_device_info(int controller) {
    return {1u, controller == 0 ? 1u : 0u};
}

std::string get_game_thread_name(std::uint32_t) {
    return "game";
}

std::unique_ptr<vetrin::renderer::RendererContext>
create_render_context(std::uint8_t* rdram, vetrin::NativeWindow window, bool developer_mode) {
    std::fputs("[qzv] create_render_context (Lanth)...\n", stderr);
    // Published before the renderer is created, so fault reports and the write watch can translate
    // addresses even while creation runs or after it fails.
    set_guest_memory_base(rdram);
    try {
        // Thrown inside the try block so that a missing hook is logged by the handler below like
        // any other failure.
        if (hooks.create_render_context == nullptr) {
            throw std::runtime_error("no renderer is linked into this program");
        }
        std::unique_ptr<vetrin::renderer::RendererContext> context =
            hooks.create_render_context(rdram, window, presentation_mode_host, developer_mode);
        std::fprintf(stderr, "[qzv] create_render_context done (ctx=%p)\n", static_cast<void*>(context.get()));
        return context;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "[qzv] render context EXCEPTION: %s\n", error.what());
        // A bare throw passes on the original exception with its type intact; the handlers here
        // add a log line and do not recover.
        throw;
    } catch (...) {
        std::fputs("[qzv] render context UNKNOWN exception\n", stderr);
        throw;
    }
}

void show_message_box(const char* text) {
    if (hooks.message_box != nullptr) {
        hooks.message_box(text);
    }
}

} // namespace zarn_host
