/*
 * Wraps the UI library's select control in a styled field with its own caret, focus ring and
 * entries. The constructor checks that the control's built-in parts exist, puts the select inside
 * a new wrapper and then fills it with one Option per entry. A choice arrives as a Text event
 * carrying the entry's value; it is matched against options, marks the entry, sets selected_index
 * and calls the change callbacks. Update watches whether the box is open and turns the caret and
 * the entries' tab stops to match. options and option_elements run in parallel, so one index
 * serves both.
 */
#include "zarnui/select.hpp"

#include "zarnui/button.hpp"
#include "zarnui/context.hpp"
#include "zarnui/label.hpp"
#include "zarnui/svg.hpp"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>

namespace zarnui {

namespace {

constexpr std::uint32_t select_option_events = event_bit(EventType::Click) | event_bit(EventType::Focus) |
                                               event_bit(EventType::Hover) | event_bit(EventType::Enable);
constexpr std::uint32_t select_events = event_bit(EventType::Click) | event_bit(EventType::Focus) |
                                        event_bit(EventType::Hover) | event_bit(EventType::Enable) |
                                        event_bit(EventType::Text);

constexpr float select_height = 48.0f;
constexpr float select_side = 16.0f;
constexpr float select_min_width = 192.0f;
constexpr float select_radius = 12.0f;
constexpr float box_gap = 4.0f;
constexpr float box_padding = 8.0f;
constexpr float box_radius = 8.0f;
constexpr float caret_size = 24.0f;
constexpr float option_mark_width = 4.0f;
constexpr float option_padding = 12.0f;
constexpr float option_min_width = 128.0f;
constexpr float option_label_indent = 8.0f;
constexpr float caret_open_degrees = 180.0f;

const std::string select_value_part = "selectvalue";

// Integer division rounds down, so an alpha of 255 gives 63.
int quarter_alpha(ThemeColor color) {
    return get_theme_color(color).alpha / 4;
}

} // namespace

Option::Option(ResourceId resource, Element* in_parent, SelectOption in_option)
    : Element(resource, in_parent, select_option_events, "option", false), option(std::move(in_option)) {
    // The same string that the select's Text case compares with the reported text to find the
    // chosen entry.
    set_value_attribute(option.value);
    set_position(Position::Relative);
    set_border_left_width(option_mark_width, Unit::Dp);
    // The mark's width is taken up even while it is transparent, so the label stays in place when
    // the active style colours it.
    set_border_left_color(ThemeColor::Transparent);
    set_color(ThemeColor::TextDim);
    set_padding(option_padding, Unit::Dp);
    set_height_auto();
    set_width_auto();
    set_overflow(Overflow::Hidden);
    set_min_width(option_min_width, Unit::Dp);
    set_typography(LabelStyle::Annotation);
    set_background_color(ThemeColor::Transparent);
    set_cursor(Cursor::Pointer);
    // The arrows walk the open box's entries: each takes the focus as a tab
    // stop, which the UI keeps where it is (a focus it could not reach by
    // navigation would be moved to the window's first item). Only while the
    // box is open: the entries of a closed box are out of sight, and an arrow
    // that reached one would leave the focus nowhere to be seen and Return
    // choose it (the select makes them stops as its box opens).
    set_tab_index_none();

    label = get_current_context().create_element<Label>(this, option.text, LabelStyle::Annotation);
    label->set_padding_left(option_label_indent, Unit::Dp);
    // One line per entry: the open box grows past the field for a long one
    // rather than breaking it.
    label->set_white_space(WhiteSpace::Nowrap);

    // Pointer and arrow navigation give an entry the same look, so both styles are filled alike.
    for (Style* look : {&hover_style, &focus_style}) {
        look->set_color(ThemeColor::TextActive);
        look->set_background_color(ThemeColor::Elevated);
        look->set_border_left_color(ThemeColor::Elevated);
    }
    disabled_style.set_color(ThemeColor::TextDim, 128);
    disabled_style.set_background_color(ThemeColor::Transparent);
    disabled_style.set_border_left_color(ThemeColor::Transparent);
    disabled_style.set_cursor(Cursor::None);
    active_style.set_border_left_color(ThemeColor::PrimaryL);
    active_style.set_color(ThemeColor::PrimaryL);
    add_style(&hover_style, "hover");
    add_style(&focus_style, "focus");
    add_style(&disabled_style, "disabled");
    add_style(&active_style, "active");
}

Option::~Option() = default;

// Sets the flag and the look together, so that they cannot disagree. The other entries are not
// touched; the select clears those itself.
void Option::set_active(bool value) {
    active = value;
    set_style_enabled("active", value);
}

void Option::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Focus: set_style_enabled("focus", std::get<EventFocus>(event.variant).active); break;
    case EventType::Enable: apply_enabled_look(*this, std::get<EventEnable>(event.variant).active); break;
    case EventType::Hover: {
        const bool entering = std::get<EventHover>(event.variant).active;
        std::printf("Option hovered: %s\n", option.text.c_str());
        std::fflush(stdout);
        // Entering a disabled entry gives it no hover look, while leaving turns the look off
        // whatever the state, so it cannot stick when the entry is disabled under the pointer.
        set_style_enabled("hover", entering && is_enabled());
        break;
    }
    default: break;
    }
}

std::string_view Option::get_type_name() {
    return "Option";
}

Select::Select(ResourceId resource, Element* in_parent, std::vector<SelectOption> in_options,
               std::string in_initial_value)
    : Element(resource, in_parent, select_events, "select", false), initial_value(std::move(in_initial_value)),
      options(std::move(in_options)) {
    // The control's parts first: a select without them throws before anything
    // else is made, and leaves no trace in its parent.
    try {
        (void)get_select_child_by_tag("selectbox");
        (void)get_select_child_by_tag(select_value_part);
        (void)get_select_child_by_tag("selectarrow");
    } catch (const std::runtime_error&) {
        // The base class part is already built and known to the parent here. As the constructor is
        // about to fail, the parent must let go of the element first or it would keep a pointer to
        // an object that no longer exists.
        if (in_parent != nullptr) {
            in_parent->remove_child(resource_id, false);
            // With a wrapper as parent, the context holds the element in its list of loose ones
            // too, so it is taken out there as well.
            if (in_parent->get_is_wrapper()) {
                get_current_context().remove_loose_element(this);
            }
        }
        // Passes the same exception on, so the caller learns that the select was not made.
        throw;
    }
    // These three serve only to style the parts within this constructor; Update looks the value
    // part up again by its tag.
    Element box = get_select_child_by_tag("selectbox");
    Element shown_value = get_select_child_by_tag(select_value_part);
    Element arrow = get_select_child_by_tag("selectarrow");

    const ContextId context = get_current_context();
    // The wrapper is made in the select's parent and the select then moves into it. The ring and
    // the caret become the select's siblings there, so clear_children in create_options, which
    // empties the select, does not reach them.
    wrapper = context.create_element<Element>(in_parent, 0u, "div", false);
    set_parent(wrapper);

    wrapper->set_display(Display::Block);
    wrapper->set_height(select_height, Unit::Dp);
    wrapper->set_width(100.0f, Unit::Percent);
    // Makes the wrapper the reference for the absolutely placed caret.
    wrapper->set_position(Position::Relative);

    set_display(Display::Block);
    set_text_align(TextAlign::Left);
    set_position(Position::Relative);
    set_padding_left(select_side, Unit::Dp);
    set_padding_right(select_side, Unit::Dp);
    set_height(select_height, Unit::Dp);
    set_width(100.0f, Unit::Percent);
    set_min_width(select_min_width, Unit::Dp);
    set_border_width(border_width, Unit::Dp);
    set_border_radius(select_radius, Unit::Dp);
    set_border_color(ThemeColor::ElevatedBorder);
    set_typography(LabelStyle::Body);
    // A tab stop, so that the arrows reach it like every other control.
    set_tab_index_auto();
    set_focusable(true);
    set_color(ThemeColor::Text);
    set_background_color(ThemeColor::Transparent);
    set_cursor(Cursor::Pointer);
    for (const NavDirection direction :
         {NavDirection::Up, NavDirection::Right, NavDirection::Down, NavDirection::Left}) {
        set_nav_auto(direction);
    }

    hover_style.set_color(ThemeColor::TextActive);
    hover_style.set_background_color(ThemeColor::Elevated);
    hover_style.set_border_color(ThemeColor::ElevatedBorder);
    focus_style.set_color(ThemeColor::TextActive);
    focus_style.set_background_color(ThemeColor::Elevated);
    focus_style.set_border_color(ThemeColor::ElevatedBorderHard);
    // The hovered disabled field gets the very look of the disabled one, so that the pointer
    // changes nothing on it.
    for (Style* look : {&disabled_style, &hover_disabled_style}) {
        look->set_color(ThemeColor::TextDim, 128);
        look->set_background_color(ThemeColor::Transparent);
        look->set_border_color(ThemeColor::ElevatedBorder, quarter_alpha(ThemeColor::ElevatedBorder));
        look->set_cursor(Cursor::None);
    }

    box.set_margin_top(box_gap, Unit::Dp);
    box.set_width_auto();
    // Room to the right for an entry longer than the field, which stays on one
    // line: the box is as wide as its longest entry, up to twice the field.
    box.set_margin_right(-100.0f, Unit::Percent);
    box.set_padding_top(box_padding, Unit::Dp);
    box.set_padding_bottom(box_padding, Unit::Dp);
    box.set_background_color(ThemeColor::Background3);
    box.set_border_width(border_width, Unit::Dp);
    box.set_border_radius(box_radius, Unit::Dp);
    box.set_border_color(ThemeColor::BorderSoft);

    shown_value.set_display(Display::Block);
    shown_value.set_position(Position::Absolute);
    // Half the field's height down, then half its own height back up through the translation: the
    // text is centred whatever its height.
    shown_value.set_top(50.0f, Unit::Percent);
    shown_value.set_left(select_side, Unit::Dp);
    shown_value.set_width_auto();
    shown_value.set_height_auto();
    shown_value.set_translate_2d(0.0f, -50.0f, Unit::Percent);

    // The built-in arrow is hidden because the caret made below takes its place.
    arrow.set_display(Display::None);

    // Around the field's 12 dp corners at the ring's distance.
    FocusBorder* ring = context.create_element<FocusBorder>(wrapper, true);
    ring->set_border_radius(select_radius + 4.0f * border_width, Unit::Dp);

    // Runs after the move into the wrapper and may already set the shown value and selected_index
    // from initial_value.
    create_options();

    caret = context.create_element<Svg>(wrapper, "icons/Caret.svg");
    caret->set_display(Display::Block);
    caret->set_position(Position::Absolute);
    // Centred like the value text: in the 48 dp wrapper the top edge starts at 24 and moves up by
    // half of the caret's 24, so it covers 12 to 36.
    caret->set_top(50.0f, Unit::Percent);
    caret->set_right(select_side, Unit::Dp);
    caret->set_translate_2d(0.0f, -50.0f, Unit::Percent);
    caret->set_width(caret_size, Unit::Dp);
    caret->set_height(caret_size, Unit::Dp);
    caret->set_color(ThemeColor::TextDim);
    // The caret lies over the field, so a press on it must pass through to the select beneath for
    // the box to open.
    caret->set_pointer_events(PointerEvents::None);

    add_style(&hover_style, "hover");
    add_style(&focus_style, "focus");
    add_style(&disabled_style, "disabled");
    // Applies when both states are on at once, unlike the single-state styles above.
    add_style(&hover_disabled_style, {"hover", "disabled"});
    // The wrapper has a focus state of its own, which the Focus case switches together with the
    // select's.
    wrapper->add_style(&wrapper_focus_style, "focus");
}

Select::~Select() = default;

// Rebuilds the entries from options. The old elements go first and the list of pointers to them is
// emptied right after, so none outlives its element. Entries are added in the order of options,
// which the Text case relies on.
void Select::create_options() {
    clear_children();
    option_elements.clear();
    const ContextId context = get_current_context();
    for (std::size_t i = 0; i < options.size(); i++) {
        Option* option = context.create_element<Option>(this, options[i]);
        option_elements.push_back(option);
        // An empty initial_value selects nothing, even if an entry has an empty value. If several
        // entries share the value, each is marked and selected_index ends at the last of them.
        if (!initial_value.empty() && initial_value == options[i].value) {
            set_select_value(initial_value);
            selected_index = static_cast<std::int32_t>(i);
            option->set_active(true);
        }
    }
}

void Select::add_change_callback(std::function<void(const SelectOption&, std::int32_t)> callback) {
    change_callbacks.push_back(std::move(callback));
}

void Select::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Focus: {
        const bool active = std::get<EventFocus>(event.variant).active;
        set_style_enabled("focus", active);
        // The ring and the wrapper's style belong to the wrapper, which takes no focus itself, so
        // the state is copied to it.
        wrapper->set_style_enabled("focus", active);
        break;
    }
    case EventType::Hover:
        set_style_enabled("hover", std::get<EventHover>(event.variant).active && is_enabled());
        break;
    case EventType::Enable: apply_enabled_look(*this, std::get<EventEnable>(event.variant).active); break;
    case EventType::Text: {
        const std::string& reported = std::get<EventText>(event.variant).text;
        // The shorter of the two lists sets the limit, so the shared index stays valid in both.
        const std::size_t count = std::min(option_elements.size(), options.size());
        std::int32_t matched = -1;
        for (std::size_t i = 0; i < count; i++) {
            const bool match = options[i].value == reported;
            // Setting the mark on every entry, not just the match, also clears the one chosen
            // before.
            option_elements[i]->set_active(match);
            if (match) {
                matched = static_cast<std::int32_t>(i);
            }
        }
        // Text that fits no entry leaves selected_index as it was and calls nobody, though the
        // marks are already cleared. For values a, b, c and the text b, matched is 1 and callbacks
        // get that entry and 1.
        if (matched >= 0) {
            selected_index = matched;
            for (std::size_t i = 0; i < change_callbacks.size(); i++) {
                change_callbacks[i](options[static_cast<std::size_t>(matched)], matched);
            }
        }
        break;
    }
    case EventType::Update: {
        // The value part carries the pseudo-class checked while the box is open; this is read from
        // the control, as no event handled here reports opening or closing.
        const bool open = get_select_child_by_tag(select_value_part).is_pseudo_class_set("checked");
        // caret_turned holds the state last acted on, so rotation and tab stops are set only when
        // the box opens or closes, not at each update.
        if (open != caret_turned) {
            caret_turned = open;
            caret->set_rotation(open ? caret_open_degrees : 0.0f);
            for (Option* option : option_elements) {
                if (open) {
                    option->set_tab_index_auto();
                } else {
                    option->set_tab_index_none();
                }
            }
        }
        // Queued again without a condition, so that the open state keeps being watched for as long
        // as the select exists.
        queue_update();
        break;
    }
    default: break;
    }
}

std::string_view Select::get_type_name() {
    return "Select";
}

} // namespace zarnui
