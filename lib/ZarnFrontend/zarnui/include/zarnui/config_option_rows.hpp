/*
 * Builds the rows of an options page from an abstract base and four concrete rows, each of which
 * adds one kind of control. Values flow from the configuration into the control through
 * update_from_config, and user input flows back out through report_change and report_focus to the
 * two callbacks. The page keeps its rows as base pointers, so it refreshes and enables them
 * through the two pure virtual methods without knowing their type.
 */
#pragma once

// One row per option of a configuration: the option's name above a control of
// its type. A row never writes the configuration: it reports changes and focus
// to its page, which decides.

#include "zarnui/element.hpp"

#include "zarn/config/config.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace zarnui {

class Label;
class Radio;
class Slider;
class TextInput;
class Toggle;

using OptionChangeHandler = std::function<void(const std::string&, zarn::config::ConfigValue)>;
using OptionFocusHandler = std::function<void(const std::string&)>;

class ConfigOptionElement : public Element {
public:
    // Both handlers are taken by value, so whatever they capture must stay valid for as long as
    // the row can report.
    ConfigOptionElement(ResourceId id, Element* parent, std::string option_id, std::size_t option_index,
                        const zarn::config::Config* config, OptionChangeHandler on_change, OptionFocusHandler on_focus);
    ~ConfigOptionElement() override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() override;

    // Pure virtual, so the base constructor cannot fill the control: a derived row has to create
    // its control before its first refresh.
    virtual void update_from_config() = 0;
    virtual void set_option_enabled() = 0;
    void update_visibility();

    // The reference points into the row and dies with it; copy the string to keep it longer.
    const std::string& get_option_id() const { return option_id; }
    std::size_t get_option_index() const { return option_index; }
    Label* get_name_label() const { return name_label; }

protected:
    // The value the row shows: pending while changes wait for confirmation.
    zarn::config::ConfigValue shown_value() const;
    void report_focus(bool active) const;
    void report_change(zarn::config::ConfigValue value) const;

    // Separate from the inherited id, which set_id and get_id handle.
    std::string option_id;
    std::size_t option_index;
    // Not owned, and const so that a row can read values but not set them; it must outlive the
    // row.
    const zarn::config::Config* config;
    OptionChangeHandler change_callback;
    OptionFocusHandler focus_callback;
    Label* name_label = nullptr;
};

class ConfigOptionEnum : public ConfigOptionElement {
public:
    ConfigOptionEnum(ResourceId id, Element* parent, std::string option_id, std::size_t option_index,
                     const zarn::config::Config* config, OptionChangeHandler on_change, OptionFocusHandler on_focus);
    std::string_view get_type_name() override;
    void update_from_config() override;
    void set_option_enabled() override;
    // Not part of the base interface, so a caller holding a ConfigOptionElement pointer needs the
    // concrete type to reach it.
    void update_disabled_reason();

    Radio* get_radio() const { return radio; }
    Label* get_reason_label() const { return reason_label; }

private:
    Radio* radio = nullptr;
    Label* reason_label = nullptr;
};

class ConfigOptionNumber : public ConfigOptionElement {
public:
    ConfigOptionNumber(ResourceId id, Element* parent, std::string option_id, std::size_t option_index,
                       const zarn::config::Config* config, OptionChangeHandler on_change, OptionFocusHandler on_focus);
    std::string_view get_type_name() override;
    void update_from_config() override;
    void set_option_enabled() override;

    Slider* get_slider() const { return slider; }

private:
    // Null until assigned. Like other elements it is a resource of the UI context, so the row must
    // not delete it.
    Slider* slider = nullptr;
};

class ConfigOptionString : public ConfigOptionElement {
public:
    ConfigOptionString(ResourceId id, Element* parent, std::string option_id, std::size_t option_index,
                       const zarn::config::Config* config, OptionChangeHandler on_change, OptionFocusHandler on_focus);
    std::string_view get_type_name() override;
    void update_from_config() override;
    void set_option_enabled() override;

    TextInput* get_text_input() const { return text_input; }

private:
    TextInput* text_input = nullptr;
};

// Like the other concrete rows it does not override process_event, so events sent to the row
// itself are handled by the base.
class ConfigOptionBool : public ConfigOptionElement {
public:
    ConfigOptionBool(ResourceId id, Element* parent, std::string option_id, std::size_t option_index,
                     const zarn::config::Config* config, OptionChangeHandler on_change, OptionFocusHandler on_focus);
    std::string_view get_type_name() override;
    void update_from_config() override;
    void set_option_enabled() override;

    Toggle* get_toggle() const { return toggle; }

private:
    Toggle* toggle = nullptr;
};

} // namespace zarnui
