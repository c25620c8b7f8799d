/*
 * A single-line input element that keeps its current string in `text` and tells listeners when the
 * user edits it. Edits arrive as Text events, which store the string and then run the callbacks;
 * set_text goes the other way, writing the string to the element's value without calling them.
 */
#include "zarnui/text_input.hpp"

namespace zarnui {

namespace {

constexpr std::uint32_t text_input_events = event_bit(EventType::Focus) | event_bit(EventType::Text);

constexpr float input_min_width = 60.0f;
constexpr float input_padding = 8.0f;
constexpr float input_radius = 8.0f;

} // namespace

TextInput::TextInput(ResourceId resource, Element* in_parent, bool text_visible)
    : Element(resource, in_parent, text_input_events, "input", false) {
    // Hidden text relies on the element's "password" type; `text` and the callbacks still carry
    // the plain string.
    if (!text_visible) {
        set_attribute("type", "password");
    }
    set_min_width(input_min_width, Unit::Dp);
    set_border_color(ThemeColor::TextA50);
    set_border_width(border_width, Unit::Dp);
    // The border takes its share of the padding, so border and padding together come to 8 Dp
    // whatever border_width is.
    set_padding(input_padding - border_width, Unit::Dp);
    set_border_radius(input_radius, Unit::Dp);
    set_focusable(true);
    set_nav_auto(NavDirection::Up);
    set_nav_auto(NavDirection::Down);
    set_tab_index_auto();
    focus_style.set_border_color(ThemeColor::Primary);
    add_style(&focus_style, "focus");
}

TextInput::~TextInput() = default;

void TextInput::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Focus: {
        // The focus callback runs before the "focus" style is switched.
        const bool active = std::get<EventFocus>(event.variant).active;
        if (focus_callback) {
            focus_callback(active);
        }
        set_style_enabled("focus", active);
        break;
    }
    case EventType::Text:
        text = std::get<EventText>(event.variant).text;
        for (std::size_t i = 0; i < text_changed_callbacks.size(); i++) {
            text_changed_callbacks[i](text);
        }
        break;
    default: break;
    }
}

std::string_view TextInput::get_type_name() {
    return "TextInput";
}

void TextInput::set_text(std::string_view new_text) {
    text = std::string(new_text);
    set_value_attribute(text);
}

void TextInput::add_text_changed_callback(std::function<void(const std::string&)> callback) {
    text_changed_callbacks.push_back(std::move(callback));
}

} // namespace zarnui
