/*
 * Shows a row of text options with one checked, and reports when the choice changes. A click runs
 * the callback add_option gave the option, which focuses it and calls set_index_internal; that
 * moves the checked look and the primary focus, stores selected_index and calls the listeners.
 * Setting the index from code takes the same path but stays silent. The options vector keeps the
 * order of adding, so an option's index is its place in it. Navigation targets set on the row
 * reach only the options present at that moment, so set them after adding the options.
 */
#include "zarnui/radio.hpp"

#include "zarnui/button.hpp"
#include "zarnui/context.hpp"

#include <cmath>
#include <limits>

namespace zarnui {

namespace {

constexpr std::uint32_t radio_option_events = event_bit(EventType::Click) | event_bit(EventType::Focus) |
                                              event_bit(EventType::Hover) | event_bit(EventType::Enable) |
                                              event_bit(EventType::Update) | event_bit(EventType::MouseButton);
constexpr std::uint32_t radio_events =
    event_bit(EventType::Focus) | event_bit(EventType::Enable) | event_bit(EventType::Update);

constexpr float option_padding_top = 8.0f;
constexpr float radio_gap = 24.0f;

// A float or double index as a 32-bit unsigned number, truncated toward zero;
// what has no such number (NaN, negative, too large) wraps the way the integer
// conversion of the truncated value does.
std::uint32_t index_from_real(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    const double truncated = std::trunc(value);
    if (truncated >= 0.0 && truncated <= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
        return static_cast<std::uint32_t>(truncated);
    }
    // The remainder lies within 2^32 on either side of zero, so it fits a signed 64-bit number,
    // and the last cast wraps it: -1.0 becomes 4294967295 and 4294967298.0 becomes 2.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::fmod(truncated, 4294967296.0)));
}

} // namespace

RadioOption::RadioOption(ResourceId resource, Element* in_parent, std::string_view text, std::uint32_t in_index)
    : Element(resource, in_parent, radio_option_events, "label", true), index(in_index) {
    enable_focus();
    set_text(text);
    set_cursor(Cursor::Pointer);
    set_typography(LabelStyle::Label3);
    // The border is present from the start with alpha 0, so the checked and focus looks only
    // recolour it and the text does not shift.
    set_border_color(ThemeColor::Text, 0);
    set_border_bottom_width(border_width, Unit::Dp);
    set_color(ThemeColor::TextInactive);
    set_padding_top(option_padding_top, Unit::Dp);
    // The border's width is taken out of the bottom padding, so that both together match the 8 dp
    // at the top.
    set_padding_bottom(option_padding_top - border_width, Unit::Dp);
    set_text_transform(TextTransform::Uppercase);
    set_height_auto();
    set_opacity(1.0f);

    hover_style.set_color(ThemeColor::WhiteA80);
    checked_style.set_color(ThemeColor::White);
    checked_style.set_border_color(ThemeColor::Text);
    focus_style.set_border_color(ThemeColor::SecondaryA80);
    disabled_style.set_color(ThemeColor::TextInactive);
    disabled_style.set_opacity(0.5f);
    disabled_style.set_cursor(Cursor::None);
    add_style(&hover_style, "hover");
    add_style(&checked_style, "checked");
    add_style(&focus_style, "focus");
    add_style(&disabled_style, "disabled");
}

RadioOption::~RadioOption() = default;

void RadioOption::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Click:
        // A disabled option keeps the selection as it is.
        if (is_enabled() && pressed_callback) {
            pressed_callback(index);
        }
        break;
    case EventType::Hover: set_style_enabled("hover", std::get<EventHover>(event.variant).active); break;
    case EventType::Focus: {
        const bool active = std::get<EventFocus>(event.variant).active;
        set_style_enabled("focus", active);
        if (active) {
            // Starts the pulse. Each Update queues the next while the focus style is on, so the
            // chain ends by itself once the focus is gone.
            queue_update();
        }
        if (focus_callback) {
            focus_callback(active);
        }
        break;
    }
    case EventType::Enable: apply_enabled_look(*this, std::get<EventEnable>(event.variant).active); break;
    case EventType::Update:
        if (is_style_enabled("focus")) {
            focus_style.set_color(get_pulse_color(focus_pulse_period_ms));
            // focus_style was changed in place, so the styles are applied again for the new colour
            // to show.
            apply_styles();
            queue_update();
        }
        break;
    default: break;
    }
}

std::string_view RadioOption::get_type_name() {
    return "LabelRadioOption";
}

Radio::Radio(ResourceId resource, Element* in_parent)
    : Container(resource, in_parent, FlexDirection::Row, JustifyContent::FlexStart, radio_events) {
    set_gap(radio_gap, Unit::Dp);
    set_align_items(AlignItems::FlexStart);
    set_as_navigation_container(NavigationType::Horizontal);
}

Radio::~Radio() = default;

// Hands a navigation setting of the row to the options it concerns. Right leaves the row from the
// last option and Left from the first; the links between neighbours made in add_option must stay.
// Other directions leave from any option, so each one gets them. With three options, Right goes to
// options[2], Left to options[0], and Up to all three.
template <typename Apply>
void Radio::forward_nav(NavDirection direction, Apply&& apply) {
    if (options.empty()) {
        return;
    }
    switch (direction) {
    case NavDirection::Right: apply(*options.back()); break;
    case NavDirection::Left: apply(*options.front()); break;
    default:
        for (RadioOption* option : options) {
            apply(*option);
        }
        break;
    }
}

void Radio::set_nav_auto(NavDirection direction) {
    Container::set_nav_auto(direction);
    forward_nav(direction, [direction](RadioOption& option) { option.set_nav_auto(direction); });
}

void Radio::set_nav_none(NavDirection direction) {
    Container::set_nav_none(direction);
    forward_nav(direction, [direction](RadioOption& option) { option.set_nav_none(direction); });
}

void Radio::set_nav(NavDirection direction, const Element& target) {
    Container::set_nav(direction, target);
    forward_nav(direction, [direction, &target](RadioOption& option) { option.set_nav(direction, target); });
}

void Radio::set_nav_manual(NavDirection direction, const std::string& target) {
    Container::set_nav_manual(direction, target);
    forward_nav(direction, [direction, &target](RadioOption& option) { option.set_nav_manual(direction, target); });
}

void Radio::add_option(std::string_view text) {
    const auto index = static_cast<std::uint32_t>(options.size());
    RadioOption* option = get_current_context().create_element<RadioOption>(this, text, index);
    // The option passes its own index as pressed. Focus moves first, so listeners told of the new
    // index already find the option focused.
    option->set_pressed_callback([this, option](std::uint32_t pressed) {
        option->focus();
        set_index_internal(pressed, false, true);
    });
    // focus_callback is read when the event comes, not copied here, so one set after the options
    // were added still works.
    option->set_focus_callback([this](bool active) {
        if (focus_callback) {
            focus_callback(active);
        }
    });
    options.push_back(option);
    // The first option becomes the choice directly, without going through set_index_internal, so
    // no listener is called for it.
    if (options.size() == 1) {
        option->set_style_enabled("checked", true);
        option->set_as_primary_focus(true);
        selected_index = 0;
    } else {
        // Neighbours are linked both ways. The previous option was the last until now, so its
        // Right target is replaced by the new one.
        RadioOption* previous = options[options.size() - 2];
        previous->set_nav(NavDirection::Right, *option);
        option->set_nav(NavDirection::Left, *previous);
    }
}

// Moves the choice from selected_index to index. Without force, choosing the current index again
// does nothing, so a second click on the checked option calls no listener.
void Radio::set_index_internal(std::uint32_t index, bool force, bool notify) {
    if (index == selected_index && !force) {
        return;
    }
    if (selected_index < options.size()) {
        options[selected_index]->set_style_enabled("checked", false);
        options[selected_index]->set_as_primary_focus(false);
    }
    // An index past the end checks nothing but is still stored: with three options, 7 unchecks the
    // old one and get_input_value then returns 7. The test above keeps the next change from
    // reaching past the end.
    if (index < options.size()) {
        options[index]->set_style_enabled("checked", true);
        options[index]->set_as_primary_focus(true);
    }
    selected_index = index;
    if (notify) {
        // Listeners run in the order they were added and after selected_index is stored, so one
        // that asks for the input value gets the new index.
        for (std::size_t i = 0; i < index_changed_callbacks.size(); i++) {
            index_changed_callbacks[i](index);
        }
    }
}

void Radio::set_selected_index(std::uint32_t index) {
    set_index_internal(index, false, false);
}

void Radio::add_index_changed_callback(std::function<void(std::uint32_t)> callback) {
    index_changed_callbacks.push_back(std::move(callback));
}

ElementValue Radio::get_input_value() {
    return selected_index;
}

// Takes an index as a 32-bit unsigned number, a float or a double; a value of another kind leaves
// the choice alone. Listeners are not called.
void Radio::set_input_value(const ElementValue& value) {
    if (const auto* index = std::get_if<std::uint32_t>(&value)) {
        set_selected_index(*index);
    } else if (const auto* f = std::get_if<float>(&value)) {
        set_selected_index(index_from_real(*f));
    } else if (const auto* d = std::get_if<double>(&value)) {
        set_selected_index(index_from_real(*d));
    }
}

void Radio::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Enable: {
        const bool active = std::get<EventEnable>(event.variant).active;
        // The row's enabled state is handed down, since the options take the clicks and test their
        // own state.
        for (RadioOption* option : options) {
            option->set_enabled(active);
        }
        break;
    }
    case EventType::Focus:
        if (!options.empty() && focus_callback) {
            focus_callback(std::get<EventFocus>(event.variant).active);
        }
        break;
    default: break;
    }
}

std::string_view Radio::get_type_name() {
    return "LabelRadio";
}

} // namespace zarnui
