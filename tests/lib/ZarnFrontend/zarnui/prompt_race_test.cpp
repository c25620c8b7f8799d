// The prompt opened and closed from one thread while the UI thread runs frames
// that press its buttons. Built with the thread sanitizer, which fails the run
// on a data race or a lock-order inversion.
#include "prompt_fixture.hpp"

#include <atomic>
#include <memory>
#include <thread>

namespace {

using namespace zarnui;
using prompt_test::Prompt;

TEST_F(Prompt, OpeningFromAnotherThreadWhileTheUiThreadPressesIsRaceFree) {
    constexpr int max_opens = 200000;
    constexpr int wanted_presses = 10;
    constexpr int max_frames = 400;
    // Each open's actions: a confirm and a cancel, of which at most one may run.
    auto ran = std::make_unique<std::atomic<int>[]>(max_opens);
    std::atomic<int> pressed_confirms{0};
    std::atomic<bool> done{false};

    open_choice_prompt("Layout", "", "Yes", "No", {}, {}, ButtonStyle::Success, ButtonStyle::Danger, false);
    frame();
    frame();
    const SDL_Point confirm = middle(prompt.confirm_button);
    const SDL_Point cancel = middle(prompt.cancel_button);
    close_prompt();

    // The UI thread presses until enough presses have met a stored confirm.
    std::thread ui([&] {
        for (int i = 0; i < max_frames && pressed_confirms.load() < wanted_presses; i++) {
            queue_click((i & 1) != 0 ? confirm : cancel);
            frame();
        }
        done = true;
    });
    int opens = 0;
    for (; opens < max_opens && !done.load(); opens++) {
        const int i = opens;
        open_choice_prompt(
            "Question", std::to_string(i), "Yes", "No",
            [&ran, &pressed_confirms, i] {
                ran[i]++;
                pressed_confirms++;
                // From inside the press, on the UI thread.
                open_notification("Working", "Please wait");
            },
            [&ran, i] { ran[i]++; }, ButtonStyle::Success, ButtonStyle::Danger, (i & 1) != 0);
        if ((i % 5) == 0) {
            close_prompt();
        }
    }
    ui.join();
    close_prompt();
    EXPECT_GE(pressed_confirms.load(), wanted_presses);
    for (int i = 0; i < opens; i++) {
        EXPECT_LE(ran[i].load(), 1) << i;
    }
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new prompt_test::UiEnvironment);
    return RUN_ALL_TESTS();
}
