#pragma once

// The renderer's output window: the host's, adopted, or one of its own on SDL;
// input for the renderer's tools reaches its listener through an SDL event filter.

#include "kestra/render_types.hpp"

#include <cstdint>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace Lanth {

class ApplicationWindow {
public:
    class Listener {
    public:
        // Whether input should reach the listener at all.
        virtual bool usesWindowMessageFilter() = 0;
        // True consumes the event.
        virtual bool sdlEventFilter(SDL_Event* event) = 0;
        virtual bool windowMessageFilter(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
        virtual ~Listener() = default;
    };

    struct Rect {
        std::int32_t left = 0;
        std::int32_t top = 0;
        std::int32_t right = 0;
        std::int32_t bottom = 0;
    };

    using EventFilter = int (*)(void* userdata, SDL_Event* event);

    static constexpr std::int32_t OwnWindowWidth = 1280;
    static constexpr std::int32_t OwnWindowHeight = 720;

    ApplicationWindow() = default;
    ~ApplicationWindow();
    ApplicationWindow(const ApplicationWindow&) = delete;
    ApplicationWindow& operator=(const ApplicationWindow&) = delete;

    // Adopts the host's window; with SDL's video running, its window of id 1 too.
    void setup(kestra::RenderWindow window, Listener* listener, std::uint32_t threadId);
    // Opens a resizable 1280 × 720 window centred on the primary screen.
    void setupOwnWindow(const char* title, Listener* listener);
    // Borderless full screen on the window's display, and back.
    void setFullScreen(bool fullScreen);
    void detectRefreshRate();
    std::uint32_t getRefreshRate() const { return refreshRate; }
    // True when the window's top-left corner moved since the last call; the first call is true.
    bool detectWindowMoved();
    // Called on every screen update: installs the filter once the listener wants input.
    void installSDLEventFilter();
    // Takes SDL's window of id 1 as the host's once the listener wants input;
    // set-up does it, and whoever turns developer mode on later.
    void adoptSDLWindow();

    // A display frequency ending in 9 (59, 119) stands for the next whole rate.
    static std::uint32_t refreshRateOfFrequency(std::uint32_t frequency);

    kestra::RenderWindow windowHandle;
    Listener* listener = nullptr;
    std::uint32_t refreshRate = 0;
    bool fullScreen = false;
    bool lastMaximizedState = false;
    std::int32_t lastWindowX = 0x7FFFFFFF;
    std::int32_t lastWindowY = 0x7FFFFFFF;
    SDL_Window* sdlWindow = nullptr;
    EventFilter previousEventFilter = nullptr;
    void* previousEventFilterUserdata = nullptr;
    bool sdlEventFilterInstalled = false;
    Rect lastWindowRect;

private:
    static int sdlEventFilter(void* userdata, SDL_Event* event);

    bool ownsSDLWindow = false;
    bool startedSDLVideo = false;
};

} // namespace Lanth
