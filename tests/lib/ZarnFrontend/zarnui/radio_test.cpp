// The radio group: selection by press and by value, its callbacks, enabled
// state, navigation settings and the looks of its options.
#include "widget_fixture.hpp"

#include "zarnui/button.hpp"
#include "zarnui/radio.hpp"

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

// Every group built by make() reports to the same list of calls, in the order the callbacks run.
class Radios : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        load_text_face();
    }
    // Gives a group that has been through a frame, so that positions and computed styles can be
    // read at once. With an empty list the group has no options, but its callback is still
    // registered.
    Radio* make(std::initializer_list<const char*> labels) {
        Radio* radio = context.create_element<Radio>(context.get_root_element());
        radio->set_position(Position::Absolute);
        radio->set_left(20, Unit::Dp);
        radio->set_top(40, Unit::Dp);
        for (const char* label : labels) {
            radio->add_option(label);
        }
        radio->add_index_changed_callback([this](std::uint32_t index) { calls.push_back(index); });
        frame();
        return radio;
    }
    // at() throws for an index without an option, so a wrong index fails the test instead of
    // reading past the end.
    RadioOption* option(const Radio* radio, std::size_t i) { return radio->get_options().at(i); }
    // Clicks 4 to the right of and 10 below the option's top left corner. The position comes from
    // the last layout, so a frame must have run since the options last changed.
    void press_option(const Radio* radio, std::size_t i) {
        const RadioOption* o = option(radio, i);
        click_at(static_cast<int>(o->get_absolute_left()) + 4, static_cast<int>(o->get_absolute_top()) + 10);
    }
    // One entry per option in order, read from the option's style state and not from the group's
    // index, so that the two can be checked against each other.
    std::vector<bool> checked(const Radio* radio) {
        std::vector<bool> out;
        for (const RadioOption* o : radio->get_options()) {
            out.push_back(o->is_style_enabled("checked"));
        }
        return out;
    }
    // std::get throws if the group answers with another type, so this also checks that the value
    // is an unsigned index.
    static std::uint32_t value_of(Radio* radio) { return std::get<std::uint32_t>(radio->get_input_value()); }
    // A navigation property as written: "auto", "none" or the target.
    static std::string nav_of(const Element* e, Rml::PropertyId id) {
        // Looks only at properties set on the element itself; "unset" means there is none.
        const auto found = e->get_properties().find(id);
        if (found == e->get_properties().end()) {
            return "unset";
        }
        // Keywords are stored as numbers, of which 0 is read as "none" and others as "auto".
        // Anything else is a target string such as "#id".
        if (found->second.unit == Rml::Unit::KEYWORD) {
            return found->second.value.Get<int>() == 0 ? "none" : "auto";
        }
        return found->second.value.Get<std::string>();
    }
    std::vector<std::uint32_t> calls;
};

TEST_F(Radios, WithoutOptionsItAnswersZeroAndTheFirstOptionResetsTheIndex) {
    Radio* radio = make({});
    EXPECT_EQ(value_of(radio), 0u);
    // An index can be set before there are options, and it is kept as given. Adding the first
    // option then puts it back to 0 and checks that option, while a second option leaves the
    // selection alone.
    radio->set_selected_index(3);
    EXPECT_EQ(value_of(radio), 3u);
    radio->add_option("only");
    EXPECT_EQ(value_of(radio), 0u);
    EXPECT_EQ(checked(radio), (std::vector<bool>{true}));
    EXPECT_TRUE(option(radio, 0)->get_is_primary_focus());
    radio->add_option("second");
    EXPECT_EQ(checked(radio), (std::vector<bool>{true, false}));
    EXPECT_EQ(option(radio, 1)->get_index(), 1u);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(radio->get_type_name(), "LabelRadio");
    EXPECT_EQ(option(radio, 0)->get_type_name(), "LabelRadioOption");
    EXPECT_EQ(radio->get_nav_type(), NavigationType::Horizontal);
}

TEST_F(Radios, PressingAnOptionFocusesItAndCallsBackOnlyOnAChange) {
    Radio* radio = make({"low", "mid", "high"});
    // The first option is already selected from being added, so this press moves the focus but
    // reports nothing.
    press_option(radio, 0);
    EXPECT_EQ(focused(), option(radio, 0)->get_base());
    EXPECT_TRUE(calls.empty()) << "the selected option was pressed";
    press_option(radio, 2);
    EXPECT_EQ(focused(), option(radio, 2)->get_base());
    EXPECT_EQ(calls, (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(checked(radio), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(option(radio, 2)->get_is_primary_focus());
    EXPECT_FALSE(option(radio, 0)->get_is_primary_focus());
    EXPECT_EQ(value_of(radio), 2u);
    // Callbacks added later run after the earlier ones.
    radio->add_index_changed_callback([this](std::uint32_t index) { calls.push_back(100 + index); });
    // Going from 2 to 1 adds two entries: 1 from the callback of make(), then 101 from the one
    // added later.
    press_option(radio, 1);
    EXPECT_EQ(calls, (std::vector<std::uint32_t>{2, 1, 101}));
}

TEST_F(Radios, InputValuesSelectWithoutCallbacks) {
    // Fractions are cut, not rounded: 2.9 gives 2 and 1.99 gives 1. An empty value or a text, even
    // "2", reads as 0. An index beyond the options, 7 of 3, is kept and leaves every option
    // unchecked.
    const struct {
        ElementValue value;
        std::uint32_t index;
        std::vector<bool> checked;
    } cases[] = {
        {ElementValue{2.9f}, 2, {false, false, true}},
        {ElementValue{1.99}, 1, {false, true, false}},
        {ElementValue{std::uint32_t{0}}, 0, {true, false, false}},
        {ElementValue{}, 0, {true, false, false}},
        {ElementValue{std::string("2")}, 0, {true, false, false}},
        {ElementValue{std::uint32_t{7}}, 7, {false, false, false}},
        {ElementValue{2.0}, 2, {false, false, true}},
    };
    Radio* radio = make({"a", "b", "c"});
    // All cases run on one group in this order, so each starts from the state the one before left.
    // The last goes from the out-of-range 7 back to 2, which must check an option again.
    for (const auto& c : cases) {
        radio->set_input_value(c.value);
        EXPECT_EQ(value_of(radio), c.index) << c.value.index();
        EXPECT_EQ(checked(radio), c.checked) << c.value.index();
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(Radios, AnOutOfRangeIndexIsKeptAndAnyLaterPressCallsBack) {
    Radio* radio = make({"a", "b", "c"});
    // With index 5 no option is checked and the first loses its primary focus. Pressing option 0
    // is then a change from 5 to 0, so it calls back, unlike a press on the first option of a
    // fresh group.
    radio->set_input_value(ElementValue{5.0});
    EXPECT_EQ(value_of(radio), 5u);
    EXPECT_EQ(checked(radio), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(option(radio, 0)->get_is_primary_focus());
    press_option(radio, 0);
    EXPECT_EQ(calls, (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(checked(radio), (std::vector<bool>{true, false, false}));
}

TEST_F(Radios, TheSameIndexAgainChangesNothing) {
    Radio* radio = make({"a", "b"});
    radio->set_selected_index(1);
    // A check mark taken away behind the group's back stays away: nothing is re-applied.
    option(radio, 1)->set_style_enabled("checked", false);
    radio->set_selected_index(1);
    // Setting by index and setting by input value both stop when the index is the current one, so
    // neither puts the mark back.
    radio->set_input_value(ElementValue{std::uint32_t{1}});
    EXPECT_FALSE(option(radio, 1)->is_style_enabled("checked"));
    // The internal step with force does re-apply it.
    radio->set_index_internal(1, true, false);
    EXPECT_TRUE(option(radio, 1)->is_style_enabled("checked"));
    EXPECT_TRUE(calls.empty());
}

TEST_F(Radios, DisablingTheGroupDisablesEveryOption) {
    Radio* radio = make({"a", "b", "c"});
    radio->set_enabled(false);
    // Computed styles follow the enabled state only after a frame; the same holds after enabling
    // again below.
    frame();
    for (const RadioOption* o : radio->get_options()) {
        EXPECT_FALSE(o->is_enabled());
        EXPECT_TRUE(o->is_style_enabled("disabled"));
        EXPECT_EQ(computed(o).focus, Rml::Style::Focus::None);
        EXPECT_EQ(computed(o).cursor, "");
        EXPECT_FLOAT_EQ(computed(o).opacity, 0.5f);
    }
    // A disabled option refuses the focus and reports that by returning false.
    EXPECT_FALSE(option(radio, 1)->focus());
    // A disabled option keeps the selection.
    press_option(radio, 1);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(value_of(radio), 0u);
    // Enabling the group must undo all of it: focus, cursor and opacity come back, and the press
    // that did nothing before now selects.
    radio->set_enabled(true);
    frame();
    for (const RadioOption* o : radio->get_options()) {
        EXPECT_TRUE(o->is_enabled());
        EXPECT_EQ(computed(o).focus, Rml::Style::Focus::Auto);
        EXPECT_EQ(computed(o).cursor, "pointer");
        EXPECT_FLOAT_EQ(computed(o).opacity, 1.0f);
    }
    press_option(radio, 1);
    EXPECT_EQ(calls, (std::vector<std::uint32_t>{1}));
}

// In this horizontal group a setting for Right belongs to the last option and one for Left to the
// first, since the options between are linked to each other. Up and Down lead out of the group
// from any option, so all of them take it.
TEST_F(Radios, NavigationSettingsReachTheOptionsByDirection) {
    Radio* radio = make({"a", "b", "c"});
    RadioOption* first = option(radio, 0);
    RadioOption* middle = option(radio, 1);
    RadioOption* last = option(radio, 2);
    // Targets are written as id selectors, so the expected strings are built from the options'
    // ids.
    const std::string first_id = "#" + first->get_id();
    const std::string middle_id = "#" + middle->get_id();
    const std::string last_id = "#" + last->get_id();
    // Links between neighbours.
    EXPECT_EQ(nav_of(first, Rml::PropertyId::NavRight), middle_id);
    EXPECT_EQ(nav_of(middle, Rml::PropertyId::NavLeft), first_id);
    EXPECT_EQ(nav_of(middle, Rml::PropertyId::NavRight), last_id);
    // The first option has no neighbour on its left, so that side stays automatic until the group
    // is told otherwise.
    EXPECT_EQ(nav_of(first, Rml::PropertyId::NavLeft), "auto");

    // One setting of each kind: a written target, none, and an element, which is turned into "#"
    // and its id.
    radio->set_nav_manual(NavDirection::Right, "#elsewhere");
    radio->set_nav_none(NavDirection::Left);
    radio->set_nav_manual(NavDirection::Up, "#above");
    radio->set_nav(NavDirection::Down, *context.get_root_element());
    EXPECT_EQ(nav_of(radio, Rml::PropertyId::NavRight), "#elsewhere");
    EXPECT_EQ(nav_of(radio, Rml::PropertyId::NavLeft), "none");
    EXPECT_EQ(nav_of(last, Rml::PropertyId::NavRight), "#elsewhere");
    EXPECT_EQ(nav_of(first, Rml::PropertyId::NavRight), middle_id);
    EXPECT_EQ(nav_of(middle, Rml::PropertyId::NavRight), last_id);
    EXPECT_EQ(nav_of(first, Rml::PropertyId::NavLeft), "none");
    EXPECT_EQ(nav_of(middle, Rml::PropertyId::NavLeft), first_id);
    EXPECT_EQ(nav_of(last, Rml::PropertyId::NavLeft), middle_id);
    for (const RadioOption* o : {first, middle, last}) {
        EXPECT_EQ(nav_of(o, Rml::PropertyId::NavUp), "#above");
        EXPECT_EQ(nav_of(o, Rml::PropertyId::NavDown), "#" + context.get_root_element()->get_id());
    }
    // Resetting Right touches only the outer edge: the last option goes back to automatic, while
    // the middle one keeps its link to the last.
    radio->set_nav_auto(NavDirection::Right);
    EXPECT_EQ(nav_of(last, Rml::PropertyId::NavRight), "auto");
    EXPECT_EQ(nav_of(middle, Rml::PropertyId::NavRight), last_id);

    // Without options only the group itself takes the setting.
    Radio* empty = make({});
    empty->set_nav_none(NavDirection::Up);
    EXPECT_EQ(nav_of(empty, Rml::PropertyId::NavUp), "none");
}

TEST_F(Radios, ArrowKeysWalkTheLinkedOptionsWithoutSelecting) {
    Radio* radio = make({"a", "b", "c"});
    // The arrow keys move on from the focused element, so one option must have the focus first.
    ASSERT_TRUE(option(radio, 0)->focus());
    key(Rml::Input::KI_RIGHT);
    EXPECT_EQ(focused(), option(radio, 1)->get_base());
    key(Rml::Input::KI_RIGHT);
    EXPECT_EQ(focused(), option(radio, 2)->get_base());
    key(Rml::Input::KI_LEFT);
    EXPECT_EQ(focused(), option(radio, 1)->get_base());
    // Moving the focus is not a selection: the index stays 0 and nothing is reported until an
    // option is pressed.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(value_of(radio), 0u);
}

TEST_F(Radios, FocusReachesTheGroupsFocusCallback) {
    Radio* radio = make({"a", "b"});
    std::vector<bool> focus;
    radio->set_focus_callback([&](bool active) { focus.push_back(active); });
    ASSERT_TRUE(option(radio, 0)->focus());
    ASSERT_TRUE(option(radio, 1)->focus());
    // Moving from one option to the other gives false and then true: the old option's loss of
    // focus is reported before the new one's gain, so a listener sees the group inactive for a
    // moment.
    EXPECT_EQ(focus, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(option(radio, 1)->is_style_enabled("focus"));
    EXPECT_FALSE(option(radio, 0)->is_style_enabled("focus"));
}

TEST_F(Radios, OptionsAreUppercaseLabelsWithAMarkUnderTheSelectedOne) {
    Radio* radio = make({"off", "on"});
    const RadioOption* off = option(radio, 0);
    const RadioOption* on = option(radio, 1);
    EXPECT_FLOAT_EQ(computed(off).font_size, 20.0f);
    EXPECT_EQ(computed(off).font_weight, Rml::Style::FontWeight(700));
    EXPECT_EQ(computed(off).text_transform, Rml::Style::TextTransform::Uppercase);
    EXPECT_NEAR(padding_edge(off, Rml::BoxEdge::Top), 8.0f, 1e-4);
    // The bottom padding of 6.9 and the border of 1.1 add up to 8, the same as the top padding, so
    // the mark does not push the text off centre.
    EXPECT_NEAR(padding_edge(off, Rml::BoxEdge::Bottom), 6.9f, 1e-4);
    EXPECT_NEAR(off->get_base()->GetBox().GetEdge(Rml::BoxArea::Border, Rml::BoxEdge::Bottom), 1.1f, 1e-4);
    EXPECT_NEAR(off->get_base()->GetBox().GetEdge(Rml::BoxArea::Border, Rml::BoxEdge::Top), 0.0f, 1e-4);
    // 24 dp between neighbours, both from the top of the row.
    EXPECT_NEAR(on->get_absolute_left() - (off->get_absolute_left() + border_size(off).x), 24.0f, 1e-3);
    EXPECT_FLOAT_EQ(on->get_absolute_top(), off->get_absolute_top());

    EXPECT_EQ(computed(off).color, get_theme_color(ThemeColor::White));
    EXPECT_EQ(computed(on).color, get_theme_color(ThemeColor::TextInactive));
    draw();
    const auto bottom_mark = [&](const RadioOption* o) {
        // Half a pixel up from the bottom edge lands in the last row of the option, inside the
        // bottom border: an edge at 80 gives row 79.
        const int y = static_cast<int>(o->get_absolute_top() + border_size(o).y - 0.5f);
        return pixels.Pixel(static_cast<int>(o->get_absolute_left()) + 6, y);
    };
    const Rml::Colourb text = get_theme_color(ThemeColor::Text);
    // The unselected option's border takes up its room but is transparent, so selecting an option
    // does not shift the layout.
    EXPECT_EQ(bottom_mark(on).a, 0) << "no mark under an unselected option";
    EXPECT_EQ(bottom_mark(off).r, text.red);
    EXPECT_GT(bottom_mark(off).a, 0);

    // Hovering an unselected option lights its text; focus marks it in the secondary colour.
    move_to(static_cast<int>(on->get_absolute_left()) + 4, static_cast<int>(on->get_absolute_top()) + 10);
    EXPECT_EQ(computed(on).color, get_theme_color(ThemeColor::WhiteA80));
    leave();
    EXPECT_EQ(computed(on).color, get_theme_color(ThemeColor::TextInactive));
    // The time is fixed before the option gets the focus, because a focused option's colours
    // depend on it; 375 ms is the middle of the pulse.
    set_time_ms(375);
    ASSERT_TRUE(option(radio, 1)->focus());
    frame();
    EXPECT_EQ(computed(on).border_bottom_color, get_theme_color(ThemeColor::SecondaryA80));
}

TEST_F(Radios, AFocusedOptionsTextPulsesUntilFocusLeaves) {
    Radio* radio = make({"a", "b"});
    RadioOption* o = option(radio, 1);
    set_time_ms(375); // the middle of the pulse: Secondary
    ASSERT_TRUE(o->focus());
    frame();
    EXPECT_EQ(computed(o).color, get_theme_color(ThemeColor::Secondary));
    set_time_ms(750); // a period's boundary: SecondaryL
    frame();
    EXPECT_EQ(computed(o).color, get_theme_color(ThemeColor::SecondaryL));
    ASSERT_TRUE(option(radio, 0)->focus());
    // Half a period past the boundary is the middle of the pulse again. The option that lost the
    // focus must show its resting colour at that time, and the one that gained it must show
    // Secondary.
    set_time_ms(375 + 750);
    frame();
    EXPECT_EQ(computed(o).color, get_theme_color(ThemeColor::TextInactive));
    frame();
    EXPECT_EQ(computed(option(radio, 0)).color, get_theme_color(ThemeColor::Secondary));
}

} // namespace
