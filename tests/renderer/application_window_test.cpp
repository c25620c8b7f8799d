/*
 * Checks how the application window creates or adopts an SDL window, chains its event filter to
 * the one that stood before, and tracks position, full screen and refresh rate. Events are pushed
 * through SDL's real queue, so the tests see what the whole filter chain lets through. In each
 * test the listener is declared before the window that points to it, and so outlives it.
 */
#include "lanth/application_window.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Consumes user events of one code; counts what it saw.
class Listener final : public Lanth::ApplicationWindow::Listener {
public:
    explicit Listener(bool in_filtering) : filtering(in_filtering) {}

    bool usesWindowMessageFilter() override { return filtering; }
    bool sdlEventFilter(SDL_Event* event) override {
        if (event->type == SDL_USEREVENT) {
            // Noted before the decision, so seen holds the consumed events as well as those passed
            // on.
            seen.push_back(event->user.code);
            return event->user.code == consumedCode;
        }
        return false;
    }
    bool windowMessageFilter(std::uint32_t, std::uintptr_t, std::intptr_t) override { return false; }

    bool filtering;
    std::int32_t consumedCode = 7;
    std::vector<std::int32_t> seen;
};

// In SDL a filter returning 0 drops the event. This one drops code 1, lets the rest pass and
// counts its calls through userdata, so a test can tell whether the chain reached it.
int previousFilter(void* userdata, SDL_Event* event) {
    auto* calls = static_cast<int*>(userdata);
    ++*calls;
    return (event->type == SDL_USEREVENT && event->user.code == 1) ? 0 : 1;
}

// True when the event passed the filters into the queue.
bool pushUserEvent(std::int32_t code) {
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    event.user.code = code;
    const int pushed = SDL_PushEvent(&event);
    // Empties the queue so that events do not pile up between pushes. The result was taken before:
    // SDL gives 1 for queued, 0 for filtered and a negative value for an error, so an error reads
    // as not passed.
    SDL_FlushEvent(SDL_USEREVENT);
    return pushed == 1;
}

// Each test starts SDL afresh, so window ids start at 1 again.
class ApplicationWindowTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    void TearDown() override {
        // A filter's userdata may point to a local of the test body, which is gone by now, so the
        // filter is cleared before SDL shuts down.
        SDL_SetEventFilter(nullptr, nullptr);
        SDL_Quit();
    }
};

TEST_F(ApplicationWindowTest, OwnWindowIsResizableAndCentred) {
    Listener listener(false);
    Lanth::ApplicationWindow window;
    window.setupOwnWindow("Lanth test window", &listener);
    ASSERT_NE(window.sdlWindow, nullptr) << SDL_GetError();
    EXPECT_STREQ(SDL_GetWindowTitle(window.sdlWindow), "Lanth test window");
    EXPECT_NE(SDL_GetWindowFlags(window.sdlWindow) & SDL_WINDOW_RESIZABLE, 0u);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window.sdlWindow, &w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    SDL_Rect screen{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(window.sdlWindow, &x, &y);
    // On a 1920x1080 display at the origin this is (1920 - 1280) / 2 = 320 and, for y, (1080 -
    // 720) / 2 = 180.
    EXPECT_EQ(x, screen.x + (screen.w - 1280) / 2);
    EXPECT_EQ(y, screen.y + (screen.h - 720) / 2);
    EXPECT_NE(window.windowHandle.window, 0u) << "the native window for the swap chain";
    EXPECT_NE(window.windowHandle.display, nullptr);
    EXPECT_EQ(window.listener, &listener);
}

TEST_F(ApplicationWindowTest, FilterChainsToThePreviousOneAndIsRemovedWithTheWindow) {
    int previousCalls = 0;
    SDL_SetEventFilter(&previousFilter, &previousCalls);
    Listener listener(true);
    {
        Lanth::ApplicationWindow window;
        window.setupOwnWindow("Lanth filter", &listener);
        EXPECT_TRUE(pushUserEvent(7)) << "no filter of ours before the first screen update";
        window.installSDLEventFilter();
        // The second call must not save the window's own filter as the previous one, or the chain
        // would lead back to itself.
        window.installSDLEventFilter();
        EXPECT_TRUE(window.sdlEventFilterInstalled);
        EXPECT_EQ(window.previousEventFilter, &previousFilter);
        EXPECT_EQ(window.previousEventFilterUserdata, &previousCalls);

        // The push before installation has already gone through the previous filter once.
        previousCalls = 0;
        EXPECT_FALSE(pushUserEvent(7)) << "consumed by the listener";
        EXPECT_EQ(previousCalls, 0);
        EXPECT_FALSE(pushUserEvent(1)) << "the previous filter still drops it";
        EXPECT_EQ(previousCalls, 1);
        EXPECT_TRUE(pushUserEvent(3));
        EXPECT_EQ(previousCalls, 2);
        // The first 7 is missing, as it was pushed before the filter was installed.
        EXPECT_EQ(listener.seen, (std::vector<std::int32_t>{7, 1, 3}));
    }
    // The window has been destroyed at the end of the block, which must bring back both the
    // function and its userdata.
    SDL_EventFilter filter = nullptr;
    void* userdata = nullptr;
    ASSERT_EQ(SDL_GetEventFilter(&filter, &userdata), SDL_TRUE);
    EXPECT_EQ(filter, &previousFilter);
    EXPECT_EQ(userdata, &previousCalls);
    listener.seen.clear();
    EXPECT_TRUE(pushUserEvent(7)) << "our filter is gone";
    EXPECT_TRUE(listener.seen.empty());
}

TEST_F(ApplicationWindowTest, WithoutAPreviousFilterNoneIsLeft) {
    Listener listener(true);
    {
        Lanth::ApplicationWindow window;
        window.setupOwnWindow("Lanth filter", &listener);
        window.installSDLEventFilter();
        EXPECT_FALSE(pushUserEvent(7));
    }
    SDL_EventFilter filter = nullptr;
    void* userdata = nullptr;
    EXPECT_EQ(SDL_GetEventFilter(&filter, &userdata), SDL_FALSE);
}

TEST_F(ApplicationWindowTest, ListenerWithoutInputGetsNoFilter) {
    Listener listener(false);
    Lanth::ApplicationWindow window;
    window.setupOwnWindow("Lanth quiet", &listener);
    window.installSDLEventFilter();
    EXPECT_FALSE(window.sdlEventFilterInstalled);
    SDL_EventFilter filter = nullptr;
    void* userdata = nullptr;
    EXPECT_EQ(SDL_GetEventFilter(&filter, &userdata), SDL_FALSE);
}

TEST_F(ApplicationWindowTest, TheHostsSDLWindowIsAdopted) {
    SDL_Window* host = SDL_CreateWindow("host", 10, 10, 320, 240, 0);
    ASSERT_NE(host, nullptr);
    // The first id of this SDL run; the check at the end looks the host's window up by it.
    ASSERT_EQ(SDL_GetWindowID(host), 1u);
    {
        Listener quiet(false);
        Lanth::ApplicationWindow window;
        // 1234 is not a real window, only a value to recognise when it comes back.
        window.setup({nullptr, 1234}, &quiet, 0);
        EXPECT_EQ(window.windowHandle.window, 1234u);
        EXPECT_EQ(window.sdlWindow, nullptr) << "a listener without input adopts nothing";
    }
    {
        Listener listener(true);
        Lanth::ApplicationWindow window;
        window.setup({nullptr, 1234}, &listener, 0);
        EXPECT_EQ(window.sdlWindow, host);
        window.installSDLEventFilter();
        EXPECT_FALSE(pushUserEvent(7));
    }
    // The adopting window is gone by now, so adoption must not have taken ownership; the test
    // destroys the host itself.
    EXPECT_NE(SDL_GetWindowFromID(1), nullptr) << "the host's window stays";
    SDL_DestroyWindow(host);
}

TEST_F(ApplicationWindowTest, MovesAndFullScreen) {
    Listener listener(false);
    Lanth::ApplicationWindow window;
    window.setupOwnWindow("Lanth moves", &listener);
    ASSERT_NE(window.sdlWindow, nullptr);
    EXPECT_TRUE(window.detectWindowMoved()) << "the first call";
    // The call before stored the position, so an unmoved window is no longer reported.
    EXPECT_FALSE(window.detectWindowMoved());
    SDL_SetWindowPosition(window.sdlWindow, 40, 50);
    EXPECT_TRUE(window.detectWindowMoved());
    EXPECT_EQ(window.lastWindowX, 40);
    EXPECT_EQ(window.lastWindowY, 50);

    window.setFullScreen(true);
    EXPECT_TRUE(window.fullScreen);
    EXPECT_EQ(window.lastWindowRect.left, 40);
    EXPECT_EQ(window.lastWindowRect.right - window.lastWindowRect.left, 1280);
    const Lanth::ApplicationWindow::Rect saved = window.lastWindowRect;
    // Were the rectangle saved again here, the full-screen one would replace it and the way back
    // to 1280x720 would be lost.
    window.setFullScreen(true);
    EXPECT_EQ(window.lastWindowRect.left, saved.left) << "a second call changes nothing";
    window.setFullScreen(false);
    EXPECT_FALSE(window.fullScreen);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window.sdlWindow, &w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
}

TEST_F(ApplicationWindowTest, RefreshRate) {
    // 59, 29 and 119, each one short of a common rate, go up by one. 143 stays as it is, and 0
    // stays 0.
    const std::pair<std::uint32_t, std::uint32_t> rates[] = {{59, 60},   {60, 60},   {29, 30}, {119, 120},
                                                             {143, 143}, {144, 144}, {0, 0}};
    for (const auto& [frequency, rate] : rates) {
        EXPECT_EQ(Lanth::ApplicationWindow::refreshRateOfFrequency(frequency), rate) << frequency;
    }
    Listener listener(false);
    Lanth::ApplicationWindow window;
    EXPECT_EQ(window.getRefreshRate(), 0u);
    window.setupOwnWindow("Lanth rate", &listener);
    window.detectRefreshRate();
    SDL_DisplayMode mode{};
    ASSERT_EQ(SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window.sdlWindow), &mode), 0);
    // The expected rate comes from the display's own mode, so the test holds on any display.
    EXPECT_EQ(window.getRefreshRate(),
              Lanth::ApplicationWindow::refreshRateOfFrequency(static_cast<std::uint32_t>(mode.refresh_rate)));
}

} // namespace
