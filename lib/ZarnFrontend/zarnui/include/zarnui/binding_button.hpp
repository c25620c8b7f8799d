#pragma once

// A wide button showing one input binding in the prompt glyph font (or a
// question mark for an unknown binding) that doubles as the control recording
// a new binding: while recording it shows a breathing red dot in a red ring.

#include "zarnui/element.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zarnui {

class Svg;

// The binding text that stands for an unknown binding.
inline constexpr std::string_view unknown_binding_text = "UNKNOWN";

// The record dot's scale at a whole number of milliseconds since start.
float record_dot_scale(std::int64_t ms);

class BindingButton : public Element {
public:
    BindingButton(ResourceId id, Element* parent, const std::string& binding);
    ~BindingButton() override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() override;

    void set_binding(const std::string& binding);
    void add_pressed_callback(std::function<void()> callback);
    // Told when the button gains (true) or loses the focus.
    void add_focus_callback(std::function<void(bool)> callback);
    void set_recording(bool value);

    bool is_recording() const { return recording; }
    const std::string& get_binding() const { return binding_text; }
    Element* get_text_element() const { return text_element; }
    Svg* get_question_icon() const { return question_icon; }
    Element* get_overlay() const { return overlay; }
    Element* get_record_dot() const { return record_dot; }
    Svg* get_ring() const { return ring; }

private:
    bool recording = false;
    std::string binding_text;
    Element* text_element = nullptr;
    Svg* question_icon = nullptr;
    Element* overlay = nullptr;
    Element* record_dot = nullptr;
    Element* ring_holder = nullptr;
    Svg* ring = nullptr;
    Style hover_style{no_resource_id};
    Style focus_style{no_resource_id};
    Style disabled_style{no_resource_id};
    Style hover_disabled_style{no_resource_id};
    std::vector<std::function<void()>> pressed_callbacks;
    std::vector<std::function<void(bool)>> focus_callbacks;
};

} // namespace zarnui
