/*
 * Finds the X11 connection behind the host's SDL window and opens or closes a second connection to
 * the same X server. Without X11 support compiled in, the lookups give null and closing does
 * nothing.
 */
#include "sdl_window_display.hpp"

#include "zarnui/ui_state.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace zarnui {

void* sdl_window_display() {
    SDL_Window* window = get_sdl_window();
    if (window == nullptr) {
        return nullptr;
    }
    SDL_SysWMinfo info;
    // SDL reads this version to learn the struct layout the caller was built with, so it must be
    // filled in before the query.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) {
        return nullptr;
    }
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) {
        return info.info.x11.display;
    }
#endif
    return nullptr;
}

void* open_window_display() {
#if defined(SDL_VIDEO_DRIVER_X11)
    auto* shared = static_cast<Display*>(sdl_window_display());
    if (shared != nullptr) {
        // The display string names the server that SDL is connected to. XOpenDisplay returns null
        // when it cannot connect, so callers need a null check even when a window exists.
        return XOpenDisplay(XDisplayString(shared));
    }
#endif
    return nullptr;
}

// Takes only a connection from open_window_display; the one from sdl_window_display is still in
// use by SDL. Null is ignored.
void close_window_display(void* display) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (display != nullptr) {
        XCloseDisplay(static_cast<Display*>(display));
    }
#else
    (void)display;
#endif
}

} // namespace zarnui
