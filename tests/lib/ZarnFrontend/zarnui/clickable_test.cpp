// The plain clickable box: presses, drags and its looks, driven by pointer input.
#include "widget_fixture.hpp"

#include "zarnui/clickable.hpp"

#include "RmlUi/Core/Element.h"
#include "RmlUi/Core/EventListener.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace zarnui;
using zarnui_test::WidgetTest;

// Presses and drags land in one shared log in the order they arrive, so a test compares the whole
// sequence instead of separate counters.
class Clickables : public WidgetTest {
protected:
    // The box spans left to left + 80 and 40 to 120 - 40 = 80 downwards: with left 20, the point
    // 30,50 is inside it.
    Clickable* make(bool draggable, float left) {
        auto* box = context.create_element<Clickable>(context.get_root_element(), draggable);
        box->set_position(Position::Absolute);
        box->set_left(left, Unit::Dp);
        box->set_top(40, Unit::Dp);
        box->set_width(80, Unit::Dp);
        box->set_height(40, Unit::Dp);
        // Coordinates are cut to whole numbers, which keeps the log text exact: 30.0 and 50.0 give
        // "press 30,50".
        box->add_pressed_callback([this, box](float x, float y) {
            log.push_back("press " + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
            (void)box;
        });
        box->add_drag_callback([this](float, float, DragPhase phase) {
            log.push_back("drag " + std::to_string(static_cast<int>(phase)));
        });
        // The frame lays the box out; before it there is no area for the pointer to hit.
        frame();
        return box;
    }
    std::vector<std::string> log;
};

TEST_F(Clickables, OnlyALeftPressCallsAndItCallsBeforeTheClick) {
    auto* box = make(false, 20);
    auto* probe_click = box;
    // Stays -1 if no click arrives, which no log size can equal.
    int clicks_seen_at = -1;
    // A probe on the markup element: where in the log the click arrives.
    struct ClickProbe : Rml::EventListener {
        std::function<void()> on;
        void ProcessEvent(Rml::Event&) override { on(); }
    } probe;
    // The size of the log at the click tells the order: 1 means the press was logged before, 0
    // would mean the click came first.
    probe.on = [&] { clicks_seen_at = static_cast<int>(log.size()); };
    probe_click->get_base()->AddEventListener(Rml::EventId::Click, &probe);

    move_to(30, 50);
    press(1);
    release(1);
    press(2);
    release(2);
    EXPECT_TRUE(log.empty()) << log.front();
    press(0);
    EXPECT_EQ(log, (std::vector<std::string>{"press 30,50"}));
    release(0);
    EXPECT_EQ(log.size(), 1u) << "a release calls nothing";
    EXPECT_EQ(clicks_seen_at, 1) << "the click follows the press callback";
    EXPECT_TRUE(box->is_style_enabled("hover"));
    EXPECT_EQ(box->get_type_name(), "Clickable");
    // The probe is a local and the element outlives this body, so it has to be detached here.
    box->get_base()->RemoveEventListener(Rml::EventId::Click, &probe);
}

TEST_F(Clickables, CallbacksRunInTheOrderTheyWereAdded) {
    auto* box = make(false, 20);
    box->add_pressed_callback([this](float, float) { log.push_back("second"); });
    box->add_pressed_callback([this](float, float) { log.push_back("third"); });
    move_to(25, 45);
    press(0);
    release(0);
    EXPECT_EQ(log, (std::vector<std::string>{"press 25,45", "second", "third"}));
}

TEST_F(Clickables, ADisabledBoxCallsNothingAndTakesNoHover) {
    // Draggable, so that both a press and a drag would show in the log if the disabled box let
    // them through.
    auto* box = make(true, 20);
    box->set_enabled(false);
    EXPECT_TRUE(box->is_style_enabled("disabled"));
    EXPECT_EQ(zarnui_test::computed(box).focus, Rml::Style::Focus::None);
    move_to(30, 50);
    press(0);
    move_to(60, 60);
    release(0);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(box->is_style_enabled("hover"));
    box->set_enabled(true);
    EXPECT_FALSE(box->is_style_enabled("disabled"));
    EXPECT_EQ(zarnui_test::computed(box).focus, Rml::Style::Focus::Auto);
}

TEST_F(Clickables, OnlyADraggableBoxDrags) {
    auto* still = make(false, 20);
    move_to(30, 50);
    press(0);
    for (int x = 32; x <= 70; x += 4) {
        move_to(x, 55);
    }
    release(0);
    EXPECT_EQ(log, (std::vector<std::string>{"press 30,50"}));
    (void)still;

    log.clear();
    // This box covers 200 to 280 across, clear of the first one at 20 to 100, which is still
    // there.
    auto* handle = make(true, 200);
    move_to(210, 50);
    press(0);
    for (int x = 212; x <= 260; x += 4) {
        move_to(x, 55);
    }
    release(0);
    // Press, start, at least one move and end make four entries; the assertion also guards the
    // indexing below.
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log.front(), "press 210,50");
    EXPECT_EQ(log[1], "drag 1");
    EXPECT_EQ(log[2], "drag 2");
    EXPECT_EQ(log.back(), "drag 3");
    (void)handle;
}

} // namespace
