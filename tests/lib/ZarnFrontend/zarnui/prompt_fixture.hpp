#pragma once

// The real UI for the prompt's tests: the init hook builds it (the prompt with
// the rest) on a lavapipe device with an SDL window under the virtual X server,
// frames run the update hook, and button presses arrive as SDL mouse events
// queued the way the input layer queues them.

#include "core/ui_frame.hpp"

#include "zarnui/button.hpp"
#include "zarnui/context.hpp"
#include "zarnui/label.hpp"
#include "zarnui/primary_font.hpp"
#include "zarnui/program_config.hpp"
#include "zarnui/prompt.hpp"
#include "zarnui/ui_state.hpp"
#include "zarnui/ui_update.hpp"
#include "zarnui/ui_update_testing.hpp"

#include "RmlUi/Core.h"
#include "RmlUi/Core/ElementText.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace prompt_test {

using namespace zarnui;

inline std::vector<std::string>& boxes() {
    static std::vector<std::string> list;
    return list;
}
inline void record_box(const char* text) {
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

// One UI frame into a target of the environment's size: the update hook, as
// the present thread runs it.
inline void run_ui_frame() {
    ui_test::Frame target(*UiEnvironment::device_, UiEnvironment::width, UiEnvironment::height);
    target.begin();
    update_hook(target.list.get(), target.framebuffer.get());
    target.finish();
}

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

    void frame() { run_ui_frame(); }
    // The middle of a button as the last layout placed it.
    static SDL_Point middle(const Button* button) {
        const Rml::Vector2f at = button->get_base()->GetAbsoluteOffset(Rml::BoxArea::Border);
        const Rml::Vector2f size = button->get_base()->GetBox().GetSize(Rml::BoxArea::Border);
        return {static_cast<int>(at.x + size.x / 2), static_cast<int>(at.y + size.y / 2)};
    }
    // A left click as SDL reports it, queued for the next frame.
    static void queue_click(SDL_Point point) {
        const int x = point.x;
        const int y = point.y;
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
    }
    // A click in the button's middle, then the frame that routes it.
    void press(const Button* button) {
        queue_click(middle(button));
        frame();
    }
    bool shown() const { return is_context_shown(prompt.context); }
    static std::string text_of(const Element* label) {
        const Rml::Element* child = label->get_base()->GetNumChildren() > 0 ? label->get_base()->GetChild(0) : nullptr;
        const auto* text = dynamic_cast<const Rml::ElementText*>(child);
        return text != nullptr ? text->GetText() : std::string();
    }
    static bool visible(const Element* element) { return element->get_base()->IsVisible(); }
    // The text of a label whose lines arrive as text nodes between breaks.
    static std::string lines_of(const Element* label) {
        std::string content;
        for (int i = 0; i < label->get_base()->GetNumChildren(); i++) {
            if (const auto* text = dynamic_cast<const Rml::ElementText*>(label->get_base()->GetChild(i))) {
                content += (content.empty() ? "" : "\n") + text->GetText();
            }
        }
        return content;
    }
    // The shown box's header and text, empty when no box shows.
    std::pair<std::string, std::string> shown_box() const {
        if (!shown()) {
            return {};
        }
        return {text_of(prompt.header_label), lines_of(prompt.content_label)};
    }
    void choice(const std::string& header, std::vector<std::string>& log, const std::string& name) {
        open_choice_prompt(
            header, "Content", "Yes", "No", [&log, name] { log.push_back(name + " confirm"); },
            [&log, name] { log.push_back(name + " cancel"); }, ButtonStyle::Success, ButtonStyle::Danger, false);
    }

    PromptElements prompt{};
};

} // namespace prompt_test
