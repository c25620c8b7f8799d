/*
 * Turns markup library events into the UI's own Event values and hands them to the element that
 * listens. register_event_listeners stores a mask of wanted event types and subscribes to the
 * matching library events; ProcessEvent then translates each one and passes it through
 * handle_event to process_event. While an event is handled, the context that owns the target's
 * document is open, and the context that was open before is put back afterwards. Key presses are
 * offered to navigation first, and the menu action table is asked only if navigation leaves them.
 */
#include "zarnui/events.hpp"

#include "zarnui/context.hpp"
#include "zarnui/document.hpp"
#include "zarnui/element.hpp"
#include "zarnui/ui_state.hpp"

#include "RmlUi/Core/Element.h"
#include "RmlUi/Core/ElementDocument.h"
#include "RmlUi/Core/Event.h"

#include <stdexcept>

namespace zarnui {

// No action and no number occurs in two rows, so the lookups below have one answer in either
// direction.
const std::array<MenuActionMapping, 6> menu_action_table = {{
    {MenuAction::Accept, 72, 19, 0x0D},
    {MenuAction::Apply, 17, 21, 0x66},
    {MenuAction::Back, 121, 20, 0x4000006A},
    {MenuAction::Toggle, 81, 18, 0x1B},
    {MenuAction::TabLeft, 122, 22, 0x4000006B},
    {MenuAction::TabRight, 123, 23, 0x4000006C},
}};

MenuAction get_menu_action_for_key(int key) {
    for (const MenuActionMapping& row : menu_action_table) {
        if (row.key == key) {
            return row.action;
        }
    }
    return MenuAction::None;
}

std::uint32_t get_menu_action_input(MenuAction action) {
    for (const MenuActionMapping& row : menu_action_table) {
        if (row.action == action) {
            return row.input;
        }
    }
    // 24 stands in no row, so a caller can tell an action without a mapping, such as None, from a
    // mapped one.
    return 24;
}

void Element::register_event_listeners(std::uint32_t mask) {
    // Kept because ProcessEvent reads it again: one Keydown listener serves two event types, and
    // only the mask tells which of them this element asked for.
    event_mask = mask;
    const auto has = [mask](EventType type) { return (mask & event_bit(type)) != 0; };
    const auto listen = [this](Rml::EventId event) { base->AddEventListener(event, this); };
    if (has(EventType::Click)) {
        listen(Rml::EventId::Click);
    }
    if (has(EventType::MouseButton)) {
        listen(Rml::EventId::Mousedown);
        listen(Rml::EventId::Mouseup);
    }
    if (has(EventType::Focus)) {
        listen(Rml::EventId::Focus);
        listen(Rml::EventId::Blur);
    }
    if (has(EventType::Hover)) {
        listen(Rml::EventId::Mouseover);
        listen(Rml::EventId::Mouseout);
    }
    if (has(EventType::Drag)) {
        listen(Rml::EventId::Drag);
        listen(Rml::EventId::Dragstart);
        listen(Rml::EventId::Dragend);
    }
    if (has(EventType::Text)) {
        listen(Rml::EventId::Change);
    }
    if (has(EventType::Navigate) || has(EventType::MenuAction)) {
        listen(Rml::EventId::Keydown);
    }
}

void Element::handle_event(const Event& event) {
    process_event(event);
}

void Element::ProcessEvent(Rml::Event& event) {
    // Contexts do not nest here: the open one is closed first and reopened at the very end. The
    // cases below therefore leave by break; a return would skip that restoration.
    const ContextId previous = try_close_current_context();
    ContextId own = ContextId::null();
    bool opened_here = false;
    if (Rml::Element* target = event.GetTargetElement()) {
        own = find_context_by_document(target->GetOwnerDocument());
        if (own != ContextId::null()) {
            // True only if this call opened the context, so that the end closes nothing it did not
            // open.
            opened_here = own.open_if_not_already();
        }
    }
    const auto mouse_x = [&] { return event.GetParameter<float>("mouse_x", 0.0f); };
    const auto mouse_y = [&] { return event.GetParameter<float>("mouse_y", 0.0f); };

    switch (event.GetId()) {
    case Rml::EventId::Mousedown:
    case Rml::EventId::Mouseup: {
        // A missing parameter reads as 3, which the range check below drops.
        int button = event.GetParameter<int>("button", 3);
        if (button >= 0 && button <= 2) {
            const float y = mouse_y();
            const float x = mouse_x();
            handle_event(
                Event::mouse_button(x, y, static_cast<MouseButton>(button), event.GetId() == Rml::EventId::Mousedown));
        }
        break;
    }
    case Rml::EventId::Click: {
        const float y = mouse_y();
        handle_event(Event::click(mouse_x(), y));
        break;
    }
    case Rml::EventId::Drag: {
        const float y = mouse_y();
        handle_event(Event::drag(mouse_x(), y, DragPhase::Move));
        break;
    }
    case Rml::EventId::Keydown: {
        // A missing identifier reads as 0, which matches neither a table row nor an arrow.
        const int key = event.GetParameter<int>("key_identifier", 0) & 0xFF;
        if ((event_mask & event_bit(EventType::Navigate)) != 0) {
            bool handled = false;
            try {
                handled = handle_navigation(event);
            } catch (const std::runtime_error&) {
                // A broken navigation tree leaves the key to the markup library.
                handled = false;
            }
            // A key that navigation used must not also act as an arrow or a menu action, so both
            // steps are skipped.
            if (handled) {
                break;
            }
            static constexpr NavDirection arrows[] = {NavDirection::Left, NavDirection::Up, NavDirection::Right,
                                                      NavDirection::Down};
            // The four arrow identifiers are consecutive in the order of the array: 91 gives
            // arrows[1], which is Up.
            if (key >= 90 && key <= 93) {
                handle_event(Event::navigate(arrows[key - 90]));
            }
        }
        if ((event_mask & event_bit(EventType::MenuAction)) != 0) {
            const MenuAction action = get_menu_action_for_key(key);
            if (action != MenuAction::None) {
                handle_event(Event::menu_action(action));
            }
        }
        break;
    }
    default: break;
    }

    // Events that bubble up from a child are ignored from here on; otherwise a parent would take
    // on the hover or focus of what it contains.
    if (event.GetPhase() == Rml::EventPhase::Target) {
        switch (event.GetId()) {
        case Rml::EventId::Mouseover:
            // While keys or a controller drive the UI the focus is the one
            // current item: the pointer's look waits until the mouse moves.
            if (own == ContextId::null()) {
                handle_event(Event::hover(true));
                break;
            }
            // The root hears of the pointer even while its look is held back.
            own.get_root_element()->pointer_entered(this);
            if (are_pointer_looks_shown()) {
                handle_event(Event::hover(true));
                own.get_root_element()->set_last_hovered(this);
            }
            break;
        case Rml::EventId::Mouseout:
            // Sent even if the matching hover(true) was held back, so process_event must accept an
            // end without a start.
            handle_event(Event::hover(false));
            if (own != ContextId::null()) {
                own.get_root_element()->pointer_left(this);
            }
            break;
        case Rml::EventId::Focus:
            handle_event(Event::focus(true));
            if (own != ContextId::null() && own.get_root_element() != this) {
                own.get_root_element()->request_focus_refresh();
            }
            break;
        case Rml::EventId::Blur: handle_event(Event::focus(false)); break;
        case Rml::EventId::Dragstart:
        case Rml::EventId::Dragend: {
            const float y = mouse_y();
            handle_event(Event::drag(mouse_x(), y,
                                     event.GetId() == Rml::EventId::Dragstart ? DragPhase::Start : DragPhase::End));
            break;
        }
        case Rml::EventId::Change:
            if ((event_mask & event_bit(EventType::Text)) != 0) {
                // The text comes from the element's attribute, not from the event; without that
                // attribute nothing is sent.
                if (const Rml::Variant* value = base->GetAttribute("value")) {
                    handle_event(Event::text(value->Get<std::string>()));
                }
            }
            break;
        default: break;
        }
    }

    if (opened_here) {
        own.close();
    }
    if (previous != ContextId::null()) {
        previous.open();
    }
}

} // namespace zarnui
