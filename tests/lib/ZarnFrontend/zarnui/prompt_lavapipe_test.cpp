// The shared prompt inside the real UI: the init hook builds it with the rest of
// the UI on a lavapipe device, frames run the update hook, and button presses
// arrive as SDL mouse events queued the way the input layer queues them.
#include "core/ui_frame.hpp"

#include "zarnui/button.hpp"
#include "zarnui/context.hpp"
#include "zarnui/label.hpp"
#include "zarnui/primary_font.hpp"
#include "zarnui/program_config.hpp"
#include "zarnui/prompt.hpp"
#include "zarnui/ui_state.hpp"
#include "zarnui/ui_update.hpp"

#include "RmlUi/Core.h"
#include "RmlUi/Core/ElementText.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace zarnui;

std::vector<std::string>& boxes() {
    static std::vector<std::string> list;
    return list;
}
void record_box(const char* text) {
    boxes().emplace_back(text);
    std::fprintf(stderr, "[box] %s\n", text);
}

class UiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("prompt test", 0, 0, width, height, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        set_sdl_window(window);
        programconfig::set_program_name("Zarn prompt test");
        set_message_box_sink(record_box);
        interface_ = kestra::test::createValidatedInterface();
        ASSERT_NE(interface_, nullptr);
        device_ = interface_->createDevice("");
        ASSERT_NE(device_, nullptr);
    }
    void TearDown() override {
        device_.reset();
        interface_.reset();
        set_sdl_window(nullptr);
        SDL_DestroyWindow(window);
        SDL_Quit();
    }
    static constexpr int width = 640;
    static constexpr int height = 480;
    static inline SDL_Window* window = nullptr;
    static inline std::unique_ptr<kestra::RenderInterface> interface_;
    static inline std::unique_ptr<kestra::RenderDevice> device_;
};

class Prompt : public ::testing::Test {
protected:
    void SetUp() override {
        boxes().clear();
        reset_ui_frame_state();
        register_primary_font("InterVariable.ttf", "Inter Variable");
        init_hook(UiEnvironment::interface_.get(), UiEnvironment::device_.get());
        ASSERT_NE(get_ui_state(), nullptr);
        prompt = get_prompt_elements();
        ASSERT_NE(prompt.confirm_button, nullptr);
    }
    void TearDown() override {
        shutdown_hook();
        EXPECT_TRUE(boxes().empty()) << boxes().front();
    }

    void frame() {
        ui_test::Frame target(*UiEnvironment::device_, UiEnvironment::width, UiEnvironment::height);
        target.begin();
        update_hook(target.list.get(), target.framebuffer.get());
        target.finish();
    }
    // A left click in the button's middle, as SDL reports it, then the frame
    // that routes it.
    void press(const Button* button) {
        const Rml::Vector2f at = button->get_base()->GetAbsoluteOffset(Rml::BoxArea::Border);
        const Rml::Vector2f size = button->get_base()->GetBox().GetSize(Rml::BoxArea::Border);
        const int x = static_cast<int>(at.x + size.x / 2);
        const int y = static_cast<int>(at.y + size.y / 2);
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        queue_event(event);
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event click{};
            click.type = type;
            click.button.button = SDL_BUTTON_LEFT;
            click.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            click.button.clicks = 1;
            click.button.x = x;
            click.button.y = y;
            queue_event(click);
        }
        frame();
    }
    bool shown() const { return is_context_shown(prompt.context); }
    static std::string text_of(const Element* label) {
        const Rml::Element* child = label->get_base()->GetNumChildren() > 0 ? label->get_base()->GetChild(0) : nullptr;
        const auto* text = dynamic_cast<const Rml::ElementText*>(child);
        return text != nullptr ? text->GetText() : std::string();
    }
    static bool visible(const Element* element) { return element->get_base()->IsVisible(); }
    void choice(const std::string& header, std::vector<std::string>& log, const std::string& name) {
        open_choice_prompt(header, "Content", "Yes", "No", [&log, name] { log.push_back(name + " confirm"); },
                           [&log, name] { log.push_back(name + " cancel"); }, ButtonStyle::Success, ButtonStyle::Danger,
                           false);
    }

    PromptElements prompt{};
};

TEST_F(Prompt, IsBuiltHiddenWithItsWindowAndTwoButtons) {
    EXPECT_FALSE(shown());
    EXPECT_EQ(prompt.confirm_button->get_parent(), prompt.button_row);
    EXPECT_EQ(prompt.cancel_button->get_parent(), prompt.button_row);
    EXPECT_EQ(prompt.button_row->get_nav_type(), NavigationType::Horizontal);
    EXPECT_EQ(prompt.confirm_button->get_style(), ButtonStyle::Success);
    EXPECT_EQ(prompt.cancel_button->get_style(), ButtonStyle::Danger);
    close_prompt(); // nothing shown: nothing happens
    EXPECT_FALSE(shown());
}

TEST_F(Prompt, AChoiceOverAChoiceCancelsTheOldOneOnce) {
    std::vector<std::string> log;
    choice("First", log, "a");
    frame();
    EXPECT_TRUE(shown());
    EXPECT_EQ(text_of(prompt.header_label), "First");
    EXPECT_EQ(text_of(prompt.confirm_button->get_label()), "Yes");
    choice("Second", log, "b");
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a cancel"}));
    EXPECT_EQ(text_of(prompt.header_label), "Second");
    press(prompt.confirm_button);
    EXPECT_EQ(log, (std::vector<std::string>{"a cancel", "b confirm"}));
    EXPECT_FALSE(shown());
    close_prompt();
    EXPECT_EQ(log.size(), 2u) << "a closed prompt runs nothing";
}

TEST_F(Prompt, AChoiceOverANotificationRunsNothing) {
    std::vector<std::string> log;
    open_notification("Installing", "Please wait");
    frame();
    EXPECT_TRUE(shown());
    EXPECT_FALSE(visible(prompt.button_row));
    choice("Done", log, "c");
    frame();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(visible(prompt.confirm_button));
    EXPECT_TRUE(visible(prompt.cancel_button));
    close_prompt();
    EXPECT_EQ(log, (std::vector<std::string>{"c cancel"}));
    EXPECT_FALSE(shown());
}

TEST_F(Prompt, ConfirmPressedTwiceRunsOnce) {
    std::vector<std::string> log;
    choice("Quit?", log, "q");
    frame();
    press(prompt.confirm_button);
    // A second press that still reaches the button before the prompt is gone.
    {
        std::lock_guard lock(get_ui_mutex());
        prompt.confirm_button->get_base()->DispatchEvent(Rml::EventId::Click, {});
    }
    press(prompt.confirm_button);
    EXPECT_EQ(log, (std::vector<std::string>{"q confirm"}));
    EXPECT_FALSE(shown());
}

TEST_F(Prompt, AnInfoPromptFocusesItsOnlyButton) {
    int ran = 0;
    open_info_prompt("Error", "The file is damaged", "OK", [&] { ran++; }, ButtonStyle::Primary);
    frame();
    EXPECT_TRUE(shown());
    EXPECT_FALSE(visible(prompt.confirm_button));
    EXPECT_TRUE(visible(prompt.cancel_button));
    EXPECT_EQ(text_of(prompt.cancel_button->get_label()), "OK");
    EXPECT_EQ(prompt.cancel_button->get_style(), ButtonStyle::Primary);
    EXPECT_EQ(get_ui_state()->main_context->GetFocusElement(), prompt.cancel_button->get_base());
    press(prompt.cancel_button);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(shown());
}

TEST_F(Prompt, AnActionMayOpenAnotherPrompt) {
    std::vector<std::string> log;
    open_choice_prompt(
        "Install?", "A mod", "Install", "Cancel",
        [&] { open_info_prompt("Installed", "Done", "OK", [&] { log.push_back("ok"); }, ButtonStyle::Success); },
        [&] { log.push_back("cancelled"); }, ButtonStyle::Success, ButtonStyle::Danger, true);
    frame();
    press(prompt.confirm_button);
    // The new prompt stays up with its own texts.
    EXPECT_TRUE(shown());
    frame();
    EXPECT_EQ(text_of(prompt.header_label), "Installed");
    EXPECT_TRUE(log.empty());
    press(prompt.cancel_button);
    EXPECT_EQ(log, (std::vector<std::string>{"ok"}));
    EXPECT_FALSE(shown());
}

TEST_F(Prompt, OpensFromAThreadThatHoldsItsOwnContextOpen) {
    const ContextId mine = create_context();
    mine.open();
    std::vector<std::string> log;
    choice("Busy", log, "m");
    EXPECT_EQ(get_current_context(), mine) << "the caller's context is open again";
    mine.close();
    frame();
    EXPECT_TRUE(shown());
    close_prompt();
    EXPECT_EQ(log, (std::vector<std::string>{"m cancel"}));
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new UiEnvironment);
    return RUN_ALL_TESTS();
}
