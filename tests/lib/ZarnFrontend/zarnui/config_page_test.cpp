// The configuration page frame: header and footer bars shown and hidden, the
// page's bottom corners, and the two equal columns.
#include "widget_fixture.hpp"

#include "zarnui/config_page.hpp"

#include <gtest/gtest.h>

namespace {

using namespace zarnui;
using zarnui_test::border_size;
using zarnui_test::computed;
using zarnui_test::padding_edge;
using zarnui_test::WidgetTest;

// Puts a ConfigPage into a slot of fixed size and measures what its header, body and footer look
// like after a layout. The three parts exist for the page's whole life; adding or removing a bar
// only switches whether it is shown, and the footer also takes the rounded bottom corners from the
// page. Styles and boxes are read after frame(), because a change becomes visible to them there.
// The expected numbers count one dp as one pixel.
class ConfigPages : public WidgetTest {
protected:
    ConfigPage* make() {
        // The slot sits at the origin, so absolute positions can be read as offsets within the
        // page. As a flex container of 400 by 300 it gives the page a known size to fill, which
        // the first test checks.
        Element* slot = context.create_element<Element>(context.get_root_element(), 0u, "div", false);
        slot->set_position(Position::Absolute);
        slot->set_left(0, Unit::Dp);
        slot->set_top(0, Unit::Dp);
        slot->set_width(400, Unit::Dp);
        slot->set_height(300, Unit::Dp);
        slot->set_display(Display::Flex);
        ConfigPage* page = context.create_element<ConfigPage>(slot, 0u);
        frame();
        return page;
    }
    static float bottom_left_radius(const Element* e) { return computed(e).border_bottom_left_radius.value; }
    static float bottom_right_radius(const Element* e) { return computed(e).border_bottom_right_radius.value; }
    static bool shown(const Element* e) { return computed(e).display != Rml::Style::Display::None; }
};

TEST_F(ConfigPages, ANewPageShowsOnlyItsBodyWithRoundedBottomCorners) {
    ConfigPage* page = make();
    EXPECT_FALSE(shown(page->header));
    EXPECT_FALSE(shown(page->footer));
    EXPECT_TRUE(shown(page->body));
    EXPECT_FLOAT_EQ(bottom_left_radius(page), 16.0f);
    EXPECT_FLOAT_EQ(bottom_right_radius(page), 16.0f);
    // Both bars are already children before they are added, in the order in which they appear from
    // top to bottom.
    ASSERT_EQ(page->get_children().size(), 3u);
    EXPECT_EQ(page->get_children()[0], page->header);
    EXPECT_EQ(page->get_children()[1], page->body);
    EXPECT_EQ(page->get_children()[2], page->footer);
    EXPECT_NEAR(border_size(page).x, 400, 1e-3);
    EXPECT_NEAR(border_size(page).y, 300, 1e-3);
    EXPECT_EQ(page->get_type_name(), "ConfigPage");
    EXPECT_EQ(page->body->get_type_name(), "ConfigBody");
    EXPECT_EQ(page->header->get_type_name(), "ConfigHeaderFooter");
}

TEST_F(ConfigPages, FooterTakesOverTheCornersAndGivesThemBack) {
    ConfigPage* page = make();
    // The second round shows that removing the footer restores the page fully, so that it can be
    // added again with the same result. The doubled calls show that repeating an add or a remove
    // changes nothing.
    for (int round = 0; round < 2; round++) {
        EXPECT_EQ(page->add_footer(), page->footer);
        EXPECT_EQ(page->add_footer(), page->footer);
        frame();
        EXPECT_TRUE(shown(page->footer));
        // With the footer at the bottom edge, the page's own corners become square and the footer
        // carries the radius of 16 instead.
        EXPECT_FLOAT_EQ(bottom_left_radius(page), 0.0f);
        EXPECT_FLOAT_EQ(bottom_right_radius(page), 0.0f);
        EXPECT_FLOAT_EQ(bottom_left_radius(page->footer), 16.0f);
        page->remove_footer();
        page->remove_footer();
        frame();
        EXPECT_FALSE(shown(page->footer));
        EXPECT_FLOAT_EQ(bottom_left_radius(page), 16.0f);
        EXPECT_FLOAT_EQ(bottom_right_radius(page), 16.0f);
    }
}

TEST_F(ConfigPages, HiddenBarsKeepTheirContents) {
    ConfigPage* page = make();
    ConfigHeaderFooter* header = page->add_header();
    // The item is added while the header is shown, so the checks after the removal tell whether
    // hiding a bar discards its contents.
    auto* item = context.create_element<Element>(header->left, 0u, "div", false);
    item->set_width(50, Unit::Dp);
    item->set_height(30, Unit::Dp);
    page->remove_header();
    page->remove_header();
    frame();
    EXPECT_FALSE(shown(page->header));
    EXPECT_EQ(header->left->get_children().size(), 1u);
    page->add_header();
    frame();
    EXPECT_TRUE(shown(header));
    // The same element, not a new one with equal contents.
    EXPECT_EQ(header->left->get_children().front(), item);
    // 20 dp padding around the 30 dp item, and the header's bottom border.
    EXPECT_NEAR(border_size(header).y, 20 + 30 + 20 + 1.1f, 1e-3);
    // The header's left padding.
    EXPECT_NEAR(item->get_absolute_left(), 20, 1e-3);
    EXPECT_NEAR(header->get_base()->GetBox().GetEdge(Rml::BoxArea::Border, Rml::BoxEdge::Bottom), 1.1f, 1e-4);
    EXPECT_EQ(computed(header).border_bottom_color, get_theme_color(ThemeColor::BorderSoft));
    EXPECT_EQ(computed(header).background_color, get_theme_color(ThemeColor::BGShadow));
    EXPECT_EQ(header->get_nav_type(), NavigationType::Horizontal);
    // The body sits under it.
    EXPECT_NEAR(page->body->get_absolute_top(), border_size(header).y, 1e-3);
}

TEST_F(ConfigPages, TheColumnsShareTheWidthEquallyAndTheGroupsTheBar) {
    ConfigPage* page = make();
    // Content of different widths does not tip the balance.
    auto* wide = context.create_element<Element>(page->body->left, 0u, "div", false);
    wide->set_width(150, Unit::Dp);
    wide->set_height(10, Unit::Dp);
    frame();
    // The slot is 400 wide, so each column gets 200 even though just the left one holds a 150 wide
    // element.
    EXPECT_NEAR(border_size(page->body->left).x, 200, 1e-3);
    EXPECT_NEAR(border_size(page->body->right).x, 200, 1e-3);
    EXPECT_NEAR(page->body->right->get_absolute_left(), 200, 1e-3);
    EXPECT_NEAR(padding_edge(page->body->left, Rml::BoxEdge::Left), 16, 1e-4);

    ConfigHeaderFooter* footer = page->add_footer();
    // Both groups get the same two items, so the edges can be worked out: the left group runs from
    // 20 to 108, and the right group, also 88 wide, from 292 to 380.
    for (Container* group : {footer->left, footer->right}) {
        auto* a = context.create_element<Element>(group, 0u, "div", false);
        a->set_width(40, Unit::Dp);
        a->set_height(20, Unit::Dp);
        auto* b = context.create_element<Element>(group, 0u, "div", false);
        b->set_width(40, Unit::Dp);
        b->set_height(20, Unit::Dp);
    }
    frame();
    // Left group from the left padding, right group up to the right padding, 8 dp gaps.
    EXPECT_NEAR(footer->left->get_absolute_left(), 20, 1e-3);
    EXPECT_NEAR(footer->right->get_absolute_left() + border_size(footer->right).x, 400 - 20, 1e-3);
    EXPECT_NEAR(border_size(footer->left).x, 40 + 8 + 40, 1e-3);
    // The footer has its border on top and the header has it at the bottom, so in both cases the
    // line faces the body.
    EXPECT_NEAR(footer->get_base()->GetBox().GetEdge(Rml::BoxArea::Border, Rml::BoxEdge::Top), 1.1f, 1e-4);
    EXPECT_NEAR(footer->get_absolute_top() + border_size(footer).y, 300, 1e-3) << "the footer ends the page";
    EXPECT_EQ(footer->left->get_nav_type(), NavigationType::Horizontal);
}

} // namespace
