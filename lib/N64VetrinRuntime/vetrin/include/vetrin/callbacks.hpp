#pragma once

// The tables of plain function pointers through which the host supplies window,
// audio, input, microcode selection, message boxes and thread names. A null slot
// means the host provides no such function.

#include "vetrin/os_task.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace vetrin {

namespace renderer {
class RendererContext;
} // namespace renderer

// A host window handle and the id of the thread that created it. {null,
// 0xFFFFFFFF} means no window exists yet.
struct NativeWindow {
    void* window = nullptr;
    std::uint32_t thread_id = 0xFFFFFFFFu;
};

struct RspCallbacks {
    void (*init)();
    bool (*run_task)(std::uint8_t* rdram, const OSTask* task);
};

struct RendererCallbacks {
    std::unique_ptr<renderer::RendererContext> (*create_render_context)(std::uint8_t* rdram, NativeWindow window,
                                                                        bool developer_mode);
    std::string (*get_graphics_api_name)(int api);
};

struct AudioCallbacks {
    void (*queue_samples)(const std::int16_t* samples, std::size_t count);
    std::size_t (*get_frames_remaining)();
    void (*set_frequency)(std::uint32_t rate);
};

struct InputCallbacks {
    void (*poll_input)();
    bool (*get_input)(int controller, std::uint16_t* buttons, float* x, float* y);
    void (*set_rumble)(int controller, bool on);
    // Device kind (0 none, 1 a controller) and accessory (non-zero: a pak) of one controller.
    std::pair<std::uint32_t, std::uint32_t> (*get_connected_device_info)(int controller);
};

struct GfxCallbacks {
    using gfx_data_t = void*;
    gfx_data_t (*create_gfx)();
    NativeWindow (*create_window)(gfx_data_t data);
    void (*update_gfx)(gfx_data_t data);
};

struct EventCallbacks {
    void (*vi_callback)();
    void (*gfx_init_callback)();
};

struct ErrorCallbacks {
    void (*message_box)(const char* text);
};

struct ThreadCallbacks {
    std::string (*get_game_thread_name)(std::uint32_t thread);
};

// What the OS layer asks of the runtime core's own state. A null slot answers
// "not started", "no exit" and "shutdown already signalled".
struct RuntimeHooks {
    bool (*is_game_started)();
    bool (*exit_requested)();
    // Blocks until the main thread signals the shutdown semaphore.
    void (*wait_for_shutdown)();
};

// Stores the host's tables (each copied; a null pointer stores an empty table)
// and the runtime's own RSP table. The gfx table is not kept: the runtime start
// uses it itself. Called once, before any OS-layer thread exists.
void set_callbacks(const RspCallbacks* rsp, const RendererCallbacks* renderer, const AudioCallbacks* audio,
                   const InputCallbacks* input, const GfxCallbacks* gfx, const EventCallbacks* events,
                   const ErrorCallbacks* error, const ThreadCallbacks* threads);

void set_rsp_callbacks(const RspCallbacks* callbacks);
void set_audio_callbacks(const AudioCallbacks* callbacks);
void set_input_callbacks(const InputCallbacks* callbacks);
void set_event_callbacks(const EventCallbacks* callbacks);

// The stored tables; read without locks once the OS layer's threads run.
const AudioCallbacks& audio_callbacks();
const InputCallbacks& input_callbacks();
const EventCallbacks& event_callbacks();

// The RSP table's init, when set.
void rsp_init();
// Runs a non-graphics task through the RSP table; true when it ran to its end.
bool rsp_run_task(std::uint8_t* rdram, const OSTask* task);

void set_runtime_hooks(const RuntimeHooks& hooks);
bool is_game_started();
bool exit_requested();
void wait_for_shutdown();

// Starts the OS layer on the calling ("Game Start") thread: marks it as a game
// thread, starts the gfx, SP task and VI threads, the timer thread, sets the
// default audio rate and starts the thread-cleanup thread. A renderer that
// fails to start is shown and thrown as std::runtime_error.
void preinit(std::uint8_t* rdram, NativeWindow window);

// The audio rate the OS layer starts the host's output with.
inline constexpr std::uint32_t default_audio_rate = 48000;

} // namespace vetrin

namespace zarn {

// A translated RSP microcode: rdram and the task's microcode address; 1 when it
// reached its end, 3 on a jump target the translation does not know.
using MicrocodeFn = int(std::uint8_t* rdram, std::uint32_t ucode_address);

struct HostRspCallbacks {
    MicrocodeFn* (*select_microcode)(const OSTask* task);
};

} // namespace zarn
