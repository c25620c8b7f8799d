// The drop-down select: initial values, reports of the select control and the
// change callbacks, hover and enabled looks, the caret that turns while the box
// is open, and a select control without its parts.
#include "widget_fixture.hpp"

#include "zarnui/label.hpp"
#include "zarnui/select.hpp"
#include "zarnui/svg.hpp"

#include "RmlUi/Core/ElementInstancer.h"
#include "RmlUi/Core/ElementText.h"
#include "RmlUi/Core/Elements/ElementFormControlSelect.h"
#include "RmlUi/Core/Factory.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace zarnui;
using zarnui_test::border_size;
using zarnui_test::computed;
using zarnui_test::padding_edge;
using zarnui_test::text_of;
using zarnui_test::WidgetTest;

// Each record starts with the shown text, then the value that initial strings and reports are
// matched against. Values run one ahead of the indices ("2" sits at index 1), so a test that
// confused value and index would fail.
const std::vector<SelectOption> three = {{"One", "1", 2}, {"Two", "2", 2}, {"Three", "3", 2}};

// Fixture for the select tests. GoogleTest builds a new one for each test, so calls starts empty
// every time.
class Selects : public WidgetTest {
protected:
    // The base set-up comes first because the text face is loaded on top of it. Text needs a face
    // to be measured, and the long-entry test compares line widths.
    void SetUp() override {
        WidgetTest::SetUp();
        load_text_face();
    }
    // Builds a select in a slot of known place and width, so tests can work in plain pixel
    // numbers. An initial string that matches no option's value leaves the select without a
    // selection.
    Select* make(std::vector<SelectOption> options, std::string initial) {
        // The slot is absolutely positioned, so a second select made in the same test lands on the
        // very same spot instead of below the first.
        Element* slot = context.create_element<Element>(context.get_root_element(), 0u, "div", false);
        slot->set_position(Position::Absolute);
        slot->set_left(20, Unit::Dp);
        slot->set_top(20, Unit::Dp);
        slot->set_width(240, Unit::Dp);
        Select* select = context.create_element<Select>(slot, std::move(options), std::move(initial));
        // Added after construction, so calls holds what is reported from here on, including
        // anything during the first frame below.
        select->add_change_callback([this](const SelectOption& option, std::int32_t index) {
            // Text and index go into one string: choosing the third entry records "Three@2", and a
            // single comparison then checks both the record and its index.
            calls.push_back(option.text + "@" + std::to_string(index));
        });
        // One update lays the select out; the helpers below read absolute positions and need that
        // done.
        frame();
        return select;
    }
    // Gives the active flags in option order and checks on the way that the "active" style agrees
    // with each flag. The check is a non-fatal EXPECT, so the vector still has one entry per
    // option after a mismatch.
    std::vector<bool> active(const Select* select) {
        std::vector<bool> out;
        for (const Option* o : select->get_option_elements()) {
            EXPECT_EQ(o->is_active(), o->is_style_enabled("active"));
            out.push_back(o->is_active());
        }
        return out;
    }
    // Reaches the library's own select control behind the widget, so tests can compare its
    // selection and box state with what the widget says.
    static Rml::ElementFormControlSelect& control(const Select* select) {
        // The cast goes to a pointer, so a wrong element type gives null and is handled here
        // rather than as std::bad_cast.
        auto* found = dynamic_cast<Rml::ElementFormControlSelect*>(select->get_base());
        if (found == nullptr) {
            // ASSERT macros need a function that returns void, so this throws instead; GoogleTest
            // turns the exception into a test failure.
            throw std::logic_error("not a select control");
        }
        return *found;
    }
    // Reads the text of the value part's first child. An empty string means either that there is
    // no child or that its text is empty.
    static std::string shown_value(const Select* select) {
        const Rml::Element* value = select->get_select_child_by_tag("selectvalue").get_base();
        return value->GetNumChildren() > 0 ? text_of(value->GetChild(0)) : std::string();
    }
    // Inside the field's left padding, clear of the shown value.
    void click_field(const Select* select) {
        // 24 is half of the field's 48 dp height. With the slot at 20, 20 the click lands at 26,
        // 44. The same click opens a closed box and closes an open one.
        click_at(static_cast<int>(select->get_absolute_left()) + 6, static_cast<int>(select->get_absolute_top()) + 24);
        // The caret follows the box during an update, so without this frame is_caret_turned would
        // still give the earlier state.
        frame();
    }
    // Needs the box to be open, since the option's position comes from its layout. No frame is
    // run, so hover tests see the state straight after the move.
    void point_at_option(const Option* option) {
        move_to(static_cast<int>(option->get_absolute_left()) + 6, static_cast<int>(option->get_absolute_top()) + 5);
    }
    void click_option(const Option* option) {
        // The pointer has to be on the option before the press, because press and release carry no
        // position of their own.
        point_at_option(option);
        press(0);
        release(0);
        frame();
    }
    // Bright caret pixels in the upper and lower half of its 24 px square.
    std::pair<int, int> caret_halves(const Select* select) {
        // The pixels are read from the last drawing, so it must be renewed before counting.
        draw();
        const int left = static_cast<int>(select->get_caret()->get_absolute_left());
        // The top is taken from the wrapper, not from the caret, so the sampled square has the
        // same height position in both caret states. 12 is (48 - 24) / 2, which centres the square
        // in the field.
        const int top = static_cast<int>(select->get_wrapper()->get_absolute_top()) + 12;
        int upper = 0;
        int lower = 0;
        for (int y = 0; y < 24; y++) {
            for (int x = 0; x < 24; x++) {
                const ui_test::Rgba p = pixels.Pixel(left + x, top + y);
                // Only pixels more than half opaque and strong in red count, which leaves out
                // faint edge pixels and dark surroundings.
                if (p.a > 128 && p.r > 200) {
                    (y < 12 ? upper : lower)++;
                }
            }
        }
        return {upper, lower};
    }
    // What the change callback reported, oldest first, as text@index.
    std::vector<std::string> calls;
    zarnui_test::InBuildFolder in_build_folder;
};

// The initial string is compared with the option values: "2" picks the record at index 1, whose
// text "Two" is then shown. Widget index, option flags, control selection and shown text must all
// agree.
TEST_F(Selects, AnInitialValueMakesItsOptionActiveAndShown) {
    Select* select = make(three, "2");
    EXPECT_EQ(select->get_selected_index(), 1);
    EXPECT_EQ(active(select), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(control(select).GetSelection(), 1);
    EXPECT_EQ(shown_value(select), "Two");
    EXPECT_EQ(select->get_option_elements()[1]->get_option().value, "2");
    // The default "" makes a missing attribute fail the comparison too.
    EXPECT_EQ(select->get_option_elements()[1]->get_base()->GetAttribute<Rml::String>("value", ""), "2");
    EXPECT_EQ(select->get_type_name(), "Select");
    EXPECT_EQ(select->get_option_elements()[0]->get_type_name(), "Option");
    // A selection that comes from the initial value is not a change, so nothing is reported.
    EXPECT_TRUE(calls.empty());
}

TEST_F(Selects, NoMatchingInitialValueLeavesNothingActive) {
    // One empty string and one unknown value; neither is among "1", "2" and "3", and both must end
    // at -1.
    for (const char* initial : {"", "9"}) {
        Select* select = make(three, initial);
        EXPECT_EQ(select->get_selected_index(), -1) << initial;
        EXPECT_EQ(active(select), (std::vector<bool>{false, false, false})) << initial;
        EXPECT_EQ(control(select).GetSelection(), -1) << initial;
        EXPECT_EQ(shown_value(select), "");
        // The next round's select takes the same place, so this one is hidden first. Hiding the
        // wrapper covers the focus ring and the caret as well as the select.
        select->get_wrapper()->hide();
    }
}

TEST_F(Selects, ChoosingAnEntryReportsTheRecordAndIndex) {
    Select* select = make(three, "");
    click_field(select);
    // Fatal, because clicking an entry means nothing while the box is closed.
    ASSERT_TRUE(control(select).IsSelectBoxVisible());
    click_option(select->get_option_elements()[2]);
    // Choosing an entry also closes the box.
    EXPECT_FALSE(control(select).IsSelectBoxVisible());
    EXPECT_EQ(calls, (std::vector<std::string>{"Three@2"}));
    EXPECT_EQ(select->get_selected_index(), 2);
    EXPECT_EQ(active(select), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(shown_value(select), "Three");
    // A report matching nothing clears every entry and calls nothing.
    select->process_event(Event::text("none"));
    EXPECT_EQ(active(select), (std::vector<bool>{false, false, false}));
    // The index keeps the last match, 2, although no entry is active any more. Code that reads the
    // index must not take it as proof that an entry is active.
    EXPECT_EQ(select->get_selected_index(), 2);
    EXPECT_EQ(calls.size(), 1u);
}

// The report carries a value, not an entry. Clicking A sends "x", which matches index 0 and index
// 1; both become active, but the later match sets the index and there is one callback, "B@1".
TEST_F(Selects, DuplicateValuesAreBothActiveAndTheLaterIndexIsReported) {
    Select* select = make({{"A", "x", 0}, {"B", "x", 1}, {"C", "y", 2}}, "");
    click_field(select);
    click_option(select->get_option_elements()[0]);
    EXPECT_EQ(active(select), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(calls, (std::vector<std::string>{"B@1"}));
    EXPECT_EQ(select->get_selected_index(), 1);
}

// With no records neither the initial "1" nor any later report can match, so the index stays at -1
// and no callback runs.
TEST_F(Selects, WithoutRecordsReportsChangeNothing) {
    Select* select = make({}, "1");
    EXPECT_TRUE(select->get_option_elements().empty());
    EXPECT_EQ(select->get_selected_index(), -1);
    select->process_event(Event::text("1"));
    select->process_event(Event::text(""));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(select->get_selected_index(), -1);
    // The height does not depend on having entries or a shown value.
    EXPECT_NEAR(border_size(select).y, 48, 1e-3);
    EXPECT_EQ(shown_value(select), "");
}

TEST_F(Selects, TheCaretTurnsWithinOneUpdateOfTheBoxOpeningAndClosing) {
    Select* select = make(three, "1");
    // The closed counts are the reference for every later comparison in this test.
    const auto [upper_closed, lower_closed] = caret_halves(select);
    EXPECT_GT(upper_closed, lower_closed) << "pointing down";
    // The triangle must reach into both halves; otherwise the swapped counts below would say less
    // about its shape.
    EXPECT_GT(lower_closed, 0);
    click_field(select); // opens and runs one update
    EXPECT_TRUE(control(select).IsSelectBoxVisible());
    EXPECT_TRUE(select->is_caret_turned());
    const auto [upper_open, lower_open] = caret_halves(select);
    // Turning the triangle over swaps the halves exactly: if closed gave 60 above and 20 below,
    // open must give 20 above and 60 below.
    EXPECT_EQ(upper_open, lower_closed) << "the same triangle turned over";
    EXPECT_EQ(lower_open, upper_closed);
    click_field(select); // closes
    EXPECT_FALSE(select->is_caret_turned());
    // Closing must bring back the very same picture, not merely a caret that points down.
    EXPECT_EQ(caret_halves(select), std::make_pair(upper_closed, lower_closed));
    // Escape closes it too.
    click_field(select);
    // Fatal, because Escape has to find an open box for the next check to mean anything.
    ASSERT_TRUE(select->is_caret_turned());
    key(Rml::Input::KI_ESCAPE);
    frame();
    EXPECT_FALSE(select->is_caret_turned());
}

TEST_F(Selects, TheFieldAndItsEntriesLook) {
    Select* select = make(three, "3");
    Element* wrapper = select->get_wrapper();
    // Fatal, since the lines below index up to child 2. The order is select, focus ring, caret.
    ASSERT_EQ(wrapper->get_children().size(), 3u);
    EXPECT_EQ(wrapper->get_children()[0], select);
    EXPECT_EQ(wrapper->get_children()[1]->get_type_name(), "FocusBorder");
    EXPECT_EQ(wrapper->get_children()[2], select->get_caret());
    EXPECT_EQ(select->get_parent(), wrapper);
    EXPECT_EQ(wrapper->get_parent()->get_children().size(), 1u) << "the wrapper took the select's place";
    EXPECT_NEAR(border_size(wrapper).x, 240, 1e-3);
    EXPECT_NEAR(border_size(wrapper).y, 48, 1e-3);
    EXPECT_NEAR(border_size(select).x, 240, 1e-3);
    EXPECT_NEAR(padding_edge(select, Rml::BoxEdge::Left), 16, 1e-4);
    EXPECT_FLOAT_EQ(computed(select).border_top_left_radius.value, 12.0f);
    EXPECT_FLOAT_EQ(computed(wrapper->get_children()[1]).border_top_left_radius.value, 16.4f);
    EXPECT_EQ(computed(select).border_top_color, get_theme_color(ThemeColor::ElevatedBorder));
    EXPECT_EQ(computed(select).color, get_theme_color(ThemeColor::Text));
    EXPECT_NEAR(border_size(select->get_caret()).x, 24, 1e-3);
    // The gap between the caret's right edge and the field's right edge. With the select at 20 the
    // caret starts at 220: 260 - 244 = 16, the same as the left padding.
    EXPECT_NEAR(select->get_absolute_left() + 240 - (select->get_caret()->get_absolute_left() + 24), 16, 1e-3);
    // The caret lies over the field, so it must let the pointer through; otherwise a click on it
    // would not reach the select.
    EXPECT_EQ(computed(select->get_caret()).pointer_events, Rml::Style::PointerEvents::None);
    // The control brings its own arrow part, which stays hidden because the caret takes that role.
    EXPECT_EQ(select->get_select_child_by_tag("selectarrow").get_base()->GetComputedValues().display,
              Rml::Style::Display::None);
    EXPECT_EQ(select->get_select_child_by_tag("selectbox").get_base()->GetComputedValues().background_color,
              get_theme_color(ThemeColor::Background3));

    // The entries' positions are checked next, and they need the open box.
    click_field(select);
    const Option* first = select->get_option_elements()[0];
    const Option* last = select->get_option_elements()[2];
    // The first 1.1 takes off the field's bottom border to reach its padding box, and the second
    // adds the box's own top border. They cancel out: 48 + 4 + 8 = 60 dp from the field's top to
    // the first entry.
    EXPECT_NEAR(first->get_absolute_top() - select->get_absolute_top(), 48 - 1.1f + 4 + 1.1f + 8, 1e-3)
        << "the box opens 4 dp below the field's padding box, then its border and padding";
    EXPECT_NEAR(first->get_base()->GetBox().GetEdge(Rml::BoxArea::Border, Rml::BoxEdge::Left), 4, 1e-4);
    EXPECT_NEAR(padding_edge(first, Rml::BoxEdge::Top), 12, 1e-4);
    EXPECT_NEAR(padding_edge(first->get_label(), Rml::BoxEdge::Left), 8, 1e-4);
    EXPECT_FLOAT_EQ(computed(first->get_label()).font_size, 18.0f);
    EXPECT_EQ(computed(first).color, get_theme_color(ThemeColor::TextDim));
    // The last entry is the selected one ("3"), so it has the bright mark and text while the first
    // stays dim.
    EXPECT_EQ(computed(last).border_left_color, get_theme_color(ThemeColor::PrimaryL));
    EXPECT_EQ(computed(last).color, get_theme_color(ThemeColor::PrimaryL));
    draw();
    // One pixel in from the left falls inside the 4 dp left border, so this samples the mark
    // itself and not the entry's background.
    const ui_test::Rgba mark =
        pixels.Pixel(static_cast<int>(last->get_absolute_left()) + 1, static_cast<int>(last->get_absolute_top()) + 10);
    const Rml::Colourb primary_l = get_theme_color(ThemeColor::PrimaryL);
    EXPECT_EQ(mark, (ui_test::Rgba{primary_l.red, primary_l.green, primary_l.blue, primary_l.alpha}));
}

// An entry longer than the field stands on one line: the open box grows past
// the field to hold it (up to twice the field's width) instead of breaking it.
TEST_F(Selects, ALongEntryStaysOnOneLineInAWiderBox) {
    // The short entry is selected, so the long text stands in the open box and not in the field.
    Select* select = make({{"Short", "1", 2}, {"Keyboard Profile (Player 4)", "2", 2}}, "1");
    click_field(select);
    const Option* longer = select->get_option_elements()[1];
    const Rml::Element* label = longer->get_label()->get_base();
    ASSERT_EQ(label->GetNumChildren(), 1);
    const auto* text = dynamic_cast<const Rml::ElementText*>(label->GetChild(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetLines().size(), 1u) << "the entry was broken";
    // Fatal, because front() on an empty vector is undefined behaviour.
    ASSERT_FALSE(text->GetLines().empty());
    // Guards the test itself: if the text were narrower than the 240 dp field, standing on one
    // line would prove nothing about the wider box.
    EXPECT_GT(text->GetLines().front().width, border_size(select).x) << "longer than the field, as meant";
    EXPECT_GE(border_size(longer).x, text->GetLines().front().width) << "the entry cut";
}

// Focus sits on the select, but the ring is its sibling inside the wrapper, so the "focus" style
// has to reach the wrapper as well.
TEST_F(Selects, FocusReachesTheWrapperAndItsRing) {
    Select* select = make(three, "1");
    ASSERT_TRUE(select->focus());
    EXPECT_TRUE(select->is_style_enabled("focus"));
    EXPECT_TRUE(select->get_wrapper()->is_style_enabled("focus"));
    EXPECT_EQ(computed(select).border_top_color, get_theme_color(ThemeColor::ElevatedBorderHard));
    // The focus colour pulses with time, so the clock is set before the frame that applies it. At
    // 375 ms the colour is Secondary.
    set_time_ms(375);
    frame();
    EXPECT_EQ(computed(select->get_wrapper()->get_children()[1]).border_top_color,
              get_theme_color(ThemeColor::Secondary));
    select->get_base()->Blur();
    frame();
    EXPECT_FALSE(select->get_wrapper()->is_style_enabled("focus"));
    // After the blur the ring is still an element in the wrapper, just fully transparent.
    EXPECT_EQ(computed(select->get_wrapper()->get_children()[1]).border_top_color.alpha, 0);
}

// Checks the field first and then the entries. The pointer is taken away between the steps so that
// no hover state carries over from one to the next.
TEST_F(Selects, HoverOnlyWhileEnabledAndOptionsSayWhenHovered) {
    Select* select = make(three, "1");
    const int x = static_cast<int>(select->get_absolute_left()) + 6;
    const int y = static_cast<int>(select->get_absolute_top()) + 24;
    move_to(x, y);
    EXPECT_TRUE(select->is_style_enabled("hover"));
    EXPECT_EQ(computed(select).background_color, get_theme_color(ThemeColor::Elevated));
    // The pointer leaves before the select is disabled, so the missing hover below comes from the
    // disabled state.
    leave();
    EXPECT_FALSE(select->is_style_enabled("hover"));

    select->set_enabled(false);
    move_to(x, y);
    EXPECT_FALSE(select->is_style_enabled("hover"));
    EXPECT_TRUE(select->is_style_enabled("disabled"));
    // The red, green and blue stay those of the normal border; the alpha is 51, a fifth of 255.
    EXPECT_EQ(computed(select).border_top_color, (Rml::Colourb{get_theme_color(ThemeColor::ElevatedBorder).red,
                                                               get_theme_color(ThemeColor::ElevatedBorder).green,
                                                               get_theme_color(ThemeColor::ElevatedBorder).blue, 51}));
    EXPECT_EQ(computed(select).focus, Rml::Style::Focus::None);
    EXPECT_EQ(computed(select).cursor, "");
    leave();
    // A disabled select could not be opened, and the entries are next.
    select->set_enabled(true);

    click_field(select);
    Option* second = select->get_option_elements()[1];
    Option* third = select->get_option_elements()[2];
    third->set_enabled(false);
    EXPECT_EQ(computed(third).cursor, "");
    // Options write to standard output when hover changes, so the capture must start before the
    // first move onto one.
    testing::internal::CaptureStdout();
    point_at_option(second);
    EXPECT_TRUE(second->is_style_enabled("hover"));
    EXPECT_EQ(computed(second).color, get_theme_color(ThemeColor::TextActive));
    point_at_option(third);
    EXPECT_FALSE(second->is_style_enabled("hover"));
    EXPECT_FALSE(third->is_style_enabled("hover"));
    const std::string out = testing::internal::GetCapturedStdout();
    // "Two" appears twice, once when the pointer comes and once when it goes. "Three" appears
    // once, for the arrival, even though that entry is disabled and does not take the hover style.
    EXPECT_EQ(out, "Option hovered: Two\nOption hovered: Two\nOption hovered: Three\n");
    // A press on the disabled entry chooses nothing.
    press(0);
    release(0);
    EXPECT_TRUE(calls.empty());
}

// A "select" that is a plain element: none of the control's parts.
class PartlessSelects : public Selects {
protected:
    // The last registration for a tag wins, so it comes after the base set-up; from then on
    // "select" creates a plain element.
    void SetUp() override {
        Selects::SetUp();
        Rml::Factory::RegisterElementInstancer("select", &plain);
    }
    // The factory keeps a pointer to this object, so it is a member and not a local of SetUp.
    Rml::ElementInstancerGeneric<Rml::Element> plain;
};

// The select looks up the control's parts while it is being built, so a missing part surfaces as
// an exception from create_element. The parent must then look as it did before.
TEST_F(PartlessSelects, ConstructionThrowsTheLookupsText) {
    Element* parent = context.get_root_element();
    const std::size_t before = parent->get_children().size();
    try {
        context.create_element<Select>(parent, three, std::string("1"));
        // Reached only if the constructor returned normally. An exception of another type is not
        // caught below and fails the test by itself.
        ADD_FAILURE() << "no throw";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Select element has no child with the specified tag name");
    }
    EXPECT_EQ(parent->get_children().size(), before) << "nothing is left behind";
    // Passing true counts the library's non-DOM children too, so a hidden leftover would also
    // show.
    EXPECT_EQ(parent->get_base()->GetNumChildren(true), 0);
    Element plain_element(ResourceId{0}, parent->get_base());
    // The lookup belongs to every Element, and called directly on a plain one it throws the same
    // type.
    EXPECT_THROW((void)plain_element.get_select_child_by_tag("selectbox"), std::runtime_error);
}

} // namespace
