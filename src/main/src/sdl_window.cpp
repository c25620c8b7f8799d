#include "zarn_host/sdl_window.hpp"

#include "whole_number.hpp"
#include "zarn_host/host_callbacks.hpp"
#include "zarn_host/program.hpp"

#include "platform/termination.hpp"
#include "platform/threads.hpp"
#include "zarn/core/runtime.hpp"
#include "platform/debug_switches.hpp"

#include <SDL_syswm.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace zarn_host {

namespace {

constexpr int max_virtual_pads = 4;
constexpr int pad_axes = 6;
constexpr int pad_buttons = 21;
constexpr std::uint64_t pad_period_ms = 2000;
constexpr std::uint64_t pad_hold_ms = 500;
constexpr std::uint64_t pad_spacing_ms = 250;

// assumed: the longest the main thread waits for an event before it looks at
// the exit flag and the system's termination request again; unnoticed at an
// exit, and few enough wake-ups that an idle window costs the thread little.
constexpr int event_wait_ms = 50;

SDL_Window* window = nullptr;
std::array<SDL_Joystick*, max_virtual_pads> pads{};
bool pads_attached = false;

// The window's native handle, for the renderer to make its surface on.
void* native_handle(SDL_Window* sdl_window) {
    SDL_SysWMinfo info;
    info.version = SDL_version{2, 30, 3};
    if (SDL_GetWindowWMInfo(sdl_window, &info) != SDL_TRUE) {
        std::fprintf(stderr, "[qzv] no window-manager information: %s\n", SDL_GetError());
        return nullptr;
    }
    switch (info.subsystem) {
#if defined(SDL_VIDEO_DRIVER_WINDOWS)
    case SDL_SYSWM_WINDOWS: return info.info.win.window;
#endif
#if defined(SDL_VIDEO_DRIVER_X11)
    case SDL_SYSWM_X11: return reinterpret_cast<void*>(info.info.x11.window);
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    case SDL_SYSWM_WAYLAND: return info.info.wl.surface;
#endif
#if defined(SDL_VIDEO_DRIVER_COCOA)
    case SDL_SYSWM_COCOA: return info.info.cocoa.window;
#endif
    default: return nullptr;
    }
}

// Without the input layer: drain the events, and a closed window ends the program.
void drain_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            zarn::quit();
        }
    }
}

} // namespace

void* init_sdl_video() {
    SDL_SetHint("SDL_WINDOWS_DPI_AWARENESS", "permonitorv2");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) < 0) {
        exit_error("Failed to initialize SDL2: %s\n", SDL_GetError());
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    std::printf("SDL Video Driver: %s\n", driver != nullptr ? driver : "none");
    std::fflush(stdout);
    return nullptr;
}

vetrin::NativeWindow create_window(void*) {
    std::fputs("[qzv] create_window\n", stderr);
    window = SDL_CreateWindow(program_name, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, window_width, window_height,
                              SDL_WINDOW_RESIZABLE);
    if (window == nullptr) {
        exit_error("Failed to create window: %s\n", SDL_GetError());
    }
    if (auto* created = frontend_hooks().window_created) {
        created(window);
    }
    return vetrin::NativeWindow{native_handle(window), static_cast<std::uint32_t>(platform::current_thread_id())};
}

SDL_Window* program_window() {
    return window;
}

void update_frame(void*) {
    if (platform::termination_requested() && !zarn::exit_requested()) {
        std::fputs("[qzv] the system asked the program to end\n", stderr);
        zarn::quit();
    }
    if (!pads_attached) {
        pads_attached = true;
        attach_virtual_pads(virtual_pad_count(platform::debug_switches::text(platform::debug_switches::virtual_pads)));
    }
    serve_virtual_pads(SDL_GetTicks64());
    // The thread sleeps until an event comes (or briefly, to see the exit flag)
    // instead of waking every millisecond. SDL waits on the window system only
    // while no joystick needs polling, and then polls by itself; the virtual
    // pads press their buttons on a millisecond clock and keep the short turn.
    if (window != nullptr && std::none_of(pads.begin(), pads.end(), [](SDL_Joystick* pad) { return pad != nullptr; })) {
        SDL_WaitEventTimeout(nullptr, event_wait_ms);
    }
    if (auto* poll = frontend_hooks().poll_input) {
        poll();
    } else {
        drain_events();
    }
}

int virtual_pad_count(const char* text) {
    const std::optional<long long> value = whole_number<long long>(text);
    if (!value || *value <= 0) {
        return 0;
    }
    return static_cast<int>(std::min<long long>(*value, max_virtual_pads));
}

int attach_virtual_pads(int count) {
    pads_attached = true;
    int opened = 0;
    for (int i = 0; i < std::min(count, max_virtual_pads); i++) {
        const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, pad_axes, pad_buttons, 0);
        SDL_Joystick* joystick = device >= 0 ? SDL_JoystickOpen(device) : nullptr;
        pads[static_cast<std::size_t>(i)] = joystick;
        opened += joystick != nullptr ? 1 : 0;
        std::fprintf(stderr, "[qzv] virtual pad %d attached (dev=%d joy=%p)\n", i + 1, device,
                     static_cast<void*>(joystick));
    }
    return opened;
}

bool virtual_pad_button_pressed(int pad, std::uint64_t ticks_ms) {
    return (ticks_ms + pad_spacing_ms * static_cast<std::uint64_t>(pad)) % pad_period_ms < pad_hold_ms;
}

void serve_virtual_pads(std::uint64_t ticks_ms) {
    for (int i = 0; i < max_virtual_pads; i++) {
        if (SDL_Joystick* pad = pads[static_cast<std::size_t>(i)]) {
            SDL_JoystickSetVirtualButton(pad, i, virtual_pad_button_pressed(i, ticks_ms) ? SDL_PRESSED : SDL_RELEASED);
        }
    }
}

SDL_Joystick* virtual_pad(int pad) {
    return pad >= 0 && pad < max_virtual_pads ? pads[static_cast<std::size_t>(pad)] : nullptr;
}

} // namespace zarn_host
