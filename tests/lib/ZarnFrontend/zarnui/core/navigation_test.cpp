/*
 * Sends arrow keys to small boxes in a live document and checks which element has the focus
 * afterwards. The fixture opens a context and leaves it open, so that tests can build containers
 * and items in it. A key press focuses the starting box, closes the context for a layout pass,
 * dispatches the key and opens the context again for the next checks. Since the choice of target
 * can depend on geometry, boxes are placed at fixed coordinates. A listener above the Document
 * tells whether a key went unhandled, for the tests that attach it.
 */
#include "ui_fixture.hpp"

#include "zarnui/context.hpp"
#include "zarnui/document.hpp"

#include "RmlUi/Core/Context.h"
#include "RmlUi/Core/Input.h"

#include <gtest/gtest.h>

namespace {

using namespace zarnui;
using zarnui_test::UiTest;

class NavigationTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        id = open_new_context();
        root = id.get_root_element();
    }
    Element* container(Element* parent, NavigationType type, bool wrapping = false) {
        Element* e = id.create_element<Element>(parent, 0u, "div", false);
        e->set_as_navigation_container(type);
        e->set_nav_wrapping(wrapping);
        return e;
    }
    // A focusable box placed at (x, y), size 10 x 10, relative to its parent.
    Element* item(Element* parent, float x = 0, float y = 0) {
        Element* e = id.create_element<Element>(parent, 0u, "div", false);
        e->enable_focus();
        e->set_position(Position::Absolute);
        e->set_left(x, Unit::Px);
        e->set_top(y, Unit::Px);
        e->set_width(10, Unit::Px);
        e->set_height(10, Unit::Px);
        return e;
    }
    // Presses the key on the focused element; true when the Document handled it.
    bool press(Element* from, int key) {
        EXPECT_TRUE(from->focus());
        id.close();
        main->Update(); // the UI thread's frame lays the boxes out
        bool reached_above = false;
        markup_test_listener.function = [&](Rml::Event&) { reached_above = true; };
        // The event bubbles up from the focused element, so the listener on the context's root
        // hears it only when nothing below has stopped it.
        from->get_base()->DispatchEvent(Rml::EventId::Keydown, {{"key_identifier", Rml::Variant(key)}});
        id.open();
        return !reached_above;
    }
    Element* focused() { return id.get_focused_element(); }

    // Call this before press() where the result matters: without the listener nothing can report
    // an unhandled key, and press() gives true.
    void SetUpListener() { main->GetRootElement()->AddEventListener(Rml::EventId::Keydown, &markup_test_listener); }

    struct Listener : Rml::EventListener {
        void ProcessEvent(Rml::Event& event) override {
            if (function) {
                function(event);
            }
        }
        std::function<void(Rml::Event&)> function;
    } markup_test_listener;

    ContextId id{};
    Document* root = nullptr;
};

constexpr int up = Rml::Input::KI_UP, down = Rml::Input::KI_DOWN, left = Rml::Input::KI_LEFT,
              right = Rml::Input::KI_RIGHT;

TEST_F(NavigationTest, VerticalClimbsAndIsConsumedAtTheDocument) {
    SetUpListener();
    Element* list = container(root, NavigationType::Vertical);
    Element* a = item(list);
    Element* b = item(list, 0, 20);
    EXPECT_TRUE(press(a, down));
    EXPECT_EQ(focused(), b);
    // There is nothing below b, so the focus stays where it is, yet the key still counts as
    // handled.
    EXPECT_TRUE(press(b, down)) << "consumed at the Document";
    EXPECT_EQ(focused(), b);

    // With a box after the list, the same key now climbs out of the list and goes on to its next
    // sibling in the root.
    Element* after = item(root, 0, 100);
    EXPECT_TRUE(press(b, down));
    EXPECT_EQ(focused(), after);
    EXPECT_FALSE(press(after, 1)) << "other keys are left alone";
}

TEST_F(NavigationTest, WrappingUpGoesFromFirstToLast) {
    Element* list = container(root, NavigationType::Vertical, true);
    Element* first = item(list);
    // The middle box makes the far end differ from the direct neighbour, so wrapping cannot be
    // mistaken for a single step.
    item(list, 0, 20);
    Element* last = item(list, 0, 40);
    EXPECT_TRUE(press(first, up));
    EXPECT_EQ(focused(), last);
    EXPECT_TRUE(press(last, down));
    EXPECT_EQ(focused(), first);
}

TEST_F(NavigationTest, GridDownIntoAShorterRowKeepsTheColumnWithinIt) {
    Element* grid = container(root, NavigationType::VerticalGrid);
    Element* row1 = container(grid, NavigationType::HorizontalGrid);
    Element* row2 = container(grid, NavigationType::HorizontalGrid);
    item(row1, 0, 0);
    item(row1, 20, 0);
    Element* cell3 = item(row1, 40, 0);
    item(row2, 0, 20);
    // The third cell has column index 2, but the lower row ends at index 1, so this last box is
    // the one expected.
    Element* second = item(row2, 20, 20);
    EXPECT_TRUE(press(cell3, down));
    EXPECT_EQ(focused(), second);
}

TEST_F(NavigationTest, AutoTieGoesToTheSmallerVerticalGap) {
    Element* box = container(root, NavigationType::Auto);
    // Both candidates start 30 px to the right of this box; their tops are 50 px and 5 px lower.
    // The farther one is created first, so winning by order of creation would fail the test.
    Element* origin = item(box, 0, 50);
    item(box, 30, 100);
    Element* near = item(box, 30, 55);
    EXPECT_TRUE(press(origin, right));
    EXPECT_EQ(focused(), near);
}

TEST_F(NavigationTest, EnteringPrefersPrimaryFocusElseNearest) {
    Element* a = item(root, 50, 0);
    Element* row = container(root, NavigationType::Horizontal);
    item(row, 0, 40);
    // Straight below a, at the same x of 50, while its neighbours in the row are 50 px off to
    // either side.
    Element* nearest = item(row, 50, 40);
    Element* primary = item(row, 100, 40);
    EXPECT_TRUE(press(a, down));
    EXPECT_EQ(focused(), nearest);
    primary->set_as_primary_focus(true);
    // press() puts the focus back on a first, so both runs start from the same place and only the
    // primary mark differs.
    EXPECT_TRUE(press(a, down));
    EXPECT_EQ(focused(), primary);
}

TEST_F(NavigationTest, HiddenAndDisabledAreSkippedUnlessFocused) {
    Element* list = container(root, NavigationType::Vertical);
    Element* a = item(list);
    Element* hidden = item(list, 0, 20);
    Element* disabled = item(list, 0, 40);
    Element* d = item(list, 0, 60);
    hidden->hide();
    disabled->set_enabled(false);
    EXPECT_TRUE(press(a, down));
    EXPECT_EQ(focused(), d);
    // A focused element is in its list even when it would not qualify.
    a->set_enabled(false);
    // press() also expects focus() to succeed on the disabled box. The step from there must still
    // pass over the hidden and disabled ones.
    EXPECT_TRUE(press(a, down));
    EXPECT_EQ(focused(), d);
}

TEST_F(NavigationTest, ElementNotFoundIsCaughtAndTheKeyLeftUnhandled) {
    SetUpListener();
    Element* list = container(root, NavigationType::Vertical);
    Element* a = item(list);
    item(list, 0, 20);
    // The focus is taken while the list is still visible, and only then is the list hidden around
    // it.
    ASSERT_TRUE(a->focus());
    list->hide();
    // The key reaches the listener as unhandled, and the test runs on, so no exception escapes
    // from the dispatch.
    EXPECT_FALSE(press(a, down));
}

} // namespace
