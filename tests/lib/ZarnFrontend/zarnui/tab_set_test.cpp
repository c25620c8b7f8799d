// The tab strip: the active tab, presses, enabling and disabling with the
// walk to the next enabled tab, and the tabs' looks.
#include "widget_fixture.hpp"

#include "zarnui/label.hpp"
#include "zarnui/tab_set.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace zarnui;
using zarnui_test::border_size;
using zarnui_test::computed;
using zarnui_test::padding_edge;
using zarnui_test::WidgetTest;

// Fixture for the tab strip tests; calls gathers the indices given to the tab-changed callback.
class TabSets : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        load_text_face();
    }
    // Builds a strip at the top left corner with the first count names, so count must lie between
    // 0 and 4. The frame lays the tabs out, which press_tab relies on.
    TabSet* make(int count) {
        TabSet* strip = context.create_element<TabSet>(context.get_root_element());
        strip->set_position(Position::Absolute);
        strip->set_left(0, Unit::Dp);
        strip->set_top(0, Unit::Dp);
        // Set before any tab is added, so if the first tab's automatic activation were reported,
        // it would show up in calls.
        strip->set_tab_changed_callback([this](std::int32_t index) { calls.push_back(index); });
        const char* names[] = {"General", "Graphics", "Controls", "Sound"};
        for (int i = 0; i < count; i++) {
            // add_tab returns the new tab's index, counted from 0 in the order of adding.
            EXPECT_EQ(strip->add_tab(names[i]), i);
        }
        frame();
        return strip;
    }
    // at() throws for an index past the end, and a negative one turns into a huge unsigned number
    // and throws as well.
    Tab* tab(const TabSet* strip, int i) { return strip->get_tabs().at(static_cast<std::size_t>(i)); }
    // Clicks 5 pixels inside the tab's corner, so the tab must be displayed and laid out. No frame
    // is run; a test that reads looks afterwards has to run its own.
    void press_tab(const TabSet* strip, int i) {
        const Tab* t = tab(strip, i);
        click_at(static_cast<int>(t->get_absolute_left()) + 5, static_cast<int>(t->get_absolute_top()) + 5);
    }
    // Gives the selected flags in tab order and checks that the "checked" style and the primary
    // focus mark agree with each flag.
    std::vector<bool> selected(const TabSet* strip) {
        std::vector<bool> out;
        for (const Tab* t : strip->get_tabs()) {
            EXPECT_EQ(t->is_selected(), t->is_style_enabled("checked"));
            EXPECT_EQ(t->is_selected(), t->get_is_primary_focus());
            out.push_back(t->is_selected());
        }
        return out;
    }
    std::vector<std::int32_t> calls;
};

TEST_F(TabSets, TheFirstTabBecomesActiveWithoutACallback) {
    TabSet* strip = make(3);
    EXPECT_EQ(strip->get_active_index(), 0);
    EXPECT_EQ(selected(strip), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(computed(tab(strip, 0)->get_indicator()).background_color, get_theme_color(ThemeColor::BorderSolid));
    // The bar of an inactive tab still exists but is fully transparent.
    EXPECT_EQ(computed(tab(strip, 1)->get_indicator()).background_color.alpha, 0);
    EXPECT_EQ(computed(tab(strip, 0)).color, get_theme_color(ThemeColor::White));
    EXPECT_EQ(computed(tab(strip, 1)).color, get_theme_color(ThemeColor::TextInactive));
    EXPECT_EQ(strip->get_nav_type(), NavigationType::Horizontal);
    EXPECT_EQ(strip->get_type_name(), "TabSet");
    EXPECT_EQ(tab(strip, 0)->get_type_name(), "Tab");
    TabSet* empty = make(0);
    // Without tabs there is nothing to activate, so the index stays at -1.
    EXPECT_EQ(empty->get_active_index(), -1);
}

TEST_F(TabSets, PressesSwitchTabsAndTheActiveOneCallsNothing) {
    TabSet* strip = make(3);
    // Tab 0 is already active, so the press is no change and reports nothing.
    press_tab(strip, 0);
    EXPECT_TRUE(calls.empty());
    press_tab(strip, 2);
    EXPECT_EQ(calls, (std::vector<std::int32_t>{2}));
    EXPECT_EQ(selected(strip), (std::vector<bool>{false, false, true}));
    // The press focused it: its bar pulses (SecondaryL at the period's start).
    EXPECT_EQ(focused(), tab(strip, 2)->get_base());
    // The pulse colour is applied during an update, so the bar is read after a frame.
    frame();
    EXPECT_EQ(computed(tab(strip, 2)->get_indicator()).background_color, get_theme_color(ThemeColor::SecondaryL));
    EXPECT_EQ(computed(tab(strip, 0)->get_indicator()).background_color.alpha, 0);
    // By code: past the end nothing, a notify flag of false no callback, a negative index no tab.
    strip->set_active_tab(3, true);
    strip->set_active_tab(7, true);
    EXPECT_EQ(strip->get_active_index(), 2);
    strip->set_active_tab(1, false);
    EXPECT_EQ(strip->get_active_index(), 1);
    strip->set_active_tab(-1, true);
    EXPECT_EQ(strip->get_active_index(), -1);
    EXPECT_EQ(selected(strip), (std::vector<bool>{false, false, false}));
    // Of the calls by code only the -1 is reported: 3 and 7 are past the end of three tabs, and
    // the switch to 1 asked for no callback.
    EXPECT_EQ(calls, (std::vector<std::int32_t>{2, -1}));
}

TEST_F(TabSets, DisablingTheActiveTabMovesOnAndWraps) {
    TabSet* strip = make(3);
    strip->set_active_tab(1, false);
    // Disabling the active tab hands over to the next enabled one, 2, and this is reported
    // although no user input took place.
    strip->set_tab_enabled(1, false);
    EXPECT_EQ(strip->get_active_index(), 2);
    EXPECT_EQ(calls, (std::vector<std::int32_t>{2}));
    frame();
    // A disabled tab is taken out of the layout, not just dimmed, and cannot take focus.
    EXPECT_EQ(computed(tab(strip, 1)).display, Rml::Style::Display::None);
    EXPECT_EQ(computed(tab(strip, 1)).focus, Rml::Style::Focus::None);
    EXPECT_FALSE(tab(strip, 1)->is_enabled());
    // From 2 the walk wraps past the end to 0, which is still enabled; the disabled tab 1 is not
    // reached.
    strip->set_tab_enabled(2, false);
    EXPECT_EQ(strip->get_active_index(), 0);
    EXPECT_EQ(calls, (std::vector<std::int32_t>{2, 0}));
    // An inactive tab going away changes nothing else.
    strip->set_tab_enabled(0, true);
    EXPECT_EQ(calls.size(), 2u);
    // Indices outside the strip are ignored on both sides.
    strip->set_tab_enabled(5, false);
    strip->set_tab_enabled(-1, false);
    EXPECT_EQ(strip->get_active_index(), 0);
}

TEST_F(TabSets, DisablingEveryTabLeavesNoneActive) {
    TabSet* strip = make(3);
    ASSERT_TRUE(tab(strip, 1)->focus());
    // The active tab flees ahead of the loop: disabling 0 makes 1 active, disabling 1 makes 2
    // active, and disabling 2 leaves none, reported as -1.
    for (const int i : {0, 1, 2}) {
        strip->set_tab_enabled(i, false);
    }
    EXPECT_EQ(strip->get_active_index(), -1);
    // Fatal, because back() on an empty vector is undefined behaviour.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), -1);
    EXPECT_EQ(selected(strip), (std::vector<bool>{false, false, false}));
    Rml::Element* before = focused();
    // With no active tab there is nothing to focus, so the focus must stay where it was.
    strip->focus_active_tab();
    EXPECT_EQ(focused(), before);
    EXPECT_EQ(strip->next_enabled_tab(0, 1), -1);
}

// The walk starts beside the given index and tries that index last: with 0 and 2 disabled,
// starting from 1 comes back to 1. It gives -1 when every tab is disabled. A start outside the
// strip is allowed: from -1 upwards the first candidate is 0.
TEST_F(TabSets, NextEnabledTabWalksAndWraps) {
    TabSet* strip = make(3);
    const struct {
        std::vector<int> disabled;
        std::int32_t index, direction, answer;
    } cases[] = {
        {{}, 2, 1, 0},     {{}, 0, -1, 2},         {{}, 1, 1, 2},      {{}, 1, -1, 0},
        {{1}, 0, 1, 2},    {{0, 2}, 1, 1, 1},      {{0, 2}, 1, -1, 1}, {{0, 1, 2}, 1, 1, -1},
        {{0, 1}, 5, 1, 2}, {{0, 1, 2}, 5, -1, -1}, {{2}, -1, 1, 0},
    };
    for (const auto& c : cases) {
        // Every tab is enabled again first, so that the disabled tabs of one case do not leak into
        // the next.
        for (const int i : {0, 1, 2}) {
            strip->set_tab_enabled(i, true);
        }
        for (const int i : c.disabled) {
            strip->set_tab_enabled(i, false);
        }
        // Disabling may have moved the active tab meanwhile, but the answer depends on the index
        // passed in, not on the active one.
        EXPECT_EQ(strip->next_enabled_tab(c.index, c.direction), c.answer) << c.index << " " << c.direction;
    }
    EXPECT_EQ(make(0)->next_enabled_tab(0, 1), -1);
}

TEST_F(TabSets, AReenabledInactiveTabShowsTheSolidBarUntilTheNextChange) {
    TabSet* strip = make(3);
    strip->set_tab_enabled(2, false);
    strip->set_tab_enabled(2, true);
    frame();
    // Tab 0 is still the active one, yet the re-enabled tab has the solid bar. The looks of a bar
    // are therefore no proof that its tab is active.
    EXPECT_EQ(computed(tab(strip, 2)->get_indicator()).background_color, get_theme_color(ThemeColor::BorderSolid));
    EXPECT_EQ(computed(tab(strip, 2)).display, Rml::Style::Display::Block);
    // Setting the active tab renews the bars, which clears the one on tab 2.
    strip->set_active_tab(1, true);
    frame();
    EXPECT_EQ(computed(tab(strip, 2)->get_indicator()).background_color.alpha, 0);
}

// Focus and selection are separate: text pulses on the focused tab, but the bar pulses only while
// the focused tab is also the selected one.
TEST_F(TabSets, TheFocusedTabPulsesAndTheBarKeepsTheLastPulse) {
    TabSet* strip = make(2);
    set_time_ms(375);
    ASSERT_TRUE(tab(strip, 0)->focus());
    frame();
    EXPECT_EQ(computed(tab(strip, 0)).color, get_theme_color(ThemeColor::Secondary));
    EXPECT_EQ(computed(tab(strip, 0)->get_indicator()).background_color, get_theme_color(ThemeColor::Secondary));
    // Focusing tab 1 does not select it; tab 0 stays active and merely stops pulsing.
    ASSERT_TRUE(tab(strip, 1)->focus());
    // At 750 ms the pulse is back at SecondaryL, so a bar that was still being updated could not
    // show Secondary.
    set_time_ms(750);
    frame();
    EXPECT_EQ(computed(tab(strip, 0)).color, get_theme_color(ThemeColor::White));
    EXPECT_EQ(computed(tab(strip, 0)->get_indicator()).background_color, get_theme_color(ThemeColor::Secondary))
        << "the last pulse stays until the active tab is set again";
    EXPECT_EQ(computed(tab(strip, 1)->get_indicator()).background_color.alpha, 0) << "not the selected tab";
    EXPECT_EQ(computed(tab(strip, 1)).color, get_theme_color(ThemeColor::SecondaryL));
    // Going to tab 1 and back sets tab 0 active anew, which replaces the leftover pulse colour
    // with the solid one.
    strip->set_active_tab(1, false);
    strip->set_active_tab(0, false);
    frame();
    EXPECT_EQ(computed(tab(strip, 0)->get_indicator()).background_color, get_theme_color(ThemeColor::BorderSolid));
}

TEST_F(TabSets, TheTabsBox) {
    TabSet* strip = make(2);
    const Tab* first = tab(strip, 0);
    EXPECT_NEAR(padding_edge(first, Rml::BoxEdge::Top), 20, 1e-4);
    EXPECT_NEAR(padding_edge(first, Rml::BoxEdge::Left), 24, 1e-4);
    EXPECT_FLOAT_EQ(computed(first->get_label()).font_size, 36.0f);
    EXPECT_NEAR(border_size(first->get_indicator()).x, border_size(first).x, 1e-3);
    EXPECT_NEAR(border_size(first->get_indicator()).y, 2, 1e-3);
    // Tab bottom minus bar bottom: the 2 high bar ends 2 above the tab's lower edge.
    EXPECT_NEAR(first->get_absolute_top() + border_size(first).y - (first->get_indicator()->get_absolute_top() + 2), 2,
                1e-3);
    // The second tab starts exactly where the first one ends, with no gap.
    EXPECT_NEAR(tab(strip, 1)->get_absolute_left(), first->get_absolute_left() + border_size(first).x, 1e-3);
    draw();
    // Three pixels in and one down falls inside the 2 high bar and clear of its left edge.
    const ui_test::Rgba bar = pixels.Pixel(static_cast<int>(first->get_absolute_left()) + 3,
                                           static_cast<int>(first->get_indicator()->get_absolute_top()) + 1);
    const Rml::Colourb solid = get_theme_color(ThemeColor::BorderSolid);
    EXPECT_EQ(bar.a, solid.alpha);
    // The drawn colour is already multiplied by its alpha: a red of 200 at alpha 128 would be read
    // as about 100. The tolerance of 1 allows for rounding.
    EXPECT_NEAR(bar.r, solid.red * solid.alpha / 255.0, 1.0);
}

} // namespace
