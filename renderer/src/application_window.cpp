/*
 * Wraps the window the renderer draws to, either one the host passes in or one made here through
 * SDL, and tracks its full-screen state, position and refresh rate. Both set-up methods store the
 * listener before they look for a host's SDL window, because the listener decides whether it is
 * wanted. installSDLEventFilter may be called repeatedly and puts the listener in front of SDL's
 * events once a window is known. The destructor undoes just what this object did: a borrowed SDL
 * window and a video system started elsewhere are left alone.
 */
#include "lanth/application_window.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>

namespace Lanth {

ApplicationWindow::~ApplicationWindow() {
    // The filter holds this window as its user pointer: give SDL back the one it had.
    if (sdlEventFilterInstalled) {
        SDL_EventFilter current = nullptr;
        void* currentUserdata = nullptr;
        // If someone else has set a filter since, it is left in place; ours is the current one
        // only when both function and user pointer match.
        if (SDL_GetEventFilter(&current, &currentUserdata) == SDL_TRUE && current == &sdlEventFilter &&
            currentUserdata == this) {
            SDL_SetEventFilter(previousEventFilter, previousEventFilterUserdata);
        }
        sdlEventFilterInstalled = false;
    }
    // A window found by adoptSDLWindow is borrowed and not destroyed.
    if (ownsSDLWindow && sdlWindow != nullptr) {
        SDL_DestroyWindow(sdlWindow);
        sdlWindow = nullptr;
    }
    if (startedSDLVideo) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void ApplicationWindow::adoptSDLWindow() {
    if (listener == nullptr || !listener->usesWindowMessageFilter() || sdlWindow != nullptr) {
        return;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        // SDL2 numbers windows from 1, so this is the first window made in the process, or null if
        // it is gone.
        sdlWindow = SDL_GetWindowFromID(1);
    }
    // Without SDL a Windows host's input would come through a message hook on its
    // window's thread; this platform has no such hook, so only SDL input arrives.
}

void ApplicationWindow::setup(kestra::RenderWindow window, Listener* windowListener, std::uint32_t) {
    windowHandle = window;
    listener = windowListener;
    adoptSDLWindow();
}

void ApplicationWindow::setupOwnWindow(const char* title, Listener* windowListener) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "SDL_InitSubSystem failed: %s\n", SDL_GetError());
            return;
        }
        startedSDLVideo = true;
    }
    // Stays at the window's own size if the display cannot be read: left is then 0 + (width -
    // width) / 2 = 0.
    SDL_Rect screen{0, 0, OwnWindowWidth, OwnWindowHeight};
    SDL_GetDisplayBounds(0, &screen);
    const int left = screen.x + (screen.w - OwnWindowWidth) / 2;
    const int top = screen.y + (screen.h - OwnWindowHeight) / 2;
    sdlWindow = SDL_CreateWindow(title, left, top, OwnWindowWidth, OwnWindowHeight, SDL_WINDOW_RESIZABLE);
    if (sdlWindow == nullptr) {
        std::fprintf(stderr, "SDL_CreateWindow failed: %s\n", SDL_GetError());
        return;
    }
    ownsSDLWindow = true;
    SDL_SysWMinfo info;
    // SDL checks this version before it fills in info, so it must be set first.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(sdlWindow, &info) == SDL_TRUE) {
        switch (info.subsystem) {
#if defined(SDL_VIDEO_DRIVER_X11)
        case SDL_SYSWM_X11:
            windowHandle.display = info.info.x11.display;
            windowHandle.window = static_cast<std::uintptr_t>(info.info.x11.window);
            break;
#endif
#if defined(SDL_VIDEO_DRIVER_WINDOWS)
        case SDL_SYSWM_WINDOWS: windowHandle.window = reinterpret_cast<std::uintptr_t>(info.info.win.window); break;
#endif
        default: break;
        }
    }
    listener = windowListener;
    adoptSDLWindow();
}

void ApplicationWindow::setFullScreen(bool enable) {
    if (enable == fullScreen) {
        return;
    }
    if (sdlWindow != nullptr) {
        if (enable) {
            // Taken before the switch, as full screen would change both the flags and the size.
            lastMaximizedState = (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_MAXIMIZED) != 0;
            int x = 0;
            int y = 0;
            int w = 0;
            int h = 0;
            SDL_GetWindowPosition(sdlWindow, &x, &y);
            SDL_GetWindowSize(sdlWindow, &w, &h);
            // Kept as edges: x 100 and width 800 give right 900, and leaving full screen gets 900
            // - 100 = 800 back.
            lastWindowRect = {x, y, x + w, y + h};
            SDL_SetWindowFullscreen(sdlWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else {
            SDL_SetWindowFullscreen(sdlWindow, 0);
            if (lastMaximizedState) {
                SDL_MaximizeWindow(sdlWindow);
            } else {
                SDL_RestoreWindow(sdlWindow);
                SDL_SetWindowPosition(sdlWindow, lastWindowRect.left, lastWindowRect.top);
                SDL_SetWindowSize(sdlWindow, lastWindowRect.right - lastWindowRect.left,
                                  lastWindowRect.bottom - lastWindowRect.top);
            }
        }
    }
    fullScreen = enable;
}

std::uint32_t ApplicationWindow::refreshRateOfFrequency(std::uint32_t frequency) {
    // Rates such as 59.94 Hz may be reported cut to 59: 59 becomes 60 and 119 becomes 120, while
    // 60 and 144 stay.
    return frequency % 10 == 9 ? frequency + 1 : frequency;
}

void ApplicationWindow::detectRefreshRate() {
    if (sdlWindow == nullptr) {
        return;
    }
    const int display = SDL_GetWindowDisplayIndex(sdlWindow);
    if (display < 0) {
        std::fprintf(stderr, "SDL_GetWindowDisplayIndex failed.\n");
        return;
    }
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(display, &mode) != 0) {
        std::fprintf(stderr, "SDL_GetCurrentDisplayMode failed.\n");
        return;
    }
    refreshRate = refreshRateOfFrequency(static_cast<std::uint32_t>(mode.refresh_rate));
}

// Each change is reported once, since the new position is stored as the one to compare with.
bool ApplicationWindow::detectWindowMoved() {
    if (sdlWindow == nullptr) {
        return false;
    }
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(sdlWindow, &x, &y);
    if (x == lastWindowX && y == lastWindowY) {
        return false;
    }
    lastWindowX = x;
    lastWindowY = y;
    return true;
}

void ApplicationWindow::installSDLEventFilter() {
    if (listener == nullptr || !listener->usesWindowMessageFilter() || sdlEventFilterInstalled ||
        sdlWindow == nullptr) {
        return;
    }
    SDL_EventFilter previous = nullptr;
    void* previousUserdata = nullptr;
    if (SDL_GetEventFilter(&previous, &previousUserdata) != SDL_TRUE) {
        previous = nullptr;
        previousUserdata = nullptr;
    }
    // Stored before the filter goes in, because events may reach it at once and it passes them on
    // to the previous one.
    previousEventFilter = previous;
    previousEventFilterUserdata = previousUserdata;
    SDL_SetEventFilter(&sdlEventFilter, this);
    sdlEventFilterInstalled = true;
}

int ApplicationWindow::sdlEventFilter(void* userdata, SDL_Event* event) {
    auto* window = static_cast<ApplicationWindow*>(userdata);
    // For SDL, 0 drops the event and 1 keeps it; the listener decides first, then the filter that
    // was there before.
    if (window->listener->sdlEventFilter(event)) {
        return 0;
    }
    if (window->previousEventFilter != nullptr) {
        return window->previousEventFilter(window->previousEventFilterUserdata, event);
    }
    return 1;
}

} // namespace Lanth
