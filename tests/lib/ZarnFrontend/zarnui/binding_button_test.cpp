// The binding button: the binding text or the question icon, presses with the
// recording toggle, the breathing record dot and the looks per state.
#include "widget_fixture.hpp"

#include "zarnui/binding_button.hpp"
#include "zarnui/svg.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace zarnui;
using zarnui_test::border_size;
using zarnui_test::computed;
using zarnui_test::text_of;
using zarnui_test::WidgetTest;

// Exercises BindingButton through the widget fixture, by pointer input and by direct calls, and
// checks the result in computed styles and in drawn pixels. make builds a button in its own slot
// and hooks it to the press counter, click aims at its laid-out position, and dot_width measures
// the record dot in a fresh picture. The dot's size depends on the time the tests set, so a new
// time needs a frame before it is measured. gtest makes a new fixture object for each test, so the
// counter starts at 0.
class BindingButtons : public WidgetTest {
protected:
    BindingButton* make(const std::string& binding) {
        // The slot carries the position and the width, and the button fills it. Every slot has the
        // same place, so a test that makes several buttons hides the slot of the one before.
        Element* slot = context.create_element<Element>(context.get_root_element(), 0u, "div", false);
        slot->set_position(Position::Absolute);
        slot->set_left(20, Unit::Dp);
        slot->set_top(20, Unit::Dp);
        slot->set_width(200, Unit::Dp);
        slot->set_display(Display::Flex);
        auto* button = context.create_element<BindingButton>(slot, binding);
        // The counter belongs to the fixture, so the presses of all buttons made in one test add
        // up.
        button->add_pressed_callback([this] { presses++; });
        // The button needs a layout before click and dot_width can use its position and size.
        frame();
        return button;
    }
    std::string shown_text(const BindingButton* button) {
        const Rml::Element* text = button->get_text_element()->get_base();
        // An empty binding may leave the text element without a child; the check keeps GetChild(0)
        // from being read then.
        return text->GetNumChildren() > 0 ? text_of(text->GetChild(0)) : std::string();
    }
    void click(const BindingButton* button) {
        click_at(static_cast<int>(button->get_absolute_left()) + 10, static_cast<int>(button->get_absolute_top()) + 10);
        frame();
    }
    // Danger-red pixels along the dot's middle row, within the ring.
    int dot_width(const BindingButton* button) {
        // The pixels come from the last picture drawn, so it is renewed here and callers need only
        // a frame after a change.
        draw();
        const int cx = static_cast<int>(button->get_absolute_left() + border_size(button).x / 2);
        const int cy = static_cast<int>(button->get_absolute_top() + border_size(button).y / 2);
        int count = 0;
        // 27 pixels, 13 to each side of the centre: enough for a 24 dp dot, which reaches 12 out,
        // and short of the 36 wide ring, whose outer edge is 18 out.
        for (int x = cx - 13; x <= cx + 13; x++) {
            const ui_test::Rgba p = pixels.Pixel(x, cy);
            // Faint pixels at the dot's edge fail the alpha test, so the count can differ a little
            // from the computed width; the tests allow one pixel.
            if (p.a > 128 && p.r > 200 && p.g < 120) {
                count++;
            }
        }
        return count;
    }
    int presses = 0;
    zarnui_test::InBuildFolder in_build_folder;
};

TEST_F(BindingButtons, UnknownShowsTheQuestionIconAndOtherTextShowsItself) {
    // The match is exact: only upper-case UNKNOWN brings the icon, lower-case unknown is shown as
    // text, and an empty binding shows no icon either.
    const struct {
        const char* binding;
        bool icon;
        const char* text;
    } cases[] = {{"UNKNOWN", true, ""}, {"unknown", false, "unknown"}, {"A", false, "A"}, {"", false, ""}};
    for (const auto& c : cases) {
        BindingButton* button = make(c.binding);
        EXPECT_EQ(button->get_binding(), c.binding);
        EXPECT_EQ(computed(button->get_question_icon()).display != Rml::Style::Display::None, c.icon) << c.binding;
        EXPECT_EQ(computed(button->get_text_element()).display != Rml::Style::Display::None, !c.icon) << c.binding;
        EXPECT_EQ(shown_text(button), c.text) << c.binding;
        button->get_parent()->hide();
    }
    // Back and forth on one button.
    BindingButton* button = make("X");
    button->set_binding("UNKNOWN");
    frame();
    EXPECT_EQ(shown_text(button), "");
    EXPECT_EQ(computed(button->get_question_icon()).display, Rml::Style::Display::Block);
    button->set_binding("Y");
    frame();
    EXPECT_EQ(shown_text(button), "Y");
    EXPECT_EQ(computed(button->get_question_icon()).display, Rml::Style::Display::None);
    EXPECT_EQ(button->get_type_name(), "BindingButton");
}

TEST_F(BindingButtons, APressCallsBackAndTogglesRecording) {
    BindingButton* button = make("A");
    click(button);
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(button->is_recording());
    // Recording shows in the opacities: the overlay goes to 1 while the text and the icon go to 0,
    // and the second click turns overlay and text back.
    EXPECT_FLOAT_EQ(computed(button->get_overlay()).opacity, 1.0f);
    EXPECT_FLOAT_EQ(computed(button->get_text_element()).opacity, 0.0f);
    EXPECT_FLOAT_EQ(computed(button->get_question_icon()).opacity, 0.0f);
    click(button);
    EXPECT_EQ(presses, 2);
    EXPECT_FALSE(button->is_recording());
    EXPECT_FLOAT_EQ(computed(button->get_overlay()).opacity, 0.0f);
    EXPECT_FLOAT_EQ(computed(button->get_text_element()).opacity, 1.0f);
}

TEST_F(BindingButtons, ADisabledPressDoesNothing) {
    BindingButton* button = make("A");
    button->set_enabled(false);
    click(button);
    EXPECT_EQ(presses, 0);
    EXPECT_FALSE(button->is_recording());
    EXPECT_EQ(computed(button).focus, Rml::Style::Focus::None);
    EXPECT_EQ(computed(button).cursor, "");
    EXPECT_FLOAT_EQ(computed(button).opacity, 0.5f);
    // The click put the pointer on the button, so a missing hover state shows that a disabled
    // button does not react to it.
    EXPECT_FALSE(button->is_style_enabled("hover"));
}

TEST_F(BindingButtons, ACallbackThatStartsRecordingEndsThePressWithRecordingOff) {
    BindingButton* button = make("A");
    // The press flips the recording state after its callbacks have run: this one sets it to on,
    // and the flip then turns it off. Flipping before the callbacks would end with recording on.
    button->add_pressed_callback([button] { button->set_recording(true); });
    click(button);
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(button->is_recording());
}

TEST_F(BindingButtons, TheDotBreathesOnceEvery1500Milliseconds) {
    // The scale swings by 0.075 around 0.85: a quarter of the period, 375 ms, gives 0.925, three
    // quarters give 0.775, and 1875 ms is 375 ms of the next round.
    const struct {
        std::int64_t ms;
        float scale;
    } cases[] = {{0, 0.85f}, {375, 0.925f}, {750, 0.85f}, {1125, 0.775f}, {1500, 0.85f}, {1875, 0.925f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(record_dot_scale(c.ms), c.scale, 1e-5) << c.ms;
    }
    BindingButton* button = make("A");
    click(button);
    ASSERT_TRUE(button->is_recording());
    // 24 dp at 92.5 % and at 77.5 %; a fraction of a millisecond counts as none.
    set_time_ms(375.9);
    frame();
    // 24 * 0.925 is 22.2 pixels; the 19 expected further down comes from 24 * 0.775, which is
    // 18.6.
    EXPECT_NEAR(dot_width(button), 22, 1);
    set_time_ms(1125);
    frame();
    EXPECT_NEAR(dot_width(button), 19, 1);
    // Stopped: the dot keeps its last scale under a transparent overlay.
    button->set_recording(false);
    set_time_ms(375);
    frame();
    frame();
    EXPECT_EQ(dot_width(button), 0);
    button->set_recording(true);
    frame();
    // The time is still 375 ms, so one frame after the restart the dot has the width of that
    // moment, not the 19 pixels it had when recording stopped.
    EXPECT_NEAR(dot_width(button), 22, 1);
}

TEST_F(BindingButtons, ABindingChangedWhileRecordingShowsWhenItStops) {
    BindingButton* button = make("A");
    // Set directly and not by a click, which is why the press count is still 0 at the end.
    button->set_recording(true);
    button->set_binding("B");
    frame();
    EXPECT_EQ(shown_text(button), "B");
    // The text element takes the new binding while it is invisible, so stopping has only to bring
    // its opacity back.
    EXPECT_FLOAT_EQ(computed(button->get_text_element()).opacity, 0.0f);
    button->set_recording(false);
    frame();
    EXPECT_FLOAT_EQ(computed(button->get_text_element()).opacity, 1.0f);
    EXPECT_EQ(shown_text(button), "B");
    EXPECT_EQ(presses, 0);
}

TEST_F(BindingButtons, LooksPerState) {
    BindingButton* button = make("A");
    // The height is 2.2 short of 56, so 53.8, while the width is that of the slot.
    EXPECT_NEAR(border_size(button).y, 56 - 2.2f, 1e-3);
    EXPECT_NEAR(border_size(button).x, 200, 1e-3);
    EXPECT_EQ(computed(button->get_text_element()).font_family, "promptfont");
    EXPECT_FLOAT_EQ(computed(button->get_text_element()).font_size, 32.0f);
    EXPECT_NEAR(border_size(button->get_ring()).x, 36, 1e-3);
    EXPECT_EQ(computed(button->get_ring()).image_color, get_theme_color(ThemeColor::Danger));
    EXPECT_EQ(computed(button).background_color, get_theme_color(ThemeColor::ElevatedSoft));
    move_to(static_cast<int>(button->get_absolute_left()) + 10, static_cast<int>(button->get_absolute_top()) + 10);
    EXPECT_EQ(computed(button).background_color, get_theme_color(ThemeColor::Elevated));
    EXPECT_EQ(computed(button).border_top_color, get_theme_color(ThemeColor::ElevatedBorder));
    EXPECT_EQ(computed(button).color, get_theme_color(ThemeColor::Text));
    // The pointer leaves first, so that the Elevated background checked below comes from the focus
    // and not from hovering.
    leave();
    // The focus colour pulses with time; at 375 ms it is exactly Secondary, which lets the test
    // compare for equality.
    set_time_ms(375);
    ASSERT_TRUE(button->focus());
    frame();
    EXPECT_EQ(computed(button).color, get_theme_color(ThemeColor::Secondary));
    EXPECT_EQ(computed(button).border_top_color, get_theme_color(ThemeColor::Secondary));
    EXPECT_EQ(computed(button).background_color, get_theme_color(ThemeColor::Elevated));
    // The icons draw: the question mark in the middle of an unknown binding.
    button->set_binding("UNKNOWN");
    draw();
    EXPECT_NEAR(border_size(button->get_question_icon()).x, 32, 1e-3);
    int bright = 0;
    // Half of the icon's 32 pixels is taken off the button's centre, so the loops cover just the
    // icon's box.
    const int left = static_cast<int>(button->get_absolute_left() + border_size(button).x / 2) - 16;
    const int top = static_cast<int>(button->get_absolute_top() + border_size(button).y / 2) - 16;
    for (int y = 0; y < 32; y++) {
        for (int x = 0; x < 32; x++) {
            if (pixels.Pixel(left + x, top + y).a > 200) {
                bright++;
            }
        }
    }
    // A low bound out of 1024 pixels: it shows that the icon was inked without fixing its shape.
    EXPECT_GT(bright, 20);
}

} // namespace
