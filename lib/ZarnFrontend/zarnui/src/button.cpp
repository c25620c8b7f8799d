/*
 * Holds the shared behaviour of the UI's buttons and the text and icon buttons built on it.
 * StyledButton turns clicks into callbacks and focus, hover and enable events into named styles,
 * while Button and IconButton supply content and colours through apply_style_colors. A ButtonStyle
 * becomes a theme colour and a set of alphas, which are written to the element and to its state
 * looks before the styles are applied. The focus pulse is worked out here too, from the runtime
 * clock and the time of the last activity, which is kept in an atomic.
 */
#include "zarnui/button.hpp"

#include "zarnui/context.hpp"
#include "zarnui/label.hpp"
#include "zarnui/svg.hpp"

#include "vetrin/time.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace zarnui {

namespace {

constexpr std::uint32_t button_events = event_bit(EventType::Click) | event_bit(EventType::Focus) |
                                        event_bit(EventType::Hover) | event_bit(EventType::Enable);

// Integer division drops the rest: 204 gives 51, 13 gives 3 and 77 gives 19.
constexpr int alpha_quarter(int alpha) {
    return alpha / 4;
}

// Border and background alphas of a button's looks.
struct ButtonAlphas {
    // Each runs from 0, transparent, to 255, opaque.
    int base_border, base_background, hover_border, hover_background;
};

// A basic button has neither border nor background until it is hovered or focused. The others
// differ in the hover background alone, where the neutral colour gets 26 and a signal colour 77.
ButtonAlphas button_alphas(ThemeColor color, bool basic) {
    if (basic) {
        return {0, 0, 26, 26};
    }
    if (color == ThemeColor::Elevated) {
        return {204, 13, 255, 26};
    }
    return {204, 13, 255, 77};
}

void set_look(Style& style, ThemeColor color, int border_alpha, int background_alpha) {
    style.set_border_color(color, border_alpha);
    style.set_background_color(color, background_alpha);
}

} // namespace

// Gives false for a value outside the enumeration and then leaves color unset, so the caller must
// test the result before reading it. The neutral colour serves both Tertiary and Basic, which
// basic tells apart.
bool button_style_color(ButtonStyle style, ThemeColor neutral, ThemeColor& color, bool& basic) {
    basic = false;
    switch (style) {
    case ButtonStyle::Primary: color = ThemeColor::Primary; return true;
    case ButtonStyle::Secondary: color = ThemeColor::Secondary; return true;
    case ButtonStyle::Tertiary: color = neutral; return true;
    case ButtonStyle::Success: color = ThemeColor::Success; return true;
    case ButtonStyle::Warning: color = ThemeColor::Warning; return true;
    case ButtonStyle::Danger: color = ThemeColor::Danger; return true;
    case ButtonStyle::Basic:
        color = neutral;
        basic = true;
        return true;
    }
    return false;
}

// Blends channel by channel, alpha included. From 0 to 255 at t = 0.5 the result is 127.5,
// truncated to 127; a t beyond 1 may overshoot, and 100 to 200 at t = 2 gives 300, clamped to 255.
Rml::Colourb lerp_color(Rml::Colourb a, Rml::Colourb b, float t) {
    const auto channel = [t](Rml::byte from, Rml::byte to) {
        const float v = std::lerp(static_cast<float>(from), static_cast<float>(to), t);
        // Truncated toward zero, then clamped; NaN gives 0.
        const float truncated = std::trunc(v);
        // Written as a negated comparison because any comparison with NaN is false; converting NaN
        // to a byte would be undefined.
        if (!(truncated > 0.0f)) {
            return static_cast<Rml::byte>(0);
        }
        return static_cast<Rml::byte>(std::min(truncated, 255.0f));
    };
    return {channel(a.red, b.red), channel(a.green, b.green), channel(a.blue, b.blue), channel(a.alpha, b.alpha)};
}

namespace {

// The runtime clock's time of the last activity, in ns.
std::atomic<std::int64_t> last_activity_ns{0};

} // namespace

// Restarts the rest period that get_pulse_color measures. A negative clock value is stored as 0.
void note_ui_activity() {
    last_activity_ns.store(std::max<std::int64_t>(vetrin::time_since_start(), 0));
}

// Zero makes the clock's start count as the last activity, so the pulse rests once the clock has
// passed the rest time.
void reset_ui_activity() {
    last_activity_ns.store(0);
}

Rml::Colourb get_pulse_color(std::uint32_t period_ms) {
    // A zero period would divide by zero below, so it gives the steady colour.
    if (period_ms == 0) {
        return get_theme_color(ThemeColor::SecondaryL);
    }
    const std::int64_t ns = std::max<std::int64_t>(vetrin::time_since_start(), 0);
    // After the rest time without activity the colour stands still at SecondaryL until
    // note_ui_activity is called again.
    if (ns - last_activity_ns.load() >= pulse_rest_after_ms * 1000000) {
        return get_theme_color(ThemeColor::SecondaryL);
    }
    const std::int64_t period_ns = static_cast<std::int64_t>(period_ms) * 1000000;
    // The period is cut into whole steps, so the colour stays the same within a step instead of
    // changing with each frame.
    const std::int64_t steps = 2 * static_cast<std::int64_t>(pulse_steps_per_half_period);
    // The step the time is in, counted from the period's start.
    const std::int64_t step = (ns % period_ns) * steps / period_ns;
    // Folds the steps into a triangle wave. With 8 steps, step 0 gives 1 (SecondaryL), step 4
    // gives 0 (Secondary) and step 6 gives 0.5 on the way back.
    const float x = std::fabs(static_cast<float>(step) * 2.0f / static_cast<float>(steps) - 1.0f);
    return lerp_color(get_theme_color(ThemeColor::Secondary), get_theme_color(ThemeColor::SecondaryL), x);
}

void ButtonLooks::register_on(Element& element) {
    // Recolouring comes through here again on each set_style, and the looks must be added to the
    // element just once. The element is given their addresses, so this object must stay in place
    // while they are in use.
    if (registered) {
        return;
    }
    registered = true;
    element.add_style(&hover, "hover");
    element.add_style(&focus, "focus");
    element.add_style(&disabled, "disabled");
    element.add_style(&hover_disabled, {"hover", "disabled"});
}

// Runs them in the order they were added; an empty list does nothing.
void run_pressed_callbacks(const std::vector<std::function<void()>>& callbacks) {
    for (std::size_t i = 0; i < callbacks.size(); i++) {
        callbacks[i]();
    }
}

// Keeps look, cursor and focus in step, so that a disabled button cannot be reached by navigation.
void apply_enabled_look(Element& element, bool active) {
    element.set_style_enabled("disabled", !active);
    element.set_cursor(active ? Cursor::Pointer : Cursor::None);
    element.set_focusable(active);
}

// Sets what round buttons have in common, leaving size and radius to the caller. It fills the
// looks but does not register them; that happens in register_on.
void set_up_round_button(Element& element, ButtonLooks& looks) {
    element.enable_focus();
    element.set_display(Display::Flex);
    element.set_align_items(AlignItems::Center);
    element.set_justify_content(JustifyContent::Center);
    element.set_border_width(border_width, Unit::Dp);
    element.set_border_color(ThemeColor::Transparent);
    element.set_cursor(Cursor::Pointer);
    element.set_color(ThemeColor::TextDim);
    element.set_tab_index_auto();
    element.set_opacity(1.0f);
    looks.hover.set_color(ThemeColor::Text);
    looks.focus.set_color(ThemeColor::Text);
    looks.disabled.set_color(ThemeColor::TextDim);
    looks.disabled.set_cursor(Cursor::None);
    looks.disabled.set_opacity(0.5f);
    looks.hover_disabled.set_color(ThemeColor::TextDim);
}

// StyledButton.

StyledButton::StyledButton(ResourceId resource, Element* in_parent, std::int32_t in_size, ThemeColor in_neutral)
    : Element(resource, in_parent, button_events, "button", false), size(in_size), neutral(in_neutral) {}

// Minimum and maximum are pinned to the same value, so that the layout can neither stretch nor
// squash the button. The height is returned for callers that need a matching width.
float StyledButton::hold_height() {
    const float h = static_cast<float>(size) - 2.0f * border_width;
    set_height(h, Unit::Dp);
    set_min_height(h, Unit::Dp);
    set_max_height(h, Unit::Dp);
    return h;
}

// Makes the ring as a child through the current context, which must be open.
void StyledButton::add_focus_ring(float border_radius) {
    FocusBorder* ring = get_current_context().create_element<FocusBorder>(this, true);
    ring->set_border_radius(border_radius, Unit::Dp);
}

void StyledButton::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Click:
        if (is_enabled()) {
            run_pressed_callbacks(pressed_callbacks);
        }
        break;
    case EventType::Focus: {
        const bool active = std::get<EventFocus>(event.variant).active;
        set_style_enabled("focus", active);
        show_icon_color(active ? ThemeColor::Text : ThemeColor::TextDim);
        break;
    }
    case EventType::Hover: {
        // Hovering counts only on an enabled button, for the style and the icon colour alike.
        const bool on = std::get<EventHover>(event.variant).active && is_enabled();
        set_style_enabled("hover", on);
        show_icon_color(on ? ThemeColor::Text : ThemeColor::TextDim);
        break;
    }
    case EventType::Enable: {
        apply_enabled_look(*this, std::get<EventEnable>(event.variant).active);
        // The icon returns to its dim colour on enabling as well as on disabling; the next focus
        // or hover brightens it.
        show_icon_color(ThemeColor::TextDim);
        break;
    }
    default: break;
    }
}

void StyledButton::add_pressed_callback(std::function<void()> callback) {
    pressed_callbacks.push_back(std::move(callback));
}

// Derived constructors call this last, because apply_style_colors is theirs: a call from the
// StyledButton constructor would not reach it. An unknown style is stored but leaves the colours
// as they were.
void StyledButton::set_style(ButtonStyle in_style) {
    style = in_style;
    ThemeColor color;
    bool basic;
    if (button_style_color(in_style, neutral, color, basic)) {
        apply_style_colors(color, basic);
    }
}

// Button.

Button::Button(ResourceId resource, Element* in_parent, const std::string& text, ButtonStyle in_style,
               std::int32_t in_size)
    : StyledButton(resource, in_parent, in_size, ThemeColor::Elevated) {
    // The two smaller sizes get 12 dp at the sides and any other size 24 dp, less the borders.
    const float side = (size == 32 || size == 48 ? 12.0f : 24.0f) - 2.0f * border_width;
    enable_focus();
    set_display(Display::Flex);
    set_position(Position::Relative);
    set_flex_direction(FlexDirection::Row);
    set_align_items(AlignItems::Center);
    set_justify_content(JustifyContent::Center);
    set_padding_right(side, Unit::Dp);
    set_padding_left(side, Unit::Dp);
    set_width_auto();
    hold_height();
    set_border_width(border_width, Unit::Dp);
    set_border_radius(12.0f, Unit::Dp);
    add_focus_ring(12.0f + 4.0f * border_width);

    const LabelStyle typography = size == 32   ? LabelStyle::Annotation
                                  : size == 48 ? LabelStyle::Body
                                               : LabelStyle::Label2;
    label = get_current_context().create_element<Label>(this, text, typography);

    set_cursor(Cursor::Pointer);
    set_color(ThemeColor::Text);
    set_tab_index_auto();

    looks.hover.set_color(ThemeColor::Text);
    looks.focus.set_color(ThemeColor::Text);
    looks.disabled.set_color(ThemeColor::TextDim, 128);
    looks.hover_disabled.set_color(ThemeColor::Text, 128);

    set_style(in_style);
}

Button::~Button() = default;

// The disabled looks take a quarter of the normal alphas: a Primary button goes from 204 and 13 to
// 51 and 3. The looks are filled and registered before apply_styles, which brings them to the
// element.
void Button::apply_style_colors(ThemeColor color, bool basic) {
    const ButtonAlphas a = button_alphas(color, basic);
    set_look(*this, color, a.base_border, a.base_background);
    set_look(looks.hover, color, a.hover_border, a.hover_background);
    set_look(looks.focus, color, a.hover_border, a.hover_background);
    set_look(looks.disabled, color, alpha_quarter(a.base_border), alpha_quarter(a.base_background));
    set_look(looks.hover_disabled, color, alpha_quarter(a.hover_border), alpha_quarter(a.hover_background));
    looks.register_on(*this);
    apply_styles();
}

std::string_view Button::get_type_name() {
    return "Button";
}

void Button::set_text(std::string_view text) {
    label->set_text(text);
}

// IconButton.

IconButton::IconButton(ResourceId resource, Element* in_parent, const std::string& source, ButtonStyle in_style,
                       std::int32_t in_size)
    : StyledButton(resource, in_parent, in_size, ThemeColor::Elevated) {
    set_up_round_button(*this, looks);
    // The held height also serves as the fixed width, which makes the button square, and half of
    // it as radius makes it round.
    const float h = hold_height();
    set_position(Position::Relative);
    set_width(h, Unit::Dp);
    set_min_width(h, Unit::Dp);
    set_max_width(h, Unit::Dp);
    set_border_radius(h / 2.0f, Unit::Dp);
    // The radius is larger than half the button's side, so the ring is round as well.
    add_focus_ring(static_cast<float>(size) + 4.0f * border_width);

    icon = get_current_context().create_element<Svg>(this, source);
    // Sizes 20, 32 and 72 give icons of 16, 24 and 40 dp; any other size, 56 for example, gives
    // 32.
    const float icon_size = size == 20 ? 16.0f : size == 72 ? 40.0f : size == 32 ? 24.0f : 32.0f;
    icon->set_width(icon_size, Unit::Dp);
    icon->set_height(icon_size, Unit::Dp);
    icon->set_color(ThemeColor::TextDim);

    // Stands after the icon and the ring are made, so the colours are applied to a complete
    // button.
    set_style(in_style);
}

IconButton::~IconButton() = default;

void IconButton::apply_style_colors(ThemeColor color, bool basic) {
    // A disabled icon button keeps its base colours, dimmed by its opacity.
    const ButtonAlphas a = button_alphas(color, basic);
    set_look(*this, color, a.base_border, a.base_background);
    set_look(looks.hover, color, a.hover_border, a.hover_background);
    set_look(looks.focus, color, a.hover_border, a.hover_background);
    looks.register_on(*this);
    apply_styles();
}

// Called by StyledButton's event handling, so that the icon follows focus, hover and enabling.
void IconButton::show_icon_color(ThemeColor color) {
    icon->set_color(color);
}

std::string_view IconButton::get_type_name() {
    return "IconButton";
}

} // namespace zarnui
