#pragma once

// A drop-down choice on the markup layer's select control: a rounded field with
// the chosen entry and a caret that turns while the box of entries is open.

#include "zarnui/element.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zarnui {

class Label;
class Svg;

struct SelectOption {
    std::string text;
    std::string value;
    // The caller's own number, carried along.
    std::int32_t data = 0;
};

class Option : public Element {
public:
    Option(ResourceId id, Element* parent, SelectOption option);
    ~Option() override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() override;

    void set_active(bool value);
    bool is_active() const { return active; }
    const SelectOption& get_option() const { return option; }
    Label* get_label() const { return label; }

private:
    SelectOption option;
    bool active = false;
    Style hover_style{no_resource_id};
    Style focus_style{no_resource_id};
    Style disabled_style{no_resource_id};
    Style active_style{no_resource_id};
    Label* label = nullptr;
};

class Select : public Element {
public:
    // Throws std::runtime_error when the select control lacks one of its parts.
    Select(ResourceId id, Element* parent, std::vector<SelectOption> options, std::string initial_value);
    ~Select() override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() override;

    void create_options();
    void add_change_callback(std::function<void(const SelectOption&, std::int32_t)> callback);

    std::int32_t get_selected_index() const { return selected_index; }
    bool is_caret_turned() const { return caret_turned; }
    Element* get_wrapper() const { return wrapper; }
    Svg* get_caret() const { return caret; }
    const std::vector<Option*>& get_option_elements() const { return option_elements; }

private:
    std::int32_t selected_index = -1;
    std::string initial_value;
    Element* wrapper = nullptr;
    Svg* caret = nullptr;
    std::vector<SelectOption> options;
    std::vector<Option*> option_elements;
    bool caret_turned = false;
    Style hover_style{no_resource_id};
    Style focus_style{no_resource_id};
    Style wrapper_focus_style{no_resource_id};
    Style disabled_style{no_resource_id};
    Style hover_disabled_style{no_resource_id};
    std::vector<std::function<void(const SelectOption&, std::int32_t)>> change_callbacks;
};

} // namespace zarnui
