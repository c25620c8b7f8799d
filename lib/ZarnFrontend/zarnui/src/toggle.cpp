/*
 * A two-state switch with a sliding knob, and a variant with an icon at each end. Clicks and
 * set_checked both go through set_checked_state, which stores the state, places the knob or starts
 * its slide, runs the callbacks and switches the "checked" style on the toggle, its inner border
 * and its knob. A slide advances in Update events, each asking for the next until the knob rests.
 * Colors come from two palette methods that apply_colors spreads over the style sets, and
 * IconToggle replaces one palette and adds icon opacities.
 */
#include "zarnui/toggle.hpp"

#include "zarnui/context.hpp"
#include "zarnui/label.hpp"
#include "zarnui/svg.hpp"

#include "vetrin/time.hpp"

#include <algorithm>
#include <cmath>

namespace zarnui {

namespace {

// Update is not in this mask; process_event handles it as the answer to queue_update.
constexpr std::uint32_t toggle_events = event_bit(EventType::Click) | event_bit(EventType::Focus) |
                                        event_bit(EventType::Hover) | event_bit(EventType::Enable);

// Lengths in Dp. The two knob positions mirror each other: checked_left is width - knob -
// unchecked_left, so 64 - 24 - 6 = 34 and 144 - 56 - 8 = 80. Change one of these and the others
// must follow. icon_offset centers an icon on the resting knob: small, 12 + 12 / 2 = 18 and 6 + 24
// / 2 = 18.
struct ToggleSize {
    float width, height, knob, inset, unchecked_left, checked_left, icon, icon_offset;
};
constexpr ToggleSize small_size{64, 36, 24, 6, 6, 34, 12, 12};
constexpr ToggleSize large_size{144, 72, 56, 8, 8, 80, 40, 16};

const ToggleSize& size_of(bool large) {
    return large ? large_size : small_size;
}

// Closer to the target than this, the knob counts as arrived, so float rounding cannot keep the
// animation going.
constexpr float rest_epsilon = 0.0001f;

} // namespace

Toggle::Toggle(ResourceId resource, Element* in_parent, bool in_large)
    : Element(resource, in_parent, toggle_events, "button", false), large(in_large) {
    const ToggleSize& s = size_of(large);
    const float h = s.height;
    enable_focus();
    set_position(Position::Relative);
    set_width(s.width, Unit::Dp);
    set_height(h, Unit::Dp);
    set_border_radius(h / 2.0f, Unit::Dp);
    set_opacity(0.9f);
    set_cursor(Cursor::Pointer);
    set_background_color(ThemeColor::Transparent);

    // The two-name styles apply when both states are on, which lets a checked toggle have its own
    // hover, focus and disabled looks.
    const auto register_styles = [](Element& part, PartStyles& part_styles) {
        part.add_style(&part_styles.hover, "hover");
        part.add_style(&part_styles.focus, "focus");
        part.add_style(&part_styles.disabled, "disabled");
        part.add_style(&part_styles.checked, "checked");
        part.add_style(&part_styles.checked_hover, {"checked", "hover"});
        part.add_style(&part_styles.checked_focus, {"checked", "focus"});
        part.add_style(&part_styles.checked_disabled, {"checked", "disabled"});
    };
    register_styles(*this, toggle_styles);

    const ContextId context = get_current_context();
    focus_border = context.create_element<FocusBorder>(this, false);
    focus_border->set_border_radius((h + 4.0f * border_width + 4.0f * border_width) / 2.0f, Unit::Dp);

    pseudo_border = context.create_element<PseudoBorder>(this, true, 0.0f, 0.0f);
    pseudo_border->set_border_radius((h - 2.0f * border_width) / 2.0f, Unit::Dp);
    register_styles(*pseudo_border, border_styles);

    knob = context.create_element<Element>(this, 0u, "div", false);
    knob->set_position(Position::Absolute);
    // Top at half the track, then up by half the knob's own height, centers it: for the small size
    // 18 - 12 = 6.
    knob->set_top(50.0f, Unit::Percent);
    knob->set_translate_2d(0.0f, -50.0f, Unit::Percent);
    knob->set_width(s.knob, Unit::Dp);
    knob->set_height(s.knob, Unit::Dp);
    knob->set_border_radius(s.knob / 2.0f, Unit::Dp);
    register_styles(*knob, knob_styles);

    apply_colors(false);
    apply_colors(true);
    // Forced, because the state may already be unchecked and the early return would leave the knob
    // without a left position. No callback is told of this first placement.
    set_checked_state(false, false, true, false);
}

Toggle::~Toggle() = default;

ToggleColors Toggle::unchecked_colors() {
    return {ThemeColor::BW50, ThemeColor::WhiteA5, ThemeColor::TextDim, ThemeColor::TextDim};
}

ToggleColors Toggle::checked_colors() {
    return {ThemeColor::Primary, ThemeColor::PrimaryA30, ThemeColor::Primary, ThemeColor::PrimaryD};
}

float Toggle::rest_position(bool checked_state) const {
    const ToggleSize& s = size_of(large);
    return checked_state ? s.checked_left : s.unchecked_left;
}

// Paints one half of the looks, checked or unchecked, from its palette. It needs pseudo_border and
// knob to exist, so the constructor calls it after creating them.
void Toggle::apply_colors(bool for_checked) {
    const ToggleColors c = for_checked ? checked_colors() : unchecked_colors();
    // The unchecked look is the parts' own; the checked one lives in their "checked" styles.
    Style& toggle_base = for_checked ? toggle_styles.checked : static_cast<Style&>(*this);
    Style& border_base = for_checked ? border_styles.checked : static_cast<Style&>(*pseudo_border);
    Style& knob_base = for_checked ? knob_styles.checked : static_cast<Style&>(*knob);
    Style& toggle_hover = for_checked ? toggle_styles.checked_hover : toggle_styles.hover;
    Style& toggle_focus = for_checked ? toggle_styles.checked_focus : toggle_styles.focus;
    Style& toggle_disabled = for_checked ? toggle_styles.checked_disabled : toggle_styles.disabled;
    Style& border_hover = for_checked ? border_styles.checked_hover : border_styles.hover;
    Style& border_focus = for_checked ? border_styles.checked_focus : border_styles.focus;
    Style& border_disabled = for_checked ? border_styles.checked_disabled : border_styles.disabled;
    Style& knob_disabled = for_checked ? knob_styles.checked_disabled : knob_styles.disabled;

    toggle_base.set_border_color(c.border);
    knob_base.set_background_color(c.knob);
    border_base.set_border_color(c.border);
    for (Style* look : {&toggle_hover, &toggle_focus}) {
        look->set_border_color(c.border);
        look->set_background_color(c.hover_background);
    }
    border_hover.set_border_color(c.border);
    border_focus.set_border_color(c.border);
    toggle_disabled.set_border_color(c.border, 128);
    border_disabled.set_border_color(c.border, 128);
    knob_disabled.set_background_color(c.disabled_knob, 128);

    apply_styles();
    pseudo_border->apply_styles();
    knob->apply_styles();
}

// Keeps the three parts in step: each has its own style set, so a state switched on one alone
// would leave the others with the old look.
void Toggle::set_part_states(std::string_view state, bool enable) {
    set_style_enabled(state, enable);
    pseudo_border->set_style_enabled(state, enable);
    knob->set_style_enabled(state, enable);
}

// Setting the state it already has does nothing unless forced, so callbacks are not run again for
// it. An animated change leaves the knob where it is and lets Update events move it, so a click in
// mid-slide turns it back from that point.
void Toggle::set_checked_state(bool new_checked, bool animate, bool force, bool notify) {
    if (!force && new_checked == checked) {
        return;
    }
    checked = new_checked;
    if (animate) {
        // The slide is timed from now. With the old time, the first step would span the whole idle
        // period and the knob would jump to its end.
        last_update_time = vetrin::time_since_start();
        queue_update();
    } else {
        knob_position = rest_position(checked);
    }
    knob->set_left(knob_position, Unit::Dp);
    if (notify) {
        for (std::size_t i = 0; i < checked_callbacks.size(); i++) {
            checked_callbacks[i](checked);
        }
    }
    // Reads the member, not the argument, so the style matches the final state even if a callback
    // has changed it.
    set_part_states("checked", checked);
}

// Moves the knob at once and runs no callbacks, unlike a click, which animates and notifies.
void Toggle::set_checked(bool value) {
    set_checked_state(value, false, false, false);
}

void Toggle::add_checked_callback(std::function<void(bool)> callback) {
    checked_callbacks.push_back(std::move(callback));
}

void Toggle::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Click:
        if (is_enabled()) {
            set_checked_state(!checked, true, false, true);
        }
        break;
    case EventType::Focus:
        set_part_states("focus", std::get<EventFocus>(event.variant).active);
        // If the knob is at rest, this update moves it by zero and queues no other.
        queue_update();
        break;
    // A disabled toggle does not take the hover look, while the end of a hover clears it either
    // way.
    case EventType::Hover: set_part_states("hover", std::get<EventHover>(event.variant).active && is_enabled()); break;
    case EventType::Enable: {
        const bool active = std::get<EventEnable>(event.variant).active;
        set_part_states("disabled", !active);
        set_cursor(active ? Cursor::Pointer : Cursor::None);
        set_focusable(active);
        break;
    }
    case EventType::Update: {
        const std::int64_t now = vetrin::time_since_start();
        // Nanoseconds to seconds, never negative, so a clock reading before the last one cannot
        // push the knob backwards.
        const float dt = std::max(static_cast<float>(now - last_update_time) / 1e9f, 0.0f);
        last_update_time = now;
        const float target = rest_position(checked);
        const float step = toggle_knob_speed * dt;
        // The step is cut to the distance left, so the knob never overshoots. With a step of 10, a
        // small toggle being checked goes 6, 16, 26, then 34, the last move being min(8, 10).
        if (knob_position > target) {
            knob_position -= std::min(knob_position - target, step);
        } else {
            knob_position += std::min(target - knob_position, step);
        }
        if (std::fabs(target - knob_position) < rest_epsilon) {
            knob_position = target;
            knob->set_left(knob_position, Unit::Dp);
        } else {
            knob->set_left(knob_position, Unit::Dp);
            // Not there yet, so ask for another update; once the knob has arrived none is queued
            // and the animation ends.
            queue_update();
        }
        break;
    }
    default: break;
    }
}

std::string_view Toggle::get_type_name() {
    return "Toggle";
}

// IconToggle.

IconToggle::IconToggle(ResourceId resource, Element* in_parent, const std::string& unchecked_source,
                       const std::string& checked_source, bool in_large)
    : Toggle(resource, in_parent, in_large) {
    // While the base constructor ran, the call resolved to Toggle's own palette, so the unchecked
    // look is painted again with this class's colors. The checked palette is shared and needs no
    // second pass.
    apply_colors(false);
    const ToggleSize& s = size_of(large);
    const ContextId context = get_current_context();
    const auto make_icon = [&](const std::string& source, bool on_right) {
        Svg* icon = context.create_element<Svg>(this, source);
        icon->set_position(Position::Absolute);
        icon->set_width(s.icon, Unit::Dp);
        icon->set_height(s.icon, Unit::Dp);
        icon->set_top(50.0f, Unit::Percent);
        icon->set_translate_2d(0.0f, -50.0f, Unit::Percent);
        if (on_right) {
            icon->set_right(s.icon_offset, Unit::Dp);
        } else {
            icon->set_left(s.icon_offset, Unit::Dp);
        }
        icon->set_image_color(ThemeColor::White);
        // Leaves the pointer to the toggle underneath, so a click on an icon still flips it.
        icon->set_pointer_events(PointerEvents::None);
        return icon;
    };
    unchecked_icon = make_icon(unchecked_source, false);
    checked_icon = make_icon(checked_source, true);
    // The base constructor's set_checked_state ran Toggle's version, which knows nothing of icons,
    // so their first opacities are set here.
    apply_icon_opacities();
}

ToggleColors IconToggle::unchecked_colors() {
    return {ThemeColor::Secondary, ThemeColor::SecondaryA30, ThemeColor::Secondary, ThemeColor::SecondaryD};
}

// The icon of the current state is shown in full and the other at half. Does nothing until both
// icons exist.
void IconToggle::apply_icon_opacities() {
    if (unchecked_icon == nullptr || checked_icon == nullptr) {
        return;
    }
    unchecked_icon->set_opacity(checked ? 0.5f : 1.0f);
    checked_icon->set_opacity(checked ? 1.0f : 0.5f);
}

void IconToggle::set_checked_state(bool new_checked, bool animate, bool force, bool notify) {
    // The base method may return early without saying so; comparing the state before and after
    // shows whether the icons need new opacities.
    const bool old = checked;
    Toggle::set_checked_state(new_checked, animate, force, notify);
    if (force || old != checked) {
        apply_icon_opacities();
    }
}

std::string_view IconToggle::get_type_name() {
    return "IconToggle";
}

} // namespace zarnui
