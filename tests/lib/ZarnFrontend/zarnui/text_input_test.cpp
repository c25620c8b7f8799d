// The text field: typed text reaches the callbacks, code sets text silently, a
// password field masks what it shows and reports the plain text.
#include "widget_fixture.hpp"

#include "zarnui/text_input.hpp"

#include "RmlUi/Core/Elements/ElementFormControlInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace zarnui;
using zarnui_test::border_size;
using zarnui_test::computed;
using zarnui_test::padding_edge;
using zarnui_test::WidgetTest;

class TextInputs : public WidgetTest {
protected:
    TextInput* make(bool text_visible) {
        auto* input = context.create_element<TextInput>(context.get_root_element(), text_visible);
        input->set_position(Position::Absolute);
        input->set_left(20, Unit::Dp);
        input->set_top(40 + 60 * static_cast<float>(made++), Unit::Dp);
        input->set_width(200, Unit::Dp);
        input->add_text_changed_callback([this](const std::string& text) { log.push_back("a:" + text); });
        input->add_text_changed_callback([this](const std::string& text) { log.push_back("b:" + text); });
        frame();
        return input;
    }
    static Rml::ElementFormControlInput* control(const TextInput* input) {
        return dynamic_cast<Rml::ElementFormControlInput*>(input->get_base());
    }
    std::vector<std::string> log;
    int made = 0;
};

TEST_F(TextInputs, TypedTextReachesTheCallbacksInOrder) {
    TextInput* input = make(true);
    ASSERT_NE(control(input), nullptr);
    ASSERT_TRUE(input->focus());
    type("h");
    type("i");
    EXPECT_EQ(log, (std::vector<std::string>{"a:h", "b:h", "a:hi", "b:hi"}));
    EXPECT_EQ(input->get_text(), "hi");
    EXPECT_EQ(control(input)->GetShownText(), "hi");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(input->get_input_value()));
    EXPECT_EQ(input->get_type_name(), "TextInput");
}

TEST_F(TextInputs, APasswordFieldShowsAMaskAndReportsPlainText) {
    TextInput* input = make(false);
    EXPECT_EQ(input->get_base()->GetAttribute<Rml::String>("type", ""), "password");
    EXPECT_EQ(make(true)->get_base()->GetAttribute<Rml::String>("type", "none"), "none");
    ASSERT_TRUE(input->focus());
    type("pw!");
    EXPECT_EQ(control(input)->GetShownText(), "***");
    EXPECT_EQ(log.back(), "b:pw!");
    EXPECT_EQ(input->get_text(), "pw!");
}

TEST_F(TextInputs, SetTextShowsAndStoresWithoutCallbacks) {
    TextInput* input = make(true);
    input->set_text("stored <b>&");
    frame();
    EXPECT_EQ(input->get_text(), "stored <b>&");
    EXPECT_EQ(control(input)->GetValue(), "stored <b>&");
    EXPECT_EQ(control(input)->GetShownText(), "stored <b>&");
    EXPECT_TRUE(log.empty());
    // Typing goes on from the shown text.
    ASSERT_TRUE(input->focus());
    key(Rml::Input::KI_END);
    type("!");
    EXPECT_EQ(log, (std::vector<std::string>{"a:stored <b>&!", "b:stored <b>&!"}));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(input->get_input_value()));
}

TEST_F(TextInputs, EmptyingTheFieldStillCallsBack) {
    TextInput* input = make(true);
    input->set_text("x");
    ASSERT_TRUE(input->focus());
    key(Rml::Input::KI_END);
    key(Rml::Input::KI_BACK);
    EXPECT_EQ(log, (std::vector<std::string>{"a:", "b:"}));
    EXPECT_EQ(input->get_text(), "");
    // An empty report delivered straight to the widget does the same.
    log.clear();
    input->set_text("y");
    input->process_event(Event::text(""));
    EXPECT_EQ(log, (std::vector<std::string>{"a:", "b:"}));
    EXPECT_EQ(input->get_text(), "");
}

TEST_F(TextInputs, FocusCallsBackFirstAndColoursTheBorder) {
    TextInput* input = make(true);
    std::vector<std::string> order;
    input->set_focus_callback([&](bool active) {
        order.push_back(std::string(active ? "on" : "off") + (input->is_style_enabled("focus") ? "+" : "-"));
    });
    EXPECT_EQ(computed(input).border_top_color, get_theme_color(ThemeColor::TextA50));
    ASSERT_TRUE(input->focus());
    EXPECT_EQ(computed(input).border_top_color, get_theme_color(ThemeColor::Primary));
    input->get_base()->Blur();
    EXPECT_EQ(computed(input).border_top_color, get_theme_color(ThemeColor::TextA50));
    // The callback runs before the focus look changes.
    EXPECT_EQ(order, (std::vector<std::string>{"on-", "off+"}));
}

TEST_F(TextInputs, TheFieldsBox) {
    TextInput* input = make(true);
    EXPECT_NEAR(padding_edge(input, Rml::BoxEdge::Left), 6.9f, 1e-4);
    EXPECT_NEAR(padding_edge(input, Rml::BoxEdge::Top), 6.9f, 1e-4);
    EXPECT_NEAR(input->get_base()->GetBox().GetEdge(Rml::BoxArea::Border, Rml::BoxEdge::Right), 1.1f, 1e-4);
    EXPECT_FLOAT_EQ(computed(input).border_top_left_radius.value, 8.0f);
    EXPECT_NEAR(border_size(input).x, 200, 1e-3);
    EXPECT_EQ(computed(input).focus, Rml::Style::Focus::Auto);
    EXPECT_EQ(computed(input).tab_index, Rml::Style::TabIndex::Auto);
    draw();
    const ui_test::Rgba edge = pixels.Pixel(20, static_cast<int>(input->get_absolute_top() + border_size(input).y / 2));
    // The half-transparent border colour blended over the cleared image.
    const Rml::Colourb border = get_theme_color(ThemeColor::TextA50);
    EXPECT_GT(edge.a, border.alpha * 0.85);
    EXPECT_LE(edge.a, border.alpha);
    EXPECT_NEAR(edge.r, border.red * edge.a / 255.0, 1.0);
    EXPECT_NEAR(edge.b, border.blue * edge.a / 255.0, 1.0);
}

} // namespace
