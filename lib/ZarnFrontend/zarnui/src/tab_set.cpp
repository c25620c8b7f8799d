/*
 * Builds a horizontal row of tabs of which at most one is active. A click on a Tab passes its
 * index to the callback given by add_tab, which calls set_active_tab; that updates each tab's
 * selected state and then tells tab_changed. TabSet holds the choice in active_index, where -1
 * stands for none, and each Tab keeps only its own flag and look. Disabling the active tab hides
 * it and hands the choice to the next enabled one.
 */
#include "zarnui/tab_set.hpp"

#include "zarnui/button.hpp"
#include "zarnui/context.hpp"
#include "zarnui/label.hpp"

namespace zarnui {

namespace {

constexpr std::uint32_t tab_events = event_bit(EventType::Click) | event_bit(EventType::Focus) |
                                     event_bit(EventType::Hover) | event_bit(EventType::Enable);

constexpr float tab_padding_y = 20.0f;
constexpr float tab_padding_x = 24.0f;
constexpr float indicator_height = 2.0f;
constexpr float indicator_bottom = 2.0f;

} // namespace

Tab::Tab(ResourceId resource, Element* in_parent, std::int32_t in_index, std::string_view name,
         std::function<void(std::int32_t)> in_pressed_callback)
    : Element(resource, in_parent, tab_events, "button", false), index(in_index),
      pressed_callback(std::move(in_pressed_callback)) {
    set_enabled(true);
    set_focusable(true);
    set_display(Display::Block);
    set_position(Position::Relative);
    set_margin(0.0f, Unit::Dp);
    set_padding_top(tab_padding_y, Unit::Dp);
    set_padding_bottom(tab_padding_y, Unit::Dp);
    set_padding_left(tab_padding_x, Unit::Dp);
    set_padding_right(tab_padding_x, Unit::Dp);
    set_tab_index_auto();
    set_cursor(Cursor::Pointer);
    set_color(ThemeColor::TextInactive);
    set_background_color(ThemeColor::Transparent);
    set_opacity(1.0f);

    hover_style.set_color(ThemeColor::WhiteA80);
    checked_style.set_color(ThemeColor::White);
    focus_style.set_color(ThemeColor::WhiteA80);
    disabled_style.set_cursor(Cursor::None);
    disabled_style.set_color(ThemeColor::TextDim);
    disabled_style.set_opacity(0.5f);
    add_style(&hover_style, "hover");
    add_style(&checked_style, "checked");
    add_style(&focus_style, "focus");
    add_style(&disabled_style, "disabled");

    const ContextId context = get_current_context();
    label = context.create_element<Label>(this, name, LabelStyle::Header3);
    indicator = context.create_element<Element>(this, 0u, "div", false);
    indicator->set_display(Display::Block);
    indicator->set_position(Position::Absolute);
    indicator->set_height(indicator_height, Unit::Dp);
    indicator->set_bottom(indicator_bottom, Unit::Dp);
    // Left and right both at 0 stretch the line across the whole tab.
    indicator->set_left(0.0f, Unit::Dp);
    indicator->set_right(0.0f, Unit::Dp);
    indicator->set_background_color(ThemeColor::Transparent);
}

Tab::~Tab() = default;

// Keeps flag, primary focus, checked look and indicator in step. It does not touch the other tabs,
// so set_active_tab calls it on each of them.
void Tab::set_selected(bool value) {
    selected = value;
    set_as_primary_focus(value);
    set_style_enabled("checked", value);
    indicator->set_background_color(value ? ThemeColor::BorderSolid : ThemeColor::Transparent);
}

void Tab::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Click:
        if (pressed_callback) {
            pressed_callback(index);
        }
        break;
    case EventType::Hover: set_style_enabled("hover", std::get<EventHover>(event.variant).active); break;
    case EventType::Focus: {
        const bool active = std::get<EventFocus>(event.variant).active;
        set_style_enabled("focus", active);
        // Starts the pulse; Update queues itself again while the focus style is on.
        if (active) {
            queue_update();
        }
        break;
    }
    case EventType::Enable: {
        const bool active = std::get<EventEnable>(event.variant).active;
        set_style_enabled("disabled", !active);
        indicator->set_background_color(active ? ThemeColor::BorderSolid : ThemeColor::Transparent);
        break;
    }
    case EventType::Update:
        if (is_style_enabled("focus")) {
            const Rml::Colourb pulse = get_pulse_color(focus_pulse_period_ms);
            focus_style.set_color(pulse);
            // Only the selected tab shows its line in the pulse colour; a tab that merely has the
            // focus pulses in its text alone.
            if (selected) {
                indicator->set_background_color(pulse);
            } else {
                indicator->set_background_color(ThemeColor::Transparent);
            }
            // The colour was changed inside a style already registered, so it shows only once the
            // styles are applied again.
            apply_styles();
            queue_update();
        }
        break;
    default: break;
    }
}

std::string_view Tab::get_type_name() {
    return "Tab";
}

// Asks for no events of its own: the tabs handle theirs and report through their callbacks.
TabSet::TabSet(ResourceId resource, Element* in_parent) : Element(resource, in_parent, 0u, "div", false) {
    set_display(Display::Flex);
    set_flex_direction(FlexDirection::Row);
    set_justify_content(JustifyContent::FlexStart);
    set_align_items(AlignItems::Stretch);
    set_gap(0.0f, Unit::Dp);
    set_as_navigation_container(NavigationType::Horizontal);
}

TabSet::~TabSet() = default;

std::string_view TabSet::get_type_name() {
    return "TabSet";
}

// Returns the new tab's index, which is also its place in tabs and the number its callback
// reports.
std::int32_t TabSet::add_tab(std::string_view name) {
    const std::int32_t index = tab_count();
    Tab* tab = get_current_context().create_element<Tab>(
        this, index, name, [this](std::int32_t pressed) { set_active_tab(pressed, true); });
    tabs.push_back(tab);
    bool select = false;
    // The first tab becomes active at once. This bypasses set_active_tab, so tab_changed is not
    // called for it.
    if (active_index < 0) {
        active_index = 0;
        select = true;
    }
    tab->set_selected(select);
    return tab_count() - 1;
}

// Ignores an index past the end and the one already active. A negative index is let through and
// clears the choice: no tab matches it, so all are deselected and tab_changed receives that
// number.
void TabSet::set_active_tab(std::int32_t index, bool notify) {
    if (index >= tab_count() || index == active_index) {
        return;
    }
    active_index = index;
    for (std::int32_t i = 0; i < tab_count(); i++) {
        tabs[static_cast<std::size_t>(i)]->set_selected(i == active_index);
    }
    // Called last, when active_index and all tabs already show the new state.
    if (notify && tab_changed) {
        tab_changed(active_index);
    }
}

void TabSet::focus_active_tab() {
    // The lower bound covers the state without an active tab, in which nothing takes the focus.
    if (active_index >= 0 && active_index < tab_count()) {
        tabs[static_cast<std::size_t>(active_index)]->focus();
    }
}

// Looks for an enabled tab from index, backwards for a negative direction and forwards otherwise,
// wrapping at both ends. With four tabs and tab 3 disabled, going forwards from 2 skips 3 and
// returns 0. The starting tab comes last: it is returned if it alone is enabled, and -1 if none
// is.
std::int32_t TabSet::next_enabled_tab(std::int32_t index, std::int32_t direction) const {
    const std::int32_t count = tab_count();
    if (count == 0) {
        return -1;
    }
    const auto step = [&](std::int32_t from) {
        std::int32_t next = from + (direction < 0 ? -1 : 1);
        if (next < 0) {
            return count - 1;
        }
        if (next >= count) {
            return 0;
        }
        return next;
    };
    const auto enabled_at = [&](std::int32_t i) {
        return i >= 0 && i < count && tabs[static_cast<std::size_t>(i)]->is_tab_enabled();
    };
    std::int32_t walk = index;
    // The count bounds the walk for a starting index outside the row, which the walk never meets
    // again: from -1 forwards it visits 0 up to the last tab.
    for (std::int32_t visited = 0; visited < count; visited++) {
        walk = step(walk);
        if (walk == index) {
            break;
        }
        if (enabled_at(walk)) {
            return walk;
        }
    }
    return enabled_at(index) ? index : -1;
}

void TabSet::set_tab_enabled(std::int32_t index, bool enable) {
    if (index < 0 || index >= tab_count()) {
        return;
    }
    Tab* tab = tabs[static_cast<std::size_t>(index)];
    // The flag must change before the search below, so that a tab being disabled is not found as
    // its own replacement.
    tab->set_tab_enabled_flag(enable);
    tab->set_enabled(enable);
    tab->set_focusable(enable);
    if (enable) {
        tab->set_display(Display::Block);
    } else {
        tab->set_display(Display::None);
        // A hidden tab must not remain the one that receives the focus when navigation enters the
        // row.
        tab->set_as_primary_focus(false);
    }
    // Of three tabs with 2 active, disabling 2 wraps to 0 and reports it. If no enabled tab is
    // left, -1 is passed on and reported; enabling a tab later does not select it by itself.
    if (!enable && index == active_index) {
        set_active_tab(next_enabled_tab(index, 1), true);
    }
}

} // namespace zarnui
