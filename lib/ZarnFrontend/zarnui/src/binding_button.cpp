/*
 * Draws and runs a button that shows one input binding as a glyph, or a question icon when the
 * binding is unknown. A click runs the pressed callbacks and then switches recording, during which
 * an overlay with a breathing dot replaces the glyph. Both the dot and the focus colour are
 * animated by updates that queue the next one while recording or focus lasts. Display chooses
 * between glyph and icon and opacity hides both, so the binding may change during a recording
 * without showing through.
 */
#include "zarnui/binding_button.hpp"

#include "zarnui/button.hpp"
#include "zarnui/context.hpp"
#include "zarnui/svg.hpp"

#include "vetrin/time.hpp"

#include <cmath>

namespace zarnui {

namespace {

// The Update event that process_event also handles is not listed; the button asks for it through
// queue_update.
constexpr std::uint32_t binding_events = event_bit(EventType::Click) | event_bit(EventType::Focus) |
                                         event_bit(EventType::Hover) | event_bit(EventType::Enable);

// The top and bottom borders are taken off the 56 dp.
constexpr float button_height = 56.0f - 2.0f * border_width;
constexpr float button_padding = 8.0f;
constexpr float button_radius = 8.0f;
constexpr float glyph_size = 32.0f;
constexpr float dot_size = 24.0f;
constexpr float ring_size = 36.0f;

// The dot breathes between 77.5 % and 92.5 % once every 1.5 s.
constexpr double dot_scale_middle = 0.85;
constexpr double dot_scale_swing = 0.075;
constexpr double dot_period_ms = 1500.0;
constexpr double dot_pi = 3.14159;

// The 50 % offsets put the element's top left corner at the parent's middle, and the translation
// pulls it back by half its own size: a 32 dp glyph moves 16 dp left and 16 dp up.
void centre(Element& element) {
    element.set_position(Position::Absolute);
    element.set_top(50.0f, Unit::Percent);
    element.set_left(50.0f, Unit::Percent);
    element.set_translate_2d(-50.0f, -50.0f, Unit::Percent);
}

} // namespace

// Gives the dot's scale at a time in milliseconds: 0.85 at 0, 0.925 at 375, 0.85 again at 750 and
// 0.775 at 1125, after which the wave repeats from 1500.
float record_dot_scale(std::int64_t ms) {
    return static_cast<float>(dot_scale_middle +
                              dot_scale_swing * std::sin(2.0 * dot_pi * static_cast<double>(ms) / dot_period_ms));
}

// Needs an open context, through which the children are made.
BindingButton::BindingButton(ResourceId resource, Element* in_parent, const std::string& binding)
    : Element(resource, in_parent, binding_events, "button", false) {
    enable_focus();
    set_display(Display::Flex);
    set_position(Position::Relative);
    set_flex_grow(1.0f);
    set_flex_shrink(1.0f);
    set_flex_basis(100.0f, Unit::Percent);
    set_align_items(AlignItems::Center);
    set_justify_content(JustifyContent::Center);
    set_width(100.0f, Unit::Percent);
    set_height(button_height, Unit::Dp);
    set_padding(button_padding, Unit::Dp);
    set_border_width(border_width, Unit::Dp);
    set_border_radius(button_radius, Unit::Dp);
    set_border_color(ThemeColor::ElevatedSoft);
    set_background_color(ThemeColor::ElevatedSoft);
    set_color(ThemeColor::TextDim);
    set_cursor(Cursor::Pointer);

    hover_style.set_border_color(ThemeColor::ElevatedBorder);
    hover_style.set_background_color(ThemeColor::Elevated);
    hover_style.set_color(ThemeColor::Text);
    focus_style.set_border_color(ThemeColor::ElevatedBorderHard);
    focus_style.set_background_color(ThemeColor::Elevated);
    focus_style.set_color(ThemeColor::TextActive);
    disabled_style.set_color(ThemeColor::TextDim);
    disabled_style.set_opacity(0.5f);
    disabled_style.set_cursor(Cursor::None);
    add_style(&hover_style, "hover");
    add_style(&focus_style, "focus");
    add_style(&disabled_style, "disabled");
    add_style(&hover_disabled_style, {"hover", "disabled"});

    const ContextId context = get_current_context();
    text_element = context.create_element<Element>(this, 0u, "div", true);
    centre(*text_element);
    text_element->set_font_family("promptfont");
    text_element->set_font_size(glyph_size, Unit::Dp);
    text_element->set_font_style(FontStyle::Normal);
    text_element->set_font_weight(400);
    text_element->set_line_height(glyph_size, Unit::Dp);
    text_element->set_opacity(1.0f);

    question_icon = context.create_element<Svg>(this, "icons/Question.svg");
    question_icon->set_position(Position::Absolute);
    question_icon->set_width(glyph_size, Unit::Dp);
    question_icon->set_height(glyph_size, Unit::Dp);
    centre(*question_icon);

    // Placed after both the text and the icon exist, since set_binding changes the two of them.
    set_binding(binding);

    // Made after the glyph and the icon so that it lies over them, and kept transparent until
    // recording starts.
    overlay = context.create_element<Element>(this, 0u, "div", false);
    overlay->set_display(Display::Flex);
    overlay->set_position(Position::Absolute);
    overlay->set_inset(0.0f, Unit::Dp);
    overlay->set_align_items(AlignItems::Center);
    overlay->set_justify_content(JustifyContent::Center);
    overlay->set_opacity(0.0f);

    record_dot = context.create_element<Element>(overlay, 0u, "div", false);
    record_dot->set_width(dot_size, Unit::Dp);
    record_dot->set_height(dot_size, Unit::Dp);
    // Half the side as radius turns the square into a disc.
    record_dot->set_border_radius(dot_size / 2.0f, Unit::Dp);
    record_dot->set_background_color(ThemeColor::Danger);

    ring_holder = context.create_element<Element>(overlay, 0u, "div", false);
    centre(*ring_holder);
    ring_holder->set_width(ring_size, Unit::Dp);
    ring_holder->set_height(ring_size, Unit::Dp);
    ring = context.create_element<Svg>(ring_holder, "icons/RecordBorder.svg");
    ring->set_width(ring_size, Unit::Dp);
    ring->set_height(ring_size, Unit::Dp);
    ring->set_image_color(ThemeColor::Danger);
}

BindingButton::~BindingButton() = default;

// Exactly one of the glyph and the question icon is displayed afterwards. The text is emptied for
// an unknown binding so that the placeholder is not kept in the element.
void BindingButton::set_binding(const std::string& binding) {
    binding_text = binding;
    if (binding_text == unknown_binding_text) {
        text_element->set_text("");
        text_element->set_display(Display::None);
        question_icon->set_display(Display::Block);
    } else {
        text_element->set_text(binding_text);
        text_element->set_display(Display::Block);
        question_icon->set_display(Display::None);
    }
}

void BindingButton::add_focus_callback(std::function<void(bool)> callback) {
    focus_callbacks.push_back(std::move(callback));
}

void BindingButton::add_pressed_callback(std::function<void()> callback) {
    pressed_callbacks.push_back(std::move(callback));
}

// Hides the glyph and the icon by opacity and shows the overlay, or the reverse. Stopping needs no
// update, because the Update handler queues no further one for the dot once the flag is false.
void BindingButton::set_recording(bool value) {
    recording = value;
    const float shown = value ? 0.0f : 1.0f;
    text_element->set_opacity(shown);
    question_icon->set_opacity(shown);
    overlay->set_opacity(1.0f - shown);
    if (value) {
        queue_update();
    }
}

void BindingButton::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Click:
        // A disabled button ignores the click: no callback runs and recording stays as it was.
        if (is_enabled()) {
            run_pressed_callbacks(pressed_callbacks);
            // Read after the callbacks: one of them may have switched recording itself.
            set_recording(!recording);
        }
        break;
    case EventType::Focus: {
        const bool active = std::get<EventFocus>(event.variant).active;
        set_style_enabled("focus", active);
        if (active) {
            // Starts the pulse; each update then queues the next while the focus style is on.
            queue_update();
        }
        // Callbacks run in the order they were added and are told of both gaining and losing the
        // focus.
        for (std::size_t i = 0; i < focus_callbacks.size(); i++) {
            focus_callbacks[i](active);
        }
        break;
    }
    case EventType::Hover:
        // Leaving clears the style in any case, while entering sets it only on an enabled button.
        set_style_enabled("hover", std::get<EventHover>(event.variant).active && is_enabled());
        break;
    case EventType::Enable: apply_enabled_look(*this, std::get<EventEnable>(event.variant).active); break;
    case EventType::Update:
        if (recording) {
            queue_update();
            // The runtime clock counts nanoseconds; dividing by 1000000 gives the milliseconds
            // record_dot_scale takes.
            const float scale = record_dot_scale(vetrin::time_since_start() / 1000000);
            record_dot->set_scale_2d(scale, scale);
        }
        if (is_style_enabled("focus")) {
            const Rml::Colourb pulse = get_pulse_color(focus_pulse_period_ms);
            // The registered focus style itself is recoloured, and apply_styles then brings the
            // new colours to the element.
            focus_style.set_color(pulse);
            focus_style.set_border_color(pulse);
            apply_styles();
            queue_update();
        }
        break;
    default: break;
    }
}

std::string_view BindingButton::get_type_name() {
    return "BindingButton";
}

} // namespace zarnui
