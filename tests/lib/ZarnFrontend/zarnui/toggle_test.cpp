// The toggle and the icon toggle: sizes, colours per state, and the knob's
// animation under a clock the test moves.
#include "widget_fixture.hpp"

#include "zarnui/label.hpp"
#include "zarnui/svg.hpp"
#include "zarnui/toggle.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace zarnui;
using zarnui_test::border_size;
using zarnui_test::computed;
using zarnui_test::WidgetTest;

class Toggles : public WidgetTest {
protected:
    template <typename T = Toggle, typename... Args>
    T* make(Args&&... args) {
        T* toggle = context.create_element<T>(context.get_root_element(), std::forward<Args>(args)...);
        toggle->set_position(Position::Absolute);
        toggle->set_left(20, Unit::Dp);
        toggle->set_top(20, Unit::Dp);
        toggle->add_checked_callback([this](bool value) { calls.push_back(value); });
        frame();
        return toggle;
    }
    // The knob's left offset as laid out.
    float knob_left(const Toggle* toggle) {
        return toggle->get_knob()->get_absolute_left() - toggle->get_absolute_left();
    }
    void click(const Toggle* toggle) { click_at(static_cast<int>(toggle->get_absolute_left()) + 3, 30); }
    void step_ms(double ms) {
        advance_ms(ms);
        frame();
    }
    std::vector<bool> calls;
};

TEST_F(Toggles, SizesAndChildren) {
    const struct {
        bool large;
        float width, height, knob, unchecked, checked;
    } cases[] = {{false, 64, 36, 24, 6, 34}, {true, 144, 72, 56, 8, 80}};
    for (const auto& c : cases) {
        Toggle* toggle = make(c.large);
        EXPECT_NEAR(border_size(toggle).x, c.width, 1e-4);
        EXPECT_NEAR(border_size(toggle).y, c.height, 1e-4);
        EXPECT_NEAR(border_size(toggle->get_knob()).x, c.knob, 1e-4);
        EXPECT_NEAR(knob_left(toggle), c.unchecked, 1e-4);
        toggle->set_checked(true);
        frame();
        EXPECT_NEAR(knob_left(toggle), c.checked, 1e-4);
        ASSERT_EQ(toggle->get_children().size(), 3u);
        EXPECT_EQ(toggle->get_children()[0], toggle->get_focus_border());
        EXPECT_EQ(toggle->get_children()[1], toggle->get_pseudo_border());
        EXPECT_EQ(toggle->get_children()[2], toggle->get_knob());
        EXPECT_FLOAT_EQ(computed(toggle->get_focus_border()).border_top_left_radius.value, c.large ? 40.4f : 22.4f);
        EXPECT_FLOAT_EQ(computed(toggle->get_pseudo_border()).border_top_left_radius.value, c.large ? 34.9f : 16.9f);
        EXPECT_EQ(toggle->get_type_name(), "Toggle");
        toggle->hide();
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(Toggles, ColoursFollowTheState) {
    Toggle* toggle = make(false);
    EXPECT_EQ(computed(toggle->get_pseudo_border()).border_top_color, get_theme_color(ThemeColor::BW50));
    EXPECT_EQ(computed(toggle->get_knob()).background_color, get_theme_color(ThemeColor::TextDim));
    toggle->set_checked(true);
    frame();
    EXPECT_EQ(computed(toggle->get_pseudo_border()).border_top_color, get_theme_color(ThemeColor::Primary));
    EXPECT_EQ(computed(toggle->get_knob()).background_color, get_theme_color(ThemeColor::Primary));
    toggle->set_enabled(false);
    frame();
    EXPECT_EQ(computed(toggle->get_knob()).background_color,
              (Rml::Colourb{get_theme_color(ThemeColor::PrimaryD).red, get_theme_color(ThemeColor::PrimaryD).green,
                            get_theme_color(ThemeColor::PrimaryD).blue, 128}));
    EXPECT_EQ(computed(toggle->get_pseudo_border()).border_top_color, (Rml::Colourb{29, 93, 226, 128}));
}

TEST_F(Toggles, AClickFlipsOnceAndTheKnobTravelsAt740PerSecond) {
    Toggle* toggle = make(false);
    click(toggle);
    EXPECT_EQ(calls, (std::vector<bool>{true}));
    EXPECT_TRUE(toggle->is_checked());
    EXPECT_TRUE(toggle->is_style_enabled("checked"));
    EXPECT_NEAR(knob_left(toggle), 6, 1e-4) << "the knob starts from where it is";
    const float expected[] = {13.4f, 20.8f, 28.2f, 34.0f};
    for (const float at : expected) {
        step_ms(10);
        EXPECT_NEAR(knob_left(toggle), at, 1e-3);
    }
    EXPECT_FLOAT_EQ(toggle->get_knob_position(), 34.0f);
    // 28 dp at 740 dp/s: about 0.038 s; at rest it stays.
    step_ms(10);
    EXPECT_FLOAT_EQ(toggle->get_knob_position(), 34.0f);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(Toggles, ASecondClickMidwayReversesFromThere) {
    Toggle* toggle = make(false);
    click(toggle);
    step_ms(10);
    step_ms(10);
    EXPECT_NEAR(toggle->get_knob_position(), 20.8f, 1e-3);
    click(toggle);
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    step_ms(10);
    EXPECT_NEAR(toggle->get_knob_position(), 13.4f, 1e-3);
    step_ms(10);
    EXPECT_FLOAT_EQ(toggle->get_knob_position(), 6.0f);
}

TEST_F(Toggles, AGapOfSecondsFinishesInOneStep) {
    Toggle* toggle = make(true);
    click(toggle);
    step_ms(4000);
    EXPECT_FLOAT_EQ(toggle->get_knob_position(), 80.0f);
    EXPECT_NEAR(knob_left(toggle), 80.0f, 1e-4);
}

TEST_F(Toggles, SetCheckedMovesAtOnceWithoutCallbacks) {
    Toggle* toggle = make(false);
    toggle->set_checked(false);
    toggle->set_checked(true);
    EXPECT_FLOAT_EQ(toggle->get_knob_position(), 34.0f);
    // A pending animation then finds the knob at rest.
    click(toggle);
    toggle->set_checked(true);
    EXPECT_FLOAT_EQ(toggle->get_knob_position(), 34.0f);
    step_ms(10);
    EXPECT_FLOAT_EQ(toggle->get_knob_position(), 34.0f);
    EXPECT_EQ(calls, (std::vector<bool>{false}));
    calls.clear();
    toggle->set_checked(false);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(toggle->is_style_enabled("checked"));
    EXPECT_FALSE(toggle->get_knob()->is_style_enabled("checked"));
}

TEST_F(Toggles, ADisabledToggleIgnoresClicks) {
    Toggle* toggle = make(false);
    toggle->set_enabled(false);
    click(toggle);
    step_ms(10);
    EXPECT_FALSE(toggle->is_checked());
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(toggle->is_style_enabled("hover"));
    EXPECT_TRUE(toggle->get_pseudo_border()->is_style_enabled("disabled"));
}

TEST_F(Toggles, AnIconToggleShowsItsUncheckedIconFirstInItsOwnColours) {
    auto* toggle = make<IconToggle>("icons/Cont.svg", "icons/Keyboard.svg", true);
    ASSERT_NE(toggle->get_unchecked_icon(), nullptr);
    EXPECT_FLOAT_EQ(computed(toggle->get_unchecked_icon()).opacity, 1.0f);
    EXPECT_FLOAT_EQ(computed(toggle->get_checked_icon()).opacity, 0.5f);
    EXPECT_EQ(computed(toggle->get_pseudo_border()).border_top_color, get_theme_color(ThemeColor::Secondary));
    EXPECT_NEAR(border_size(toggle->get_unchecked_icon()).x, 40, 1e-4);
    EXPECT_NEAR(toggle->get_unchecked_icon()->get_absolute_left() - toggle->get_absolute_left(), 16, 1e-4);
    EXPECT_NEAR(toggle->get_absolute_left() + 144 - (toggle->get_checked_icon()->get_absolute_left() + 40), 16, 1e-4);
    ASSERT_EQ(toggle->get_children().size(), 5u);
    EXPECT_EQ(toggle->get_children()[3], toggle->get_unchecked_icon());
    click(toggle);
    EXPECT_FLOAT_EQ(computed(toggle->get_unchecked_icon()).opacity, 0.5f);
    EXPECT_FLOAT_EQ(computed(toggle->get_checked_icon()).opacity, 1.0f);
    EXPECT_EQ(computed(toggle->get_pseudo_border()).border_top_color, get_theme_color(ThemeColor::Primary));
    EXPECT_EQ(calls, (std::vector<bool>{true}));
    EXPECT_EQ(toggle->get_type_name(), "IconToggle");
}

} // namespace
