/*
 * Draws one row for each config option and ties its control to the stored value in both
 * directions. The base element holds the name label, visibility and focus handling, and the
 * derived rows add a radio, slider, text field or toggle. A player's edit goes from the control
 * through report_change to the owner's handler, and the rows never write to the Config themselves.
 * The other way, the owner calls the update methods after a change, and they read the Config
 * again. The Config is held as a plain pointer and has to outlive the rows.
 */
#include "zarnui/config_option_rows.hpp"

#include "zarnui/context.hpp"
#include "zarnui/label.hpp"
#include "zarnui/radio.hpp"
#include "zarnui/slider.hpp"
#include "zarnui/text_input.hpp"
#include "zarnui/toggle.hpp"

#include <utility>

namespace zarnui {

namespace {

constexpr float row_padding = 12.0f;
constexpr float name_gap = 8.0f;
constexpr float control_name_gap = 4.0f;
constexpr float enum_line_gap = 12.0f;
constexpr float slider_max_width = 512.0f;

// A value of another type gives T's default and does not throw: asking for a double when a bool is
// held returns 0.0. A row can therefore still be drawn from a mismatched value.
template <typename T>
T value_as(const zarn::config::ConfigValue& value) {
    const T* held = std::get_if<T>(&value);
    return held != nullptr ? *held : T{};
}

} // namespace

// The index is used for the option's definition and state, and the id for its value, so both must
// name the same option. The config pointer is used at once and must not be null. The control is
// left to the derived constructor, because a base constructor cannot reach an override in a
// derived class.
ConfigOptionElement::ConfigOptionElement(ResourceId resource, Element* in_parent, std::string in_option_id,
                                         std::size_t in_option_index, const zarn::config::Config* in_config,
                                         OptionChangeHandler on_change, OptionFocusHandler on_focus)
    : Element(resource, in_parent, event_bit(EventType::Focus) | event_bit(EventType::Hover), "div", false),
      option_id(std::move(in_option_id)), option_index(in_option_index), config(in_config),
      change_callback(std::move(on_change)), focus_callback(std::move(on_focus)) {
    set_display(Display::Flex);
    set_position(Position::Relative);
    set_flex_direction(FlexDirection::Column);
    set_align_items(AlignItems::FlexStart);
    set_justify_content(JustifyContent::FlexStart);
    set_padding(row_padding, Unit::Dp);
    set_height_auto();
    set_width(100.0f, Unit::Percent);
    set_as_navigation_container(NavigationType::Auto);

    const std::string name = config->get_option(option_index).name;
    name_label = get_current_context().create_element<Label>(this, name, LabelStyle::Label2);
    // The label is created even for an empty name, since derived constructors set its margin
    // without a check. An unnamed row, such as the manual framerate slider, drops its top padding
    // and so sits closer to the row above.
    if (!name.empty()) {
        name_label->set_margin_bottom(name_gap, Unit::Dp);
    } else {
        set_padding_top(0.0f, Unit::Dp);
    }
    update_visibility();
}

ConfigOptionElement::~ConfigOptionElement() = default;

std::string_view ConfigOptionElement::get_type_name() {
    return "ConfigOptionElement";
}

// On a page with an Apply step the row shows the pending value, so a choice not yet applied stays
// visible when the row is refreshed. Other pages have no such step and show the stored value.
zarn::config::ConfigValue ConfigOptionElement::shown_value() const {
    return config->requires_confirmation() ? config->get_temp_option_value(option_id)
                                           : config->get_option_value(option_id);
}

// Passes on gaining focus and drops losing it, so the last description stays up when focus moves
// away. The controls inside the row report through here as well, because focus usually lands on
// them and not on the row.
void ConfigOptionElement::report_focus(bool active) const {
    if (active && focus_callback) {
        focus_callback(option_id);
    }
}

void ConfigOptionElement::report_change(zarn::config::ConfigValue value) const {
    if (change_callback) {
        change_callback(option_id, std::move(value));
    }
}

// Display and enabled state change together, so a hidden row is not left enabled. This is the
// row's own state; whether the option may be edited is applied to the control in
// set_option_enabled.
void ConfigOptionElement::update_visibility() {
    if (config->is_option_hidden(option_index)) {
        set_display(Display::None);
        set_enabled(false);
    } else {
        set_display(Display::Flex);
        set_enabled(true);
    }
}

void ConfigOptionElement::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Focus:
        // Focus also scrolls the row into view, which keeps it visible when moving by keyboard or
        // controller. Hover does not scroll, as the list would then move under the pointer.
        if (std::get<EventFocus>(event.variant).active) {
            report_focus(true);
            scroll_into_view(false);
        }
        break;
    case EventType::Hover: report_focus(std::get<EventHover>(event.variant).active); break;
    default: break;
    }
}

// The order matters: the radio gets its choices first, and only then can an index be selected, the
// note be filled and the choices be enabled or disabled.
ConfigOptionEnum::ConfigOptionEnum(ResourceId resource, Element* in_parent, std::string in_option_id,
                                   std::size_t in_option_index, const zarn::config::Config* in_config,
                                   OptionChangeHandler on_change, OptionFocusHandler on_focus)
    : ConfigOptionElement(resource, in_parent, std::move(in_option_id), in_option_index, in_config,
                          std::move(on_change), std::move(on_focus)) {
    name_label->set_margin_bottom(control_name_gap, Unit::Dp);
    const ContextId context = get_current_context();
    Element* line = context.create_element<Element>(this, 0u, "div", false);
    line->set_display(Display::Flex);
    line->set_flex_direction(FlexDirection::Row);
    line->set_align_items(AlignItems::Center);
    line->set_justify_content(JustifyContent::FlexStart);
    line->set_width(100.0f, Unit::Percent);
    line->set_gap(enum_line_gap, Unit::Dp);

    radio = context.create_element<Radio>(line);
    radio->set_focus_callback([this](bool active) { report_focus(active); });
    // The radio reports a position while the Config stores the entry's value, and the two need not
    // be equal, so the position is looked up in the option's entries. The bounds check drops the
    // index that update_from_config uses for "no match", which equals the number of entries.
    radio->add_index_changed_callback([this](std::uint32_t index) {
        const auto& entries = std::get<zarn::config::EnumOptionData>(config->get_option(option_index).data).options;
        if (index < entries.size()) {
            report_change(zarn::config::ConfigValue(entries[index].value));
        }
    });
    // The note explaining a disabled option sits on its own line under the
    // choices, as wide as the row: beside them it wraps into a narrow column.
    reason_label = context.create_element<Label>(this, "", LabelStyle::Annotation);
    reason_label->set_color(ThemeColor::PrimaryL);
    reason_label->set_width(100.0f, Unit::Percent);
    reason_label->set_margin_top(enum_line_gap, Unit::Dp);

    // Choices are added in the order of the option's entries. The index callback,
    // update_from_config and set_option_enabled all rely on position i meaning the same entry in
    // both lists.
    for (const auto& entry : std::get<zarn::config::EnumOptionData>(config->get_option(option_index).data).options) {
        radio->add_option(entry.name);
    }
    update_from_config();
    update_disabled_reason();
    set_option_enabled();
}

std::string_view ConfigOptionEnum::get_type_name() {
    return "ConfigOptionEnum";
}

// Finds the position of the shown value; the first match wins. Without a match the index stays one
// past the last entry: with three entries and a stored 7 the radio gets 3, which names none of the
// choices, so no wrong choice is presented as the current one.
void ConfigOptionEnum::update_from_config() {
    const auto& entries = std::get<zarn::config::EnumOptionData>(config->get_option(option_index).data).options;
    const zarn::config::ConfigValue value = shown_value();
    std::size_t index = entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (value == zarn::config::ConfigValue(entries[i].value)) {
            index = i;
            break;
        }
    }
    radio->set_selected_index(static_cast<std::uint32_t>(index));
}

// A choice is enabled only if neither the option nor that entry is disabled. With 4X disabled on
// its own, None and 2X stay open; with the whole option disabled, all three close. Both states are
// read again on each call, so the method serves either kind of change.
void ConfigOptionEnum::set_option_enabled() {
    const bool option_disabled = config->is_option_disabled(option_index);
    const auto& options = radio->get_options();
    for (std::size_t i = 0; i < options.size(); ++i) {
        options[i]->set_enabled(!option_disabled && !config->is_enum_entry_disabled(option_index, i));
    }
}

// An empty reason takes the label out of the layout, so it leaves no gap under the choices. The
// text does not depend on the option being disabled, which lets the downsampling row show its
// rendering note while it is in use.
void ConfigOptionEnum::update_disabled_reason() {
    const std::string reason = config->get_option_disabled_reason(option_index);
    reason_label->set_text(reason);
    reason_label->set_display(reason.empty() ? Display::None : Display::Block);
}

// The option has to be a number option, since std::get throws for another kind. Range, step and
// precision are set before the first value, so the slider is not given a value while it still has
// other limits.
ConfigOptionNumber::ConfigOptionNumber(ResourceId resource, Element* in_parent, std::string in_option_id,
                                       std::size_t in_option_index, const zarn::config::Config* in_config,
                                       OptionChangeHandler on_change, OptionFocusHandler on_focus)
    : ConfigOptionElement(resource, in_parent, std::move(in_option_id), in_option_index, in_config,
                          std::move(on_change), std::move(on_focus)) {
    const auto& data = std::get<zarn::config::NumberOptionData>(config->get_option(option_index).data);
    slider =
        get_current_context().create_element<Slider>(this, data.percent ? SliderType::Percent : SliderType::Decimal);
    slider->set_width(100.0f, Unit::Percent);
    slider->set_max_width(slider_max_width, Unit::Dp);
    slider->set_min_value(data.min);
    slider->set_max_value(data.max);
    slider->set_step_value(data.step);
    slider->set_precision(data.precision);
    slider->add_value_changed_callback([this](double value) { report_change(zarn::config::ConfigValue(value)); });
    slider->set_focus_callback([this](bool active) { report_focus(active); });
    update_from_config();
    set_option_enabled();
}

std::string_view ConfigOptionNumber::get_type_name() {
    return "ConfigOptionNumber";
}

void ConfigOptionNumber::update_from_config() {
    // A hand-edited value past the range shows as its nearest end; the option
    // keeps the value read until a save of its page writes it the way the
    // file holds numbers (a whole-number one at the end of the signed 32-bit
    // range), or the player changes it.
    const auto& number = std::get<zarn::config::NumberOptionData>(config->get_option(option_index).data);
    // With a range of 20 to 240, a stored 500 puts the slider at 240. A value that is not a double
    // reads as 0.0 first and so lands on 20.
    slider->set_value(zarn::config::clamp_to_range(number, value_as<double>(shown_value())));
}

void ConfigOptionNumber::set_option_enabled() {
    slider->set_enabled(!config->is_option_disabled(option_index));
}

// The field is filled before the change callback is attached, so showing the stored text for the
// first time is not reported as an edit. The enabled state is not set here; whoever creates the
// row calls set_option_enabled afterwards.
ConfigOptionString::ConfigOptionString(ResourceId resource, Element* in_parent, std::string in_option_id,
                                       std::size_t in_option_index, const zarn::config::Config* in_config,
                                       OptionChangeHandler on_change, OptionFocusHandler on_focus)
    : ConfigOptionElement(resource, in_parent, std::move(in_option_id), in_option_index, in_config,
                          std::move(on_change), std::move(on_focus)) {
    name_label->set_margin_bottom(control_name_gap, Unit::Dp);
    text_input = get_current_context().create_element<TextInput>(this, true);
    text_input->set_width(100.0f, Unit::Percent);
    text_input->set_max_width(100.0f, Unit::Percent);
    update_from_config();
    text_input->add_text_changed_callback(
        [this](const std::string& text) { report_change(zarn::config::ConfigValue(text)); });
    text_input->set_focus_callback([this](bool active) { report_focus(active); });
}

std::string_view ConfigOptionString::get_type_name() {
    return "ConfigOptionString";
}

// A value that is not a string shows as an empty field.
void ConfigOptionString::update_from_config() {
    text_input->set_text(value_as<std::string>(shown_value()));
}

void ConfigOptionString::set_option_enabled() {
    text_input->set_enabled(!config->is_option_disabled(option_index));
}

// As with the text row, the callback is attached after the first update and the enabled state is
// left to the creator. The toggle is given no focus callback, so the description for this row
// comes from the focus and hover events that the base class handles.
ConfigOptionBool::ConfigOptionBool(ResourceId resource, Element* in_parent, std::string in_option_id,
                                   std::size_t in_option_index, const zarn::config::Config* in_config,
                                   OptionChangeHandler on_change, OptionFocusHandler on_focus)
    : ConfigOptionElement(resource, in_parent, std::move(in_option_id), in_option_index, in_config,
                          std::move(on_change), std::move(on_focus)) {
    name_label->set_margin_bottom(control_name_gap, Unit::Dp);
    toggle = get_current_context().create_element<Toggle>(this, false);
    update_from_config();
    toggle->add_checked_callback([this](bool checked) { report_change(zarn::config::ConfigValue(checked)); });
}

std::string_view ConfigOptionBool::get_type_name() {
    return "ConfigOptionBool";
}

// A value that is not a bool shows as off.
void ConfigOptionBool::update_from_config() {
    toggle->set_checked(value_as<bool>(shown_value()));
}

void ConfigOptionBool::set_option_enabled() {
    toggle->set_enabled(!config->is_option_disabled(option_index));
}

} // namespace zarnui
