// The slider: snapping, the value text by kind, the handle's place, pointer and
// arrow input with their callbacks, focus and enabled looks.
#include "widget_fixture.hpp"

#include "zarnui/clickable.hpp"
#include "zarnui/label.hpp"
#include "zarnui/slider.hpp"

#include "RmlUi/Core/Element.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace zarnui;
using zarnui_test::border_size;
using zarnui_test::computed;
using zarnui_test::text_of;
using zarnui_test::WidgetTest;

// The slot puts the track area at x 100 to 300: 60 dp of text, 20 dp margin.
constexpr int slot_left = 20;
// 60 of text, 20 of margin and 200 of track make up the 280.
constexpr int slot_width = 280;
// The slot's 20 plus 60 of text plus 20 of margin.
constexpr int track_left = 100;
// With the default range of 0 to 100 each pixel is worth 0.5, which is how the tests turn a press
// position into a value.
constexpr int track_width = 200;
constexpr int row_top = 40;

// Fixture for the slider tests; calls gathers the values that the change callback reports.
class Sliders : public WidgetTest {
protected:
    // The slot fixes where the track lies, so tests can give pointer positions as offsets from
    // track_left. The frame at the end lays the handle out before its position is read.
    Slider* make(SliderType type = SliderType::Decimal) {
        Element* slot = context.create_element<Element>(context.get_root_element(), 0u, "div", false);
        slot->set_position(Position::Absolute);
        slot->set_left(slot_left, Unit::Dp);
        slot->set_top(row_top, Unit::Dp);
        slot->set_width(slot_width, Unit::Dp);
        Slider* slider = context.create_element<Slider>(slot, type);
        slider->add_value_changed_callback([this](double value) { calls.push_back(value); });
        frame();
        return slider;
    }
    // Reads the label's text node, so it shows the formatted text as last set, or an empty string
    // when the label has no child.
    std::string shown(const Slider* slider) {
        const Rml::Element* label = slider->get_value_label()->get_base();
        return label->GetNumChildren() > 0 ? text_of(label->GetChild(0)) : std::string();
    }
    // Measured from the laid-out box: at value 50 the 16 wide handle starts at 192, so its centre
    // is 200. A frame must have run since the last value change.
    float handle_centre(const Slider* slider) {
        return slider->get_handle()->get_absolute_left() + border_size(slider->get_handle()).x / 2.0f;
    }
    // The track is 2 high, so one below its top is its middle.
    int track_y(const Slider* slider) { return static_cast<int>(slider->get_track()->get_absolute_top()) + 1; }
    // A press on the track area at x; the release follows.
    void press_at(const Slider* slider, int x) {
        // The press has no position of its own, so the move has to come first.
        move_to(x, track_y(slider));
        press(0);
        release(0);
        frame();
    }
    // Reported values, oldest first. Values set by code must not appear here.
    std::vector<double> calls;
};

TEST_F(Sliders, AFreshSliderShows50WithTheHandleInTheMiddle) {
    Slider* slider = make();
    EXPECT_EQ(shown(slider), "50");
    // std::get throws if the variant holds another type, so this also pins that the slider hands
    // out a double.
    EXPECT_EQ(std::get<double>(slider->get_input_value()), 50.0);
    EXPECT_NEAR(slider->get_track_area()->get_absolute_left(), track_left, 1e-3);
    EXPECT_NEAR(border_size(slider->get_track_area()).x, track_width, 1e-3);
    EXPECT_NEAR(handle_centre(slider), track_left + track_width / 2, 1e-3);
    EXPECT_NEAR(border_size(slider->get_value_label()).x, 60, 1e-3);
    EXPECT_NEAR(border_size(slider->get_track()).y, 2, 1e-3);
    EXPECT_NEAR(border_size(slider->get_handle()).x, 16, 1e-3);
    EXPECT_NEAR(border_size(slider->get_handle()).y, 16, 1e-3);
    // The handle's middle sits on the track's middle.
    EXPECT_NEAR(slider->get_handle()->get_absolute_top() + 8, slider->get_track()->get_absolute_top() + 1, 1e-3);
    // The 16 high handle reaches 7 above the 2 high track, so it fits below the track area's top.
    EXPECT_NEAR(slider->get_track()->get_absolute_top() - slider->get_track_area()->get_absolute_top(), 8, 1e-3);
    EXPECT_FLOAT_EQ(computed(slider->get_value_label()).font_size, 20.0f);
    EXPECT_EQ(computed(slider->get_handle()).background_color, get_theme_color(ThemeColor::TextDim));
    EXPECT_EQ(computed(slider->get_track()).background_color, get_theme_color(ThemeColor::WhiteA50));
    EXPECT_EQ(slider->get_type_name(), "Slider");
    EXPECT_TRUE(calls.empty());
}

TEST_F(Sliders, ValuesSnapToTheStepWithHalvesAwayFromZero) {
    // A double holds both 32-bit limits exactly, so the cases can be compared with EXPECT_EQ.
    constexpr double int_max = std::numeric_limits<std::int32_t>::max();
    constexpr double int_min = std::numeric_limits<std::int32_t>::min();
    const struct {
        double value, step, stored;
    } cases[] = {
        {12.5, 5, 15},
        {12.4, 5, 10},
        {-12.5, 5, -15},
        {-12.4, 5, -10},
        {7.3, 0, 7.3},
        {0.3, 0.25, 0.25},
        {0.375, 0.25, 0.5},
        {99, -10, 100},
        // A quotient beyond the 32-bit range is held at its end before it is rounded.
        {1e12, 1, int_max},
        {-1e12, 1, int_min},
        {5e9, 0.5, int_max * 0.5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(snap_slider_value(c.value, c.step), c.stored) << c.value << " step " << c.step;
    }
    Slider* slider = make();
    slider->set_step_value(5);
    // The same snapping through the slider: set_value stores the snapped number, not the one
    // passed in.
    slider->set_value(12.5);
    EXPECT_EQ(slider->get_value(), 15.0);
    slider->set_value(12.4);
    EXPECT_EQ(slider->get_value(), 10.0);
    EXPECT_TRUE(calls.empty()) << "set by code";
}

// A press turns its offset on the track into a value and then snaps it: 25 of 200 pixels is 12.5,
// stored as 15, while 24 pixels is 12, stored as 10.
TEST_F(Sliders, APointerGivesTheSnappedValue) {
    Slider* slider = make();
    slider->set_step_value(5);
    press_at(slider, track_left + 25); // 12.5
    EXPECT_EQ(slider->get_value(), 15.0);
    press_at(slider, track_left + 24); // 12
    EXPECT_EQ(slider->get_value(), 10.0);
    EXPECT_EQ(calls, (std::vector<double>{15.0, 10.0}));
    EXPECT_EQ(shown(slider), "10");
    // The press also moved the focus to the slider.
    EXPECT_EQ(focused(), slider->get_base());
    // The track area's first and last pixel.
    press_at(slider, track_left);
    // The last pixel is 199 / 200 of the way, 99.5, and only the snapping takes it to 100.
    press_at(slider, track_left + track_width - 1);
    EXPECT_EQ(calls, (std::vector<double>{15.0, 10.0, 0.0, 100.0}));
}

TEST_F(Sliders, WithoutAStepArrowsChangeNothingAndThePointerSetsAnyValue) {
    Slider* slider = make();
    // Keys go to the focused element, so without focus the unchanged value below would prove
    // nothing.
    ASSERT_TRUE(slider->focus());
    key(Rml::Input::KI_RIGHT);
    key(Rml::Input::KI_LEFT);
    EXPECT_EQ(slider->get_value(), 50.0);
    EXPECT_TRUE(calls.empty());
    press_at(slider, track_left + 33);
    // 33 pixels at 0.5 each; with no step the value is stored unsnapped.
    EXPECT_EQ(slider->get_value(), 16.5);
    EXPECT_EQ(calls, (std::vector<double>{16.5}));
}

TEST_F(Sliders, ArrowsStepAndClampThenSnapAgain) {
    Slider* slider = make(SliderType::Integer);
    slider->set_min_value(0);
    slider->set_max_value(10);
    slider->set_step_value(3);
    // 9 is the highest multiple of 3 in the range, so the next step up runs into the maximum.
    slider->set_value(9);
    ASSERT_TRUE(slider->focus());
    EXPECT_EQ(focused(), slider->get_base());
    // 12 clamps to 10, which snaps back to 9: no change.
    key(Rml::Input::KI_RIGHT);
    // 10 / 3 is 3.33, which rounds to 3 and gives 9 again. Since the value did not change, no
    // callback runs.
    EXPECT_EQ(slider->get_value(), 9.0);
    EXPECT_TRUE(calls.empty());
    key(Rml::Input::KI_LEFT);
    EXPECT_EQ(slider->get_value(), 6.0);
    EXPECT_EQ(focused(), slider->get_base()) << "left and right stay on the slider";
    key(Rml::Input::KI_LEFT);
    key(Rml::Input::KI_LEFT);
    key(Rml::Input::KI_LEFT);
    // Four presses to the left but three reports: 6, 3 and 0. The last one reaches -3, is clamped
    // to 0, and changes nothing.
    EXPECT_EQ(calls, (std::vector<double>{6.0, 3.0, 0.0}));
    frame();
    EXPECT_EQ(shown(slider), "0");
    EXPECT_NEAR(handle_centre(slider), track_left, 1e-3);
}

TEST_F(Sliders, SettingsApplyOnlyAtTheNextValueChange) {
    Slider* slider = make();
    slider->set_precision(1);
    // The slider already holds 50, so this is no change and the new precision is not applied yet.
    slider->set_value(50);
    frame();
    EXPECT_EQ(shown(slider), "50");
    slider->set_max_value(200);
    frame();
    // With a maximum of 200 the value 50 belongs a quarter of the way along, yet the handle stays
    // in the middle until the value changes.
    EXPECT_NEAR(handle_centre(slider), track_left + track_width / 2, 1e-3) << "the handle stays";
    // A real change applies both settings at once: one decimal in the text, and 25 of 200 puts the
    // handle at an eighth of the track, x 125.
    slider->set_value(25);
    frame();
    EXPECT_EQ(shown(slider), "25.0");
    EXPECT_NEAR(handle_centre(slider), track_left + track_width / 8, 1e-3);
    EXPECT_TRUE(calls.empty());
}

// The handle lies on the track, which lies in the track area, so one press concerns all three; the
// value must still be computed and reported once.
TEST_F(Sliders, PressingOrDraggingTheHandleFollowsThePointerOnceAChange) {
    Slider* slider = make();
    std::vector<bool> focus;
    slider->set_focus_callback([&](bool active) { focus.push_back(active); });
    const int y = track_y(slider);
    // The handle spans 192 to 208: a press right of its middle moves the value there.
    move_to(205, y);
    press(0);
    // 205 is 105 pixels into the track, and 105 * 0.5 = 52.5.
    EXPECT_EQ(slider->get_value(), 52.5);
    EXPECT_EQ(calls, (std::vector<double>{52.5})) << "the handle, track and track area compute it once";
    EXPECT_EQ(focused(), slider->get_base());
    // The repeated 250 must not give a second report, and 400 is past the track's end at 300, so
    // it is clamped to 100.
    for (const int x : {210, 230, 250, 250, 400}) {
        // 20 below the track's middle is off the 16 high handle: a drag keeps following the
        // pointer once it has begun.
        move_to(x, y + 20);
    }
    release(0);
    frame();
    EXPECT_EQ(slider->get_value(), 100.0);
    // Fatal, because back() below needs at least one entry. It sets a lower limit and leaves the
    // exact number of reports open.
    ASSERT_GE(calls.size(), 3u);
    for (std::size_t i = 1; i < calls.size(); i++) {
        EXPECT_NE(calls[i], calls[i - 1]) << "one callback per change";
    }
    EXPECT_EQ(calls.back(), 100.0);
    EXPECT_EQ(shown(slider), "100");
    EXPECT_NEAR(handle_centre(slider), track_left + track_width, 1e-3);
    // Focus was reported once, at the press, and not again while dragging.
    EXPECT_EQ(focus, (std::vector<bool>{true}));
}

TEST_F(Sliders, KindsFormatTheValueText) {
    const struct {
        SliderType type;
        double value;
        std::int32_t precision;
        const char* text;
    } cases[] = {
        {SliderType::Decimal, 0.125, 3, "0.125"},
        {SliderType::Decimal, 7, 0, "7"},
        {SliderType::Decimal, -2.5, 2, "-2.50"},
        {SliderType::Percent, 75, 0, "75%"},
        {SliderType::Percent, 0.75, 2, "0%"},
        {SliderType::Percent, -3.7, 0, "-3%"},
        {SliderType::Integer, 42.9, 3, "42"},
        {static_cast<SliderType>(7), -1.5, 0, "-1"},
        // Beyond the 32-bit range the integer kinds show the range's end.
        {SliderType::Integer, 1e12, 0, "2147483647"},
        {SliderType::Percent, -1e12, 0, "-2147483648%"},
        // At most 31 characters.
        {SliderType::Decimal, 1, 40, "1.00000000000000000000000000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_slider_value(c.type, c.value, c.precision), c.text) << c.text;
    }
    // The same formatting seen through a slider's label.
    Slider* percent = make(SliderType::Percent);
    percent->set_value(75);
    frame();
    EXPECT_EQ(shown(percent), "75%");
}

TEST_F(Sliders, InputValuesSetTheValueWithoutCallbacks) {
    const struct {
        ElementValue value;
        double stored;
    } cases[] = {
        {ElementValue{std::uint32_t{7}}, 7.0},
        {ElementValue{2.5f}, 2.5},
        {ElementValue{33.25}, 33.25},
        {ElementValue{}, 33.25},
        {ElementValue{std::string("80")}, 33.25},
    };
    // One slider serves all cases, so their order matters: the empty and the string value must
    // leave the 33.25 of the case before them.
    Slider* slider = make();
    for (const auto& c : cases) {
        slider->set_input_value(c.value);
        EXPECT_EQ(std::get<double>(slider->get_input_value()), c.stored) << c.value.index();
    }
    EXPECT_TRUE(calls.empty());
}

// With minimum equal to maximum there is no range to divide by, so the handle is placed at the
// start. The value itself is not clamped by set_value: 7 stays 7 outside the range 5 to 5.
TEST_F(Sliders, AnEmptyRangePutsTheHandleAtTheStart) {
    Slider* slider = make();
    slider->set_min_value(5);
    slider->set_max_value(5);
    slider->set_value(7);
    frame();
    EXPECT_EQ(slider->get_value(), 7.0);
    EXPECT_NEAR(handle_centre(slider), track_left, 1e-3);
    EXPECT_EQ(shown(slider), "7");
}

TEST_F(Sliders, TheFocusedHandlePulsesAndADisabledOneIsBW25) {
    Slider* slider = make();
    // The clock is set before the frame, which reads it for the pulse; at 375 ms the colour is
    // Secondary.
    set_time_ms(375);
    ASSERT_TRUE(slider->focus());
    frame();
    EXPECT_EQ(computed(slider->get_handle()).background_color, get_theme_color(ThemeColor::Secondary));
    EXPECT_TRUE(slider->get_handle()->is_style_enabled("focus"));
    slider->get_base()->Blur();
    frame();
    EXPECT_EQ(computed(slider->get_handle()).background_color, get_theme_color(ThemeColor::TextDim));

    slider->set_enabled(false);
    frame();
    EXPECT_EQ(computed(slider->get_handle()).background_color, get_theme_color(ThemeColor::BW25));
    EXPECT_EQ(computed(slider).focus, Rml::Style::Focus::None);
    EXPECT_EQ(computed(slider).cursor, "");
    // A disabled slider refuses focus and says so in the return value.
    EXPECT_FALSE(slider->focus());
    // Would give 5 if the press counted; the same press is repeated below with the slider enabled.
    press_at(slider, track_left + 10);
    EXPECT_EQ(slider->get_value(), 50.0);
    EXPECT_TRUE(calls.empty());
    draw();
    // Sampled at the handle's centre, where the handle covers the track, so the pixel is the
    // handle's own colour.
    const ui_test::Rgba centre = pixels.Pixel(static_cast<int>(handle_centre(slider)), track_y(slider));
    const Rml::Colourb bw25 = get_theme_color(ThemeColor::BW25);
    EXPECT_EQ(centre, (ui_test::Rgba{bw25.red, bw25.green, bw25.blue, bw25.alpha}));

    slider->set_enabled(true);
    frame();
    EXPECT_EQ(computed(slider->get_handle()).background_color, get_theme_color(ThemeColor::TextDim));
    EXPECT_EQ(computed(slider).cursor, "pointer");
    press_at(slider, track_left + 10);
    // 10 pixels at 0.5 each. The single entry also shows that the press made while disabled was
    // not kept for later.
    EXPECT_EQ(calls, (std::vector<double>{5.0}));
}

} // namespace
