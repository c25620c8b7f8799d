/*
 * Feeds RmlUi events to elements and checks which zarnui events come out, at which element and
 * with what data. A test dispatches on the element's RmlUi side or moves the pointer in the main
 * context; the event is translated, filtered by the mask given at creation and recorded by the
 * Probe that receives it. Some kinds also travel up to the parents while others stop at the
 * target. Dispatching works with the context open or closed and leaves it as it was, whereas
 * Update comes from process_updates and needs no mask.
 */
#include "ui_fixture.hpp"

#include "zarnui/context.hpp"
#include "zarnui/document.hpp"
#include "zarnui/element.hpp"

#include "RmlUi/Core/Event.h"

#include <gtest/gtest.h>

namespace {

using namespace zarnui;
using zarnui_test::Probe;
using zarnui_test::UiTest;

constexpr std::uint32_t all_events = 0x7FEu;

TEST(MenuActions, TableLookups) {
    EXPECT_EQ(get_menu_action_for_key(72), MenuAction::Accept);
    EXPECT_EQ(get_menu_action_for_key(81), MenuAction::Toggle);
    EXPECT_EQ(get_menu_action_for_key(123), MenuAction::TabRight);
    // A key that isn't in the table gives None instead of an error, and None can be looked up in
    // turn and has an input number of its own.
    EXPECT_EQ(get_menu_action_for_key(73), MenuAction::None);
    EXPECT_EQ(get_menu_action_input(MenuAction::Back), 20u);
    EXPECT_EQ(get_menu_action_input(MenuAction::None), 24u);
}

TEST_F(UiTest, ClickBubblesHoverStaysAtTheTarget) {
    const ContextId id = open_new_context();
    Probe* outer =
        id.create_element<Probe>(id.get_root_element(), event_bit(EventType::Click) | event_bit(EventType::Hover));
    // Without a mask this element records nothing, but it doesn't stop the click on its way from
    // the child to the outer element.
    Probe* middle = id.create_element<Probe>(outer, 0u);
    Probe* child = id.create_element<Probe>(middle, event_bit(EventType::Click) | event_bit(EventType::Hover));
    // Closed on purpose: the dispatch has to open the context for the handlers itself and close it
    // afterwards, which the check at the end confirms.
    id.close();
    child->get_base()->DispatchEvent(Rml::EventId::Click,
                                     {{"mouse_x", Rml::Variant(3.0f)}, {"mouse_y", Rml::Variant(4.0f)}});
    child->get_base()->DispatchEvent(Rml::EventId::Mouseover, {});
    ASSERT_EQ(outer->count(EventType::Click), 1);
    EXPECT_EQ(std::get<EventClick>(outer->events[0].variant).x, 3.0f);
    EXPECT_EQ(std::get<EventClick>(outer->events[0].variant).y, 4.0f);
    EXPECT_EQ(child->count(EventType::Click), 1);
    EXPECT_EQ(middle->events.size(), 0u);
    EXPECT_EQ(child->count(EventType::Hover), 1);
    EXPECT_EQ(outer->count(EventType::Hover), 0);
    EXPECT_EQ(try_close_current_context(), ContextId::null()) << "the dispatch restores the open context";
    id.open();
}

TEST_F(UiTest, DragMoveBubblesStartAndEndStayAtTheTarget) {
    const ContextId id = open_new_context();
    Probe* outer = id.create_element<Probe>(id.get_root_element(), event_bit(EventType::Drag));
    Probe* child = id.create_element<Probe>(outer, event_bit(EventType::Drag));
    for (const Rml::EventId event : {Rml::EventId::Dragstart, Rml::EventId::Drag, Rml::EventId::Dragend}) {
        child->get_base()->DispatchEvent(event, {});
    }
    // The target gets all three phases in order. Only the move goes on to the parent, so that one
    // receives a single event.
    ASSERT_EQ(child->events.size(), 3u);
    EXPECT_EQ(std::get<EventDrag>(child->events[0].variant).phase, DragPhase::Start);
    EXPECT_EQ(std::get<EventDrag>(child->events[1].variant).phase, DragPhase::Move);
    EXPECT_EQ(std::get<EventDrag>(child->events[2].variant).phase, DragPhase::End);
    ASSERT_EQ(outer->events.size(), 1u);
    EXPECT_EQ(std::get<EventDrag>(outer->events[0].variant).phase, DragPhase::Move);
    EXPECT_EQ(get_current_context(), id) << "the dispatch leaves this thread's context open";
}

TEST_F(UiTest, MouseButtons) {
    const ContextId id = open_new_context();
    Probe* probe = id.create_element<Probe>(id.get_root_element(), event_bit(EventType::MouseButton));
    // A button number without a counterpart and a missing one are both dropped, so neither makes
    // an event.
    probe->get_base()->DispatchEvent(Rml::EventId::Mousedown, {{"button", Rml::Variant(3)}});
    probe->get_base()->DispatchEvent(Rml::EventId::Mousedown, {});
    EXPECT_TRUE(probe->events.empty());
    probe->get_base()->DispatchEvent(Rml::EventId::Mousedown,
                                     {{"button", Rml::Variant(1)}, {"mouse_x", Rml::Variant(5.0f)}});
    probe->get_base()->DispatchEvent(Rml::EventId::Mouseup, {{"button", Rml::Variant(0)}});
    ASSERT_EQ(probe->events.size(), 2u);
    const auto& down = std::get<EventMouseButton>(probe->events[0].variant);
    // Button 1 is the right one. Whether it was pressed comes from the kind of event, down or up,
    // and not from its parameters.
    EXPECT_EQ(down.button, MouseButton::Right);
    EXPECT_TRUE(down.pressed);
    EXPECT_EQ(down.x, 5.0f);
    EXPECT_FALSE(std::get<EventMouseButton>(probe->events[1].variant).pressed);
}

TEST_F(UiTest, KeysGiveNavigateAndMenuActions) {
    const ContextId id = open_new_context();
    Probe* probe = id.create_element<Probe>(id.get_root_element(),
                                            event_bit(EventType::Navigate) | event_bit(EventType::MenuAction));
    Probe* menu_only = id.create_element<Probe>(id.get_root_element(), event_bit(EventType::MenuAction));
    int asked = 0;
    // Counts how often the element is asked about navigation. It must stay at 0, since an element
    // without Navigate in its mask is never asked and goes straight to the menu action.
    menu_only->navigation_answer = [&](Rml::Event&) { return ++asked > 0; };
    const auto key = [](Element* e, int k) {
        e->get_base()->DispatchEvent(Rml::EventId::Keydown, {{"key_identifier", Rml::Variant(k)}});
    };

    // Four keys give three events: 90 is a direction and makes Navigate, 72 and 81 are menu keys
    // and make MenuAction, and 1 is neither.
    key(probe, 90);
    key(probe, 72);
    key(probe, 81);
    key(probe, 1);
    ASSERT_EQ(probe->events.size(), 3u);
    EXPECT_EQ(std::get<EventNavigate>(probe->events[0].variant).direction, NavDirection::Left);
    EXPECT_EQ(std::get<EventMenuAction>(probe->events[1].variant).action, MenuAction::Accept);
    EXPECT_EQ(std::get<EventMenuAction>(probe->events[2].variant).action, MenuAction::Toggle);

    key(menu_only, 72);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(menu_only->count(EventType::MenuAction), 1);

    // Answering true marks the key as handled by the element. That holds for menu keys as well as
    // directions: 72 gave Accept above and now gives nothing.
    probe->navigation_answer = [](Rml::Event&) { return true; };
    key(probe, 91);
    key(probe, 72);
    EXPECT_EQ(probe->events.size(), 3u) << "a handled key gives neither Navigate nor MenuAction";
}

TEST_F(UiTest, UpdateIgnoresTheMask) {
    const ContextId id = open_new_context();
    Probe* probe = id.create_element<Probe>(id.get_root_element(), 0u);
    // The first update is the one queued by the creation, the second is asked for below; both
    // arrive although the mask is 0.
    id.process_updates();
    probe->queue_update();
    id.process_updates();
    EXPECT_EQ(probe->count(EventType::Update), 2);
    (void)all_events;
}

// The document remembers the item the pointer rests on, for the first
// navigation key to start from, only while the pointer is on it: moved to
// another item it remembers that one, moved off every item it forgets.
TEST_F(UiTest, TheLastHoveredItemIsForgottenWhenThePointerLeavesIt) {
    const ContextId id = open_new_context();
    // Makes a focusable button 200 wide and 50 high at x 100. The two cover y 100 to 150 and 200
    // to 250, so the points (150, 120) and (150, 220) hit one each and (150, 400) misses both.
    const auto item = [&](float top) {
        Element* e = id.create_element<Element>(id.get_root_element(), event_bit(EventType::Hover), "button", false);
        e->enable_focus();
        e->set_tab_index_auto();
        e->set_position(Position::Absolute);
        e->set_left(100.0f, Unit::Px);
        e->set_top(top, Unit::Px);
        e->set_width(200.0f, Unit::Px);
        e->set_height(50.0f, Unit::Px);
        return e;
    };
    Element* first = item(100.0f);
    Element* second = item(200.0f);
    id.process_updates();
    Document* document = id.get_root_element();
    id.close();
    // The buttons need a layout before a pointer position can be matched to them.
    main->Update();
    const auto move = [&](int x, int y) {
        main->ProcessMouseMove(x, y, 0);
        main->Update();
    };
    move(150, 120);
    EXPECT_EQ(document->get_last_hovered(), first);
    move(150, 220);
    EXPECT_EQ(document->get_last_hovered(), second) << "from one item to the next";
    move(150, 400);
    EXPECT_EQ(document->get_last_hovered(), nullptr) << "the pointer left every item";
    // Goes back onto an item first, so that there is something to forget when the pointer leaves
    // the window.
    move(150, 120);
    main->ProcessMouseLeave();
    EXPECT_EQ(document->get_last_hovered(), nullptr) << "the pointer left the window";
    id.open();
}

} // namespace
