// Text and icon buttons: their boxes, their looks per style and state, the
// focus pulse and pointer input.
#include "widget_fixture.hpp"

#include "zarnui/button.hpp"
#include "zarnui/label.hpp"
#include "zarnui/svg.hpp"

#include "RmlUi/Core/Element.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace zarnui;
using zarnui_test::border_size;
using zarnui_test::computed;
using zarnui_test::padding_edge;
using zarnui_test::WidgetTest;

// Exercises Button and IconButton through the widget fixture, and with them the focus pulse and
// the colour blend. make lays a widget out in a slot of its own, hover and click aim at a point
// inside it, and the results are read from computed styles or from pixels. The pixel helpers read
// the last picture, so a draw has to come between a change and them. made_count picks the place of
// the next slot; it starts at 0 in each test, as gtest makes a new fixture object every time.
class Buttons : public WidgetTest {
protected:
    // A button in a fixed 200 dp wide slot, each below the one before.
    template <typename T, typename... Args>
    T* make(Args&&... args) {
        Element* slot = context.create_element<Element>(context.get_root_element(), 0u, "div", false);
        slot->set_position(Position::Absolute);
        slot->set_left(20, Unit::Dp);
        // The tops are 20, 100 and 180 dp in turn. A fourth widget gets the place of the first, so
        // the earlier slot has to be hidden if it could get in the way.
        slot->set_top(20 + 80 * static_cast<float>(made_count++ % 3), Unit::Dp);
        slot->set_width(200, Unit::Dp);
        T* made = context.create_element<T>(slot, std::forward<Args>(args)...);
        frame();
        return made;
    }
    int mid_y(const Element* e) { return static_cast<int>(e->get_absolute_top() + border_size(e).y / 2); }
    // A pixel on the left border's middle and one inside the padding.
    ui_test::Rgba border_pixel(const Element* e) {
        // The left edge, cut to a whole pixel, falls within the 1.1 wide border.
        return pixels.Pixel(static_cast<int>(e->get_absolute_left()), mid_y(e));
    }
    ui_test::Rgba background_pixel(const Element* e) {
        // Five pixels in is past the border and still short of the text, as the smallest side
        // padding in these tests is 9.8.
        return pixels.Pixel(static_cast<int>(e->get_absolute_left()) + 5, mid_y(e));
    }
    // The point is at half height, where a round icon button reaches its full width, so five
    // pixels in hits that kind as well.
    void hover(const Element* e) { move_to(static_cast<int>(e->get_absolute_left()) + 5, mid_y(e)); }
    void click(const Element* e) { click_at(static_cast<int>(e->get_absolute_left()) + 5, mid_y(e)); }
    int made_count = 0;
};

TEST_F(Buttons, SizeGivesHeightPaddingAndTypography) {
    // The heights are the size less 2.2, twice the 1.1 border: 72 gives 69.8. Size 60 takes the
    // side padding and font size of 72, not those of 48.
    const struct {
        int size;
        float height, side;
        float font_size;
    } cases[] = {
        {72, 69.8f, 21.8f, 28},
        {48, 45.8f, 9.8f, 20},
        {32, 29.8f, 9.8f, 18},
        {60, 57.8f, 21.8f, 28},
    };
    for (const auto& c : cases) {
        auto* button = make<Button>("Start", ButtonStyle::Primary, c.size);
        EXPECT_NEAR(border_size(button).y, c.height, 1e-4) << c.size;
        EXPECT_NEAR(padding_edge(button, Rml::BoxEdge::Left), c.side, 1e-4) << c.size;
        EXPECT_NEAR(padding_edge(button, Rml::BoxEdge::Right), c.side, 1e-4) << c.size;
        EXPECT_NEAR(button->get_base()->GetBox().GetEdge(Rml::BoxArea::Border, Rml::BoxEdge::Top), 1.1f, 1e-4);
        EXPECT_FLOAT_EQ(computed(button).border_top_left_radius.value, 12.0f);
        EXPECT_FLOAT_EQ(computed(button->get_label()).font_size, c.font_size) << c.size;
        // The wide focus ring comes first, then the label.
        ASSERT_EQ(button->get_children().size(), 2u);
        EXPECT_EQ(button->get_children()[0]->get_type_name(), "FocusBorder");
        // The ring's radius is the button's 12 plus 4.4, so its corners run outside those of the
        // button.
        EXPECT_FLOAT_EQ(computed(button->get_children()[0]).border_top_left_radius.value, 16.4f);
        EXPECT_EQ(button->get_children()[1], button->get_label());
        EXPECT_EQ(button->get_type_name(), "Button");
    }
}

TEST_F(Buttons, ADisabledPrimaryButtonDimsBorderBackgroundAndText) {
    auto* button = make<Button>("Start", ButtonStyle::Primary, 72);
    draw();
    // Disabling divides both alphas by four: the border goes from 204 to 51, and the background
    // from 13 to 3, the fraction dropped.
    EXPECT_EQ(border_pixel(button).a, 204);
    EXPECT_EQ(background_pixel(button).a, 13);
    EXPECT_EQ(computed(button->get_label()).color, get_theme_color(ThemeColor::Text));
    button->set_enabled(false);
    draw();
    EXPECT_EQ(border_pixel(button).a, 51);
    EXPECT_EQ(background_pixel(button).a, 3);
    EXPECT_EQ(computed(button).border_top_color, (Rml::Colourb{29, 93, 226, 51}));
    // The label is dimmed by a colour of its own, with alpha 128, and does not share the border's
    // 51.
    EXPECT_EQ(computed(button->get_label()).color, (Rml::Colourb{204, 204, 204, 128}));
}

TEST_F(Buttons, ABasicButtonShowsNothingUntilHoveredOrFocused) {
    auto* button = make<Button>("Back", ButtonStyle::Basic, 48);
    draw();
    EXPECT_EQ(border_pixel(button).a, 0);
    EXPECT_EQ(background_pixel(button).a, 0);
    hover(button);
    draw();
    EXPECT_EQ(border_pixel(button).a, 26);
    EXPECT_EQ(background_pixel(button).a, 26);
    EXPECT_EQ(computed(button).border_top_color, (Rml::Colourb{182, 194, 221, 26}));
    // Without the pointer the look must vanish again; only then does the 26 at the end prove that
    // focus alone brings it back.
    leave();
    draw();
    EXPECT_EQ(border_pixel(button).a, 0);
    ASSERT_TRUE(button->focus());
    draw();
    EXPECT_EQ(border_pixel(button).a, 26);
}

TEST_F(Buttons, HoverLooksPerStyleAndRestyling) {
    const struct {
        ButtonStyle style;
        Rml::Colourb hover_border;
        int hover_background;
    } cases[] = {
        {ButtonStyle::Secondary, {247, 158, 8, 255}, 77},
        {ButtonStyle::Tertiary, {182, 194, 221, 255}, 26},
        {ButtonStyle::Danger, {255, 53, 31, 255}, 77},
    };
    for (const auto& c : cases) {
        auto* button = make<Button>("Go", ButtonStyle::Primary, 48);
        // Made as Primary and restyled afterwards, so the row also shows that set_style replaces
        // the hover colours of an existing button.
        button->set_style(c.style);
        hover(button);
        frame();
        EXPECT_EQ(computed(button).border_top_color, c.hover_border);
        EXPECT_EQ(computed(button).background_color.alpha, c.hover_background);
        EXPECT_EQ(button->get_style(), c.style);
        leave();
        // The button made after the loop is the fourth and gets the first one's place, so the used
        // slots are cleared away.
        button->get_parent()->hide();
    }
    // A value outside the styles is kept and changes no colour.
    auto* button = make<Button>("Go", ButtonStyle::Success, 48);
    const Rml::Colourb before = computed(button).border_top_color;
    button->set_style(static_cast<ButtonStyle>(9));
    frame();
    EXPECT_EQ(computed(button).border_top_color, before);
    EXPECT_EQ(static_cast<int>(button->get_style()), 9);
}

TEST_F(Buttons, ClicksRunCallbacksInOrderOnlyWhileEnabled) {
    auto* button = make<Button>("Go", ButtonStyle::Primary, 48);
    auto* icon = make<IconButton>("icons/Question.svg", ButtonStyle::Primary, 48);
    // Both kinds of button write to one list, which checks the order of calls across them and not
    // just within one.
    std::vector<std::string> calls;
    button->add_pressed_callback([&] { calls.push_back("first"); });
    button->add_pressed_callback([&] { calls.push_back("second"); });
    icon->add_pressed_callback([&] { calls.push_back("icon"); });
    click(button);
    click(icon);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "icon"}));

    calls.clear();
    button->set_enabled(false);
    icon->set_enabled(false);
    // The pointer is still over the icon button from the last click. Moving it away lets the
    // clicks below enter the disabled buttons anew, so the hover checks see a fresh entry.
    leave();
    frame();
    click(button);
    click(icon);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(button->is_style_enabled("hover"));
    EXPECT_FALSE(icon->is_style_enabled("hover"));
    EXPECT_EQ(computed(button).focus, Rml::Style::Focus::None);

    // Enabled again, the next pointer entry hovers.
    button->set_enabled(true);
    leave();
    frame();
    hover(button);
    EXPECT_TRUE(button->is_style_enabled("hover"));
    click(button);
    // The list was empty before this click, so two entries mean that each callback ran once and
    // that the clicks made while disabled were not kept for later.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

TEST_F(Buttons, AnIconButtonIsRoundAndKeepsItsColoursWhenDisabled) {
    const struct {
        int size;
        float icon;
    } cases[] = {{20, 16}, {72, 40}, {32, 24}, {48, 32}};
    for (const auto& c : cases) {
        auto* button = make<IconButton>("icons/Caret.svg", ButtonStyle::Secondary, c.size);
        // Width and height are both the size less 2.2, and half of that as radius makes a circle:
        // 48 gives 45.8 and a radius of 22.9.
        const float h = static_cast<float>(c.size) - 2.2f;
        EXPECT_NEAR(border_size(button).x, h, 1e-4);
        EXPECT_NEAR(border_size(button).y, h, 1e-4);
        EXPECT_FLOAT_EQ(computed(button).border_top_left_radius.value, h / 2);
        // Set in dp; a 20 dp button's flex box shrinks its 16 dp icon to fit.
        const Rml::Property* icon_width = button->get_icon()->get_base()->GetLocalProperty(Rml::PropertyId::Width);
        // Stops the test here if no width was set, since the next lines read through the pointer.
        ASSERT_NE(icon_width, nullptr);
        EXPECT_FLOAT_EQ(icon_width->value.Get<float>(), c.icon) << c.size;
        EXPECT_EQ(icon_width->unit, Rml::Unit::DP);
        EXPECT_EQ(button->get_icon()->get_base()->GetAttribute<std::string>("src", ""), "icons/Caret.svg");
        EXPECT_EQ(button->get_type_name(), "IconButton");
    }
    auto* button = make<IconButton>("icons/Caret.svg", ButtonStyle::Primary, 48);
    // Noted before the pointer comes and compared once the button is disabled: the border colour
    // stays the same and the dimming comes from an opacity of 0.5, whereas a disabled text button
    // gets a border with less alpha.
    const Rml::Colourb base = computed(button).border_top_color;
    hover(button);
    EXPECT_EQ(computed(button->get_icon()).color, get_theme_color(ThemeColor::Text));
    leave();
    EXPECT_EQ(computed(button->get_icon()).color, get_theme_color(ThemeColor::TextDim));
    button->set_enabled(false);
    frame();
    EXPECT_EQ(computed(button).border_top_color, base);
    EXPECT_FLOAT_EQ(computed(button).opacity, 0.5f);
}

// In 12 steps of 62.5 ms a period, each colour held through its step.
TEST_F(WidgetTest, ThePulseRunsBetweenTheLightAndTheFullSecondaryColour) {
    // Six steps lead from the light colour to the full one and six lead back. At 187.5 ms, step 3,
    // the blend is half way: red 255 - 4 = 251, green 215 - 28.5 = 186.5, cut to 186, and blue 148
    // - 70 = 78. The pairs 62.4 and 62.6, and 437.4 and 437.6, lie on either side of a step's
    // edge.
    const struct {
        double ms;
        Rml::Colourb colour;
    } cases[] = {
        {0, {255, 215, 148, 255}},    {375, {247, 158, 8, 255}},    {750, {255, 215, 148, 255}},
        {1125, {247, 158, 8, 255}},   {187.5, {251, 186, 78, 255}}, {749.9, {253, 205, 124, 255}},
        {437.4, {247, 158, 8, 255}},  {437.6, {248, 167, 31, 255}}, {62.4, {255, 215, 148, 255}},
        {62.6, {253, 205, 124, 255}},
    };
    for (const auto& c : cases) {
        set_time_ms(c.ms);
        EXPECT_EQ(get_pulse_color(750), c.colour) << c.ms;
    }
}

TEST(LerpColor, ChannelsAreTruncatedAndClamped) {
    const Rml::Colourb black{0, 0, 0, 255};
    const Rml::Colourb white{255, 255, 255, 255};
    // Half of 255 is 127.5, and the fraction is dropped, not rounded up to 128.
    EXPECT_EQ(lerp_color(black, white, 0.5f), (Rml::Colourb{127, 127, 127, 255}));
    EXPECT_EQ(lerp_color({10, 200, 30, 40}, {250, 0, 60, 90}, 0.0f), (Rml::Colourb{10, 200, 30, 40}));
    EXPECT_EQ(lerp_color({10, 200, 30, 40}, {250, 0, 60, 90}, 1.0f), (Rml::Colourb{250, 0, 60, 90}));
    // The factor itself is not limited, only the resulting channels: red is 10 + 2 * 240 = 490,
    // held at 255, green is 200 - 400 = -200, held at 0, and blue and alpha reach 90 and 140
    // within range.
    EXPECT_EQ(lerp_color({10, 200, 30, 40}, {250, 0, 60, 90}, 2.0f), (Rml::Colourb{255, 0, 90, 140}));
    // Backwards past the start: green is 200 + 200 = 400, held at 255, red and alpha fall below 0
    // and are held there, and blue is exactly 30 - 30 = 0.
    EXPECT_EQ(lerp_color({10, 200, 30, 40}, {250, 0, 60, 90}, -1.0f), (Rml::Colourb{0, 255, 0, 0}));
}

} // namespace
