#pragma once

// A started markup layer at dp ratio 1 whose context "main" draws into a CPU
// reference image, with a clock the test moves: widgets are laid out and drawn
// for real and driven through the markup layer's input calls.

#include "markup_hosts.hpp"
#include "reference_renderer.hpp"
#include "zarnui_standins.hpp"

#include "zarnui/context.hpp"
#include "zarnui/element.hpp"

#include "vetrin/time.hpp"
#include "vetrin/time_testing.hpp"

#include "RmlUi/Core.h"
#include "RmlUi/Core/ElementText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace zarnui_test {

// Base: a fixture of a layer the widgets stand on (the input layer), set up first.
template <typename Base = ::testing::Test>
class WidgetTestOn : public Base {
protected:
    static constexpr int width = 400;
    static constexpr int height = 300;

    void SetUp() override {
        Base::SetUp();
        elapsed_ns() = 0;
        vetrin::set_clock(clock);
        Rml::SetSystemInterface(&system);
        Rml::SetRenderInterface(pixels.GetAdaptedInterface());
        ASSERT_TRUE(Rml::Initialise());
        main = Rml::CreateContext("main", {width, height});
        ASSERT_NE(main, nullptr);
        set_document_context(main);
        context = zarnui::create_context();
        context.get_rml_document()->Show();
        context.open();
    }
    void TearDown() override {
        (void)zarnui::try_close_current_context();
        zarnui::destroy_all_contexts();
        set_document_context(nullptr);
        Rml::Shutdown();
        vetrin::set_clock(nullptr);
        Base::TearDown();
    }

    // A fallback face, for widgets whose layout follows the width of their text.
    static void load_text_face() {
        ASSERT_TRUE(Rml::LoadFontFace("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", true));
    }

    static std::int64_t& elapsed_ns() {
        static std::int64_t value = 0;
        return value;
    }
    static std::int64_t clock() { return vetrin::get_start_time() + elapsed_ns(); }
    static void set_time_ms(double ms) { elapsed_ns() = static_cast<std::int64_t>(ms * 1e6); }
    static void advance_ms(double ms) { elapsed_ns() += static_cast<std::int64_t>(ms * 1e6); }

    // One UI frame: the context's queued updates and texts, then layout. The
    // context stays open on this thread.
    void frame() {
        context.process_updates();
        main->Update();
    }
    // Lays out and draws into the reference image, cleared first.
    void draw() {
        frame();
        pixels.Clear();
        main->Render();
    }
    // Pointer input as the UI frame hands it over, with the context closed the
    // way the UI thread has it while it routes input.
    void with_context_closed(auto&& work) {
        context.close();
        work();
        context.open();
    }
    void move_to(int x, int y) {
        with_context_closed([&] { main->ProcessMouseMove(x, y, 0); });
    }
    void press(int button) {
        with_context_closed([&] { main->ProcessMouseButtonDown(button, 0); });
    }
    void release(int button) {
        with_context_closed([&] { main->ProcessMouseButtonUp(button, 0); });
    }
    void click_at(int x, int y) {
        move_to(x, y);
        press(0);
        release(0);
    }
    void leave() {
        with_context_closed([&] { main->ProcessMouseLeave(); });
    }
    void key(Rml::Input::KeyIdentifier key_identifier) {
        with_context_closed([&] {
            main->ProcessKeyDown(key_identifier, 0);
            main->ProcessKeyUp(key_identifier, 0);
        });
    }
    void type(const std::string& text) {
        with_context_closed([&] { main->ProcessTextInput(text); });
    }
    Rml::Element* focused() const { return main->GetFocusElement(); }

    markup_test::QuietSystemInterface system;
    ui_test::ReferenceRenderer pixels{width, height};
    Rml::Context* main = nullptr;
    zarnui::ContextId context = zarnui::ContextId::null();
};

using WidgetTest = WidgetTestOn<>;

#ifdef ZARNUI_TEST_BUILD_DIR
// While it lives the working folder is the build folder, whose assets folder
// the contexts' documents read the icons from.
class InBuildFolder {
public:
    InBuildFolder() : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(ZARNUI_TEST_BUILD_DIR);
    }
    ~InBuildFolder() { std::filesystem::current_path(previous); }
    InBuildFolder(const InBuildFolder&) = delete;
    InBuildFolder& operator=(const InBuildFolder&) = delete;

private:
    std::filesystem::path previous;
};
#endif

inline std::string text_of(const Rml::Element* element) {
    const auto* text = dynamic_cast<const Rml::ElementText*>(element);
    return text != nullptr ? text->GetText() : std::string();
}

// Border-box geometry and computed looks of a widget's markup element.
inline Rml::Vector2f border_size(const zarnui::Element* element) {
    return element->get_base()->GetBox().GetSize(Rml::BoxArea::Border);
}
inline float padding_edge(const zarnui::Element* element, Rml::BoxEdge edge) {
    return element->get_base()->GetBox().GetEdge(Rml::BoxArea::Padding, edge);
}
inline const Rml::Style::ComputedValues& computed(const zarnui::Element* element) {
    return element->get_base()->GetComputedValues();
}

} // namespace zarnui_test
