// Relative mouse mode and the cursor on a real window under the virtual X
// server. A started game cannot be stopped again, so each case runs in a child.

#include "input_fixture.hpp"
#include "scratch_files.hpp"

#include "zarn/core/runtime.hpp"

#include <gtest/gtest.h>

namespace {

using namespace zarninput;

class MouseMode : public test::InputTest {
protected:
    // Handles one event the way the frame's poll does.
    static void one_event() {
        SDL_Event event{};
        event.type = SDL_USEREVENT;
        SDL_PushEvent(&event);
        poll_input();
    }
    static bool relative() { return SDL_GetRelativeMouseMode() == SDL_TRUE; }
    static bool cursor_shown() { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }
};

TEST_F(MouseMode, RelativeOnlyWhileTheGameRunsTheMouseCountsAndTheUiLetsGo) {
    const int status = zarn::test::run_in_child([this] {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return 10;
        }
        SDL_Window* window = SDL_CreateWindow("mouse", 0, 0, 64, 64, SDL_WINDOW_SHOWN);
        if (window == nullptr) {
            return 11;
        }
        set_general("mouse_sensitivity", 50);
        one_event();
        if (relative() || !cursor_shown()) {
            return 1; // no game yet
        }
        test::ui_record().cursor_visible = false;
        one_event();
        if (relative() || cursor_shown()) {
            return 2; // the UI hides its cursor
        }
        test::ui_record().cursor_visible = true;
        zarn::start_game("game", "mode");
        one_event();
        if (!relative() || cursor_shown()) {
            return 3; // the game runs: relative, and the cursor hidden
        }
        test::ui_record().capturing = true;
        one_event();
        if (relative() || !cursor_shown()) {
            return 4; // the UI takes the input
        }
        test::ui_record().capturing = false;
        set_general("mouse_sensitivity", 0);
        one_event();
        if (relative()) {
            return 5;
        }
        set_general_config(nullptr);
        one_event();
        if (relative()) {
            return 6; // no general page, no mouse sensitivity
        }
        SDL_DestroyWindow(window);
        return 0;
    });
    EXPECT_EQ(status, 0);
}

} // namespace
