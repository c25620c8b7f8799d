/*
 * Shows a number as text beside a track with a handle, and lets pointer and arrows change it.
 * Presses and drags go through map_pointer, arrows through the Navigate case; both end in
 * set_value_internal, which snaps to the step, moves the handle, rewrites the text and calls the
 * listeners. Values set from code take the same path silently. The parts are nested: the handle
 * sits in the track, the track in the track area.
 */
#include "zarnui/slider.hpp"

#include "zarnui/button.hpp"
#include "zarnui/clickable.hpp"
#include "zarnui/context.hpp"
#include "zarnui/label.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace zarnui {

namespace {

constexpr std::uint32_t slider_events = event_bit(EventType::Focus) | event_bit(EventType::Enable) |
                                        event_bit(EventType::Update) | event_bit(EventType::Navigate);

constexpr float slider_min_width = 120.0f;
constexpr float value_text_margin = 20.0f;
constexpr float value_text_width = 60.0f;
constexpr float track_height = 2.0f;
constexpr float track_margin_top = 8.0f;
constexpr float handle_size = 16.0f;

constexpr double int32_low = static_cast<double>(std::numeric_limits<std::int32_t>::min());
constexpr double int32_high = static_cast<double>(std::numeric_limits<std::int32_t>::max());

// A real number held in the 32-bit signed range before it becomes an integer,
// so that no conversion is undefined; NaN counts as 0.
double clamp_to_int32(double value) {
    if (std::isnan(value)) {
        return 0.0;
    }
    return std::clamp(value, int32_low, int32_high);
}

// 0..1, NaN as 0.
double clamp_ratio(double ratio) {
    // Written as a negated test because any comparison with NaN is false: NaN lands here along
    // with zero and negative ratios.
    if (!(ratio > 0.0)) {
        return 0.0;
    }
    return std::min(ratio, 1.0);
}

} // namespace

// Decimal uses the precision; the other types drop the fraction toward zero, so 49.9 as Percent
// reads 49%. The value is not multiplied by 100. Text longer than 31 characters is cut by
// snprintf.
std::string format_slider_value(SliderType type, double value, std::int32_t precision) {
    char text[32];
    switch (type) {
    case SliderType::Decimal: std::snprintf(text, sizeof text, "%.*f", static_cast<int>(precision), value); break;
    case SliderType::Percent:
        std::snprintf(text, sizeof text, "%d%%", static_cast<int>(clamp_to_int32(std::trunc(value))));
        break;
    default: std::snprintf(text, sizeof text, "%d", static_cast<int>(clamp_to_int32(std::trunc(value)))); break;
    }
    return text;
}

// Rounds to the nearest multiple of step, counted from 0 and not from the slider's minimum. With
// step 5, 12 gives 2.4 steps, rounded to 2, so 10; 12.5 gives 2.5, rounded away from zero to 3, so
// 15. A step of 0 means no snapping and also avoids the division.
double snap_slider_value(double value, double step) {
    if (step == 0.0) {
        return value;
    }
    const double steps = std::round(clamp_to_int32(value / step));
    return static_cast<double>(static_cast<std::int32_t>(steps)) * step;
}

Slider::Slider(ResourceId resource, Element* in_parent, SliderType in_type)
    : Element(resource, in_parent, slider_events, "div", false), type(in_type) {
    set_cursor(Cursor::Pointer);
    set_display(Display::Flex);
    set_flex_direction(FlexDirection::Row);
    set_text_align(TextAlign::Left);
    set_min_width(slider_min_width, Unit::Dp);
    enable_focus();
    // Left and Right change the value in the Navigate case, so they must not lead the focus to a
    // neighbour.
    set_nav_none(NavDirection::Left);
    set_nav_none(NavDirection::Right);

    const ContextId context = get_current_context();
    value_label = context.create_element<Label>(this, "0", LabelStyle::Body);
    value_label->set_margin_right(value_text_margin, Unit::Dp);
    // Equal minimum and maximum widths keep the track from changing its length as the number gains
    // or loses digits.
    value_label->set_min_width(value_text_width, Unit::Dp);
    value_label->set_max_width(value_text_width, Unit::Dp);

    track_area = context.create_element<Clickable>(this, true);
    track_area->set_flex_grow(1.0f);
    track_area->set_flex_shrink(0.0f);
    track_area->set_flex_basis_auto();

    track = context.create_element<Clickable>(track_area, true);
    track->set_width(100.0f, Unit::Percent);
    track->set_height(track_height, Unit::Dp);
    track->set_margin_top(track_margin_top, Unit::Dp);
    track->set_background_color(ThemeColor::WhiteA50);

    handle = context.create_element<Clickable>(track, true);
    handle->set_position(Position::Relative);
    handle->set_width(handle_size, Unit::Dp);
    handle->set_height(handle_size, Unit::Dp);
    // Centres the 16 dp handle on the 2 dp track: -(16 - 2) / 2 is -7 dp.
    handle->set_margin_top(-(handle_size - track_height) / 2.0f, Unit::Dp);
    // Half the handle's size on either side puts its middle, not its left edge, at the percentage
    // set in set_value_internal, so at 0 % it is centred on the track's start.
    handle->set_margin_right(-handle_size / 2.0f, Unit::Dp);
    handle->set_margin_left(-handle_size / 2.0f, Unit::Dp);
    handle->set_background_color(ThemeColor::TextDim);
    handle->set_border_radius(handle_size / 2.0f, Unit::Dp);
    handle->set_cursor(Cursor::Pointer);

    for (Clickable* part : {track_area, track}) {
        part->add_pressed_callback([this](float x, float) { map_pointer(x); });
        part->add_drag_callback([this](float x, float, DragPhase) { map_pointer(x); });
    }
    // A press on the handle only takes the focus, so grabbing it off-centre does not make the
    // value jump; the drag then maps the pointer.
    handle->add_pressed_callback([this](float, float) { focus(); });
    handle->add_drag_callback([this](float x, float, DragPhase) { map_pointer(x); });

    // Needs value_label and handle to exist. Forced, because the value equals the stored one and
    // the text and handle would otherwise not be set; no listener is called.
    set_value_internal(value, true, false);
}

Slider::~Slider() = default;

void Slider::map_pointer(float x) {
    // The track area is the reference whichever part the pointer is on.
    const double width = track_area->get_client_width();
    // With the area starting at 100 and 200 wide, x = 150 gives 0.25, which a range of 0 to 100
    // turns into 25. A width of 0 gives NaN or an infinity, which clamp_ratio turns into 0 or 1.
    const double ratio = clamp_ratio((static_cast<double>(x) - track_area->get_absolute_left()) / width);
    set_value_internal(min_value + (max_value - min_value) * ratio, false, true);
    focus();
}

// Snaps before comparing, so a drag that stays within one step calls no listener. The value is not
// held to the range here, only the handle's position is; map_pointer and the Navigate case apply
// the limits beforehand.
void Slider::set_value_internal(double new_value, bool force, bool notify) {
    new_value = snap_slider_value(new_value, step_value);
    if (!force && new_value == value) {
        return;
    }
    value = new_value;
    // An empty range leaves the handle at its start.
    const double range = max_value - min_value;
    // With a range of 20 to 60, a value of 30 gives 10 / 40, so the handle stands at 25 %.
    const double ratio = range != 0.0 ? clamp_ratio((value - min_value) / range) : 0.0;
    handle->set_left(static_cast<float>(ratio * 100.0), Unit::Percent);
    update_value_text();
    if (notify) {
        for (std::size_t i = 0; i < value_changed_callbacks.size(); i++) {
            value_changed_callbacks[i](value);
        }
    }
}

void Slider::set_value(double new_value) {
    set_value_internal(new_value, false, false);
}

void Slider::update_value_text() {
    value_label->set_text(format_slider_value(type, value, precision));
}

void Slider::add_value_changed_callback(std::function<void(double)> callback) {
    value_changed_callbacks.push_back(std::move(callback));
}

ElementValue Slider::get_input_value() {
    return value;
}

// Accepts a 32-bit unsigned number, a float or a double and ignores other kinds. It goes through
// set_value, so listeners are not called.
void Slider::set_input_value(const ElementValue& input) {
    if (const auto* u = std::get_if<std::uint32_t>(&input)) {
        set_value(static_cast<double>(*u));
    } else if (const auto* f = std::get_if<float>(&input)) {
        set_value(static_cast<double>(*f));
    } else if (const auto* d = std::get_if<double>(&input)) {
        set_value(*d);
    }
}

void Slider::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Focus: {
        const bool active = std::get<EventFocus>(event.variant).active;
        // A marker state with no look of its own.
        handle->set_style_enabled("focus", active);
        // Starts the pulse, which Update keeps going. The Update still queued when the focus
        // leaves then finds the marker off and restores the plain colour.
        if (active) {
            queue_update();
        }
        if (focus_callback) {
            focus_callback(active);
        }
        break;
    }
    case EventType::Enable: {
        const bool active = std::get<EventEnable>(event.variant).active;
        set_cursor(active ? Cursor::Pointer : Cursor::None);
        set_focusable(active);
        handle->set_background_color(active ? ThemeColor::TextDim : ThemeColor::BW25);
        break;
    }
    case EventType::Update:
        // Disabled is tested before focus, so a slider disabled while focused stops pulsing.
        if (!is_enabled()) {
            handle->set_background_color(ThemeColor::BW25);
        } else if (handle->is_style_enabled("focus")) {
            handle->set_background_color(get_pulse_color(focus_pulse_period_ms));
            queue_update();
        } else {
            handle->set_background_color(ThemeColor::TextDim);
        }
        break;
    case EventType::Navigate: {
        const NavDirection direction = std::get<EventNavigate>(event.variant).direction;
        if (direction != NavDirection::Left && direction != NavDirection::Right) {
            break;
        }
        double candidate = direction == NavDirection::Right ? value + step_value : value - step_value;
        // Going past an end stops at it: with step 5 and a maximum of 100, Right at 100 gives 105,
        // is cut back to 100, equals the value and changes nothing.
        if (candidate > max_value) {
            candidate = max_value;
        } else if (candidate < min_value) {
            candidate = min_value;
        }
        if (candidate != value) {
            set_value_internal(candidate, false, true);
        }
        break;
    }
    default: break;
    }
}

std::string_view Slider::get_type_name() {
    return "Slider";
}

} // namespace zarnui
