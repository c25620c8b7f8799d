/*
 * Turns the events an element receives into calls to registered callbacks: clicks, left-button
 * presses and, for draggable elements, drags. The enabled state is asked for at each event, so a
 * disabled element stays subscribed but runs no callback. Callbacks of one kind run in the order
 * they were added.
 */
#include "zarnui/clickable.hpp"

#include "zarnui/button.hpp"

namespace zarnui {

namespace {

// The drag bit is left out because the constructor adds it only for draggable elements.
constexpr std::uint32_t clickable_events = event_bit(EventType::Click) | event_bit(EventType::Hover) |
                                           event_bit(EventType::Enable) | event_bit(EventType::MouseButton);

} // namespace

Clickable::Clickable(ResourceId resource, Element* in_parent, bool draggable)
    : Element(resource, in_parent, clickable_events | (draggable ? event_bit(EventType::Drag) : 0u), "div", false) {
    set_cursor(Cursor::Pointer);
    if (draggable) {
        set_drag(Drag::Drag);
    }
}

Clickable::~Clickable() = default;

void Clickable::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Click:
        if (is_enabled()) {
            const auto& click = std::get<EventClick>(event.variant);
            for (std::size_t i = 0; i < click_callbacks.size(); i++) {
                click_callbacks[i](click.x, click.y);
            }
        }
        break;
    case EventType::Hover:
        // Both conditions must hold to switch the style on, so the end of a hover switches it off
        // even if the element was disabled in the meantime.
        set_style_enabled("hover", std::get<EventHover>(event.variant).active && is_enabled());
        break;
    case EventType::Enable: {
        apply_enabled_look(*this, std::get<EventEnable>(event.variant).active);
        break;
    }
    case EventType::Drag:
        if (is_enabled()) {
            const auto& drag = std::get<EventDrag>(event.variant);
            for (std::size_t i = 0; i < drag_callbacks.size(); i++) {
                drag_callbacks[i](drag.x, drag.y, drag.phase);
            }
        }
        break;
    case EventType::MouseButton: {
        const auto& press = std::get<EventMouseButton>(event.variant);
        // Runs on the press itself, not on the release, and for the left button only; a click is
        // handled apart, by its own event.
        if (is_enabled() && press.pressed && press.button == MouseButton::Left) {
            for (std::size_t i = 0; i < pressed_callbacks.size(); i++) {
                pressed_callbacks[i](press.x, press.y);
            }
        }
        break;
    }
    default: break;
    }
}

std::string_view Clickable::get_type_name() {
    return "Clickable";
}

void Clickable::add_pressed_callback(std::function<void(float, float)> callback) {
    pressed_callbacks.push_back(std::move(callback));
}

void Clickable::add_drag_callback(std::function<void(float, float, DragPhase)> callback) {
    drag_callbacks.push_back(std::move(callback));
}

} // namespace zarnui
