// The pill button: its box by size, its contents, its looks and its input.
#include "widget_fixture.hpp"

#include "zarnui/label.hpp"
#include "zarnui/pill_button.hpp"
#include "zarnui/svg.hpp"

#include <gtest/gtest.h>

namespace {

using namespace zarnui;
using zarnui_test::border_size;
using zarnui_test::computed;
using zarnui_test::padding_edge;
using zarnui_test::WidgetTest;

// Checks pill buttons as they come out of layout and styling: box sizes, child order, colours per
// style and state, and presses. The fixture's make puts a new pill at one fixed spot and runs a
// frame, so its box can be read at once, and hover moves the pointer onto it. Since the pills
// share that spot, the loops hide the one they are done with before making the next.
class Pills : public WidgetTest {
protected:
    PillButton* make(const std::string& text, const std::string& icon, ButtonStyle style, int size) {
        auto* pill = context.create_element<PillButton>(context.get_root_element(), text, icon, style, size);
        pill->set_position(Position::Absolute);
        pill->set_left(20, Unit::Dp);
        pill->set_top(20, Unit::Dp);
        frame();
        return pill;
    }
    // An offset of 20 down lands near the middle of a size 48 pill, which is 45.8 high. A size 20
    // pill is only 17.8 high, so the pointer would miss it.
    void hover(const PillButton* pill) {
        move_to(static_cast<int>(pill->get_absolute_left() + 3), static_cast<int>(pill->get_absolute_top() + 20));
    }
};

TEST_F(Pills, SizeGivesHeightRadiusPaddingAndIcon) {
    // The border box is 2.2 below the nominal size and the radius is half the box, so 48 gives
    // 45.8 and 22.9. Side padding and icon follow no such ratio: the icon is 12 at size 32 but 16
    // at size 20.
    const struct {
        int size;
        float height, radius, side, icon;
    } cases[] = {
        {48, 45.8f, 22.9f, 16, 32},
        {32, 29.8f, 14.9f, 6, 12},
        {20, 17.8f, 8.9f, 2, 16},
        {72, 69.8f, 34.9f, 16, 40},
    };
    for (const auto& c : cases) {
        PillButton* pill = make("", "icons/Keyboard.svg", ButtonStyle::Primary, c.size);
        EXPECT_NEAR(border_size(pill).y, c.height, 1e-4) << c.size;
        EXPECT_FLOAT_EQ(computed(pill).border_top_left_radius.value, c.radius) << c.size;
        EXPECT_NEAR(padding_edge(pill, Rml::BoxEdge::Left), c.side, 1e-4) << c.size;
        ASSERT_NE(pill->get_icon(), nullptr);
        EXPECT_NEAR(border_size(pill->get_icon()).y, c.icon, 1e-4) << c.size;
        EXPECT_EQ(pill->get_label(), nullptr);
        pill->hide();
    }
}

TEST_F(Pills, AnEmptyPillIsAtLeastSquareAndTextFollowsTheIcon) {
    PillButton* empty = make("", "", ButtonStyle::Basic, 48);
    // The ring comes first among the children, which puts the icon at index 1 and the label at
    // index 2 below.
    EXPECT_EQ(empty->get_children().size(), 1u) << "only the focus ring";
    EXPECT_GE(border_size(empty).x, 45.8f - 1e-4f);
    EXPECT_NEAR(border_size(empty).y, 45.8f, 1e-4);

    PillButton* both = make("Edit Profile", "icons/Cont.svg", ButtonStyle::Primary, 48);
    ASSERT_EQ(both->get_children().size(), 3u);
    EXPECT_EQ(both->get_children()[1], both->get_icon());
    EXPECT_EQ(both->get_children()[2], both->get_label());
    EXPECT_FLOAT_EQ(computed(both->get_label()).font_size, 28.0f);
    // The 8 is the gap between icon and label; without an icon the label has no left margin, as
    // text_only shows.
    EXPECT_NEAR(both->get_label()->get_base()->GetBox().GetEdge(Rml::BoxArea::Margin, Rml::BoxEdge::Left), 8.0f, 1e-4);
    PillButton* text_only = make("Edit", "", ButtonStyle::Primary, 48);
    EXPECT_NEAR(text_only->get_label()->get_base()->GetBox().GetEdge(Rml::BoxArea::Margin, Rml::BoxEdge::Left), 0.0f,
                1e-4);
    EXPECT_EQ(both->get_type_name(), "PillButton");
}

TEST_F(Pills, LooksPerStyle) {
    const struct {
        ButtonStyle style;
        Rml::Colourb base_border, hover_border;
        int base_background, hover_background;
    } cases[] = {
        {ButtonStyle::Primary, {29, 93, 226, 204}, {29, 93, 226, 255}, 13, 77},
        {ButtonStyle::Tertiary, {242, 242, 242, 204}, {242, 242, 242, 255}, 13, 77},
        {ButtonStyle::Basic, {242, 242, 242, 0}, {242, 242, 242, 77}, 0, 77},
    };
    for (const auto& c : cases) {
        PillButton* pill = make("", "", c.style, 48);
        EXPECT_EQ(computed(pill).border_top_color, c.base_border);
        EXPECT_EQ(computed(pill).background_color.alpha, c.base_background);
        hover(pill);
        frame();
        EXPECT_EQ(computed(pill).border_top_color, c.hover_border);
        EXPECT_EQ(computed(pill).background_color.alpha, c.hover_background);
        // The pointer has to leave before the next pill appears in the same place, or that pill's
        // base colours would be read in its hover look.
        leave();
        pill->hide();
    }
    // Outside the styles: no colours and no state looks at all.
    PillButton* odd = make("", "", static_cast<ButtonStyle>(7), 48);
    EXPECT_TRUE(odd->get_style_pending_counts().empty());
}

TEST_F(Pills, PressesAndTheIconColourFollowHoverAndFocus) {
    PillButton* pill = make("", "icons/Cont.svg", ButtonStyle::Primary, 48);
    int pressed = 0;
    pill->add_pressed_callback([&] { pressed++; });
    hover(pill);
    EXPECT_EQ(computed(pill->get_icon()).image_color, get_theme_color(ThemeColor::Text));
    press(0);
    release(0);
    EXPECT_EQ(pressed, 1);
    // Focus is taken while the pointer is still on the pill, so leave() then takes away the hover
    // alone.
    ASSERT_TRUE(pill->focus());
    leave();
    // Leaving keeps the focus look but dims the icon.
    EXPECT_TRUE(pill->is_style_enabled("focus"));
    EXPECT_EQ(computed(pill->get_icon()).image_color, get_theme_color(ThemeColor::TextDim));

    pill->set_enabled(false);
    frame();
    EXPECT_FLOAT_EQ(computed(pill).opacity, 0.5f);
    // The pointer left earlier, so this is a new entry onto a pill that is already disabled, and
    // it must not switch the hover style on.
    hover(pill);
    press(0);
    release(0);
    EXPECT_EQ(pressed, 1) << "a disabled pill runs nothing";
    EXPECT_FALSE(pill->is_style_enabled("hover"));
}

} // namespace
