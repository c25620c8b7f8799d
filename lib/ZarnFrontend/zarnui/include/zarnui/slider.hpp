#pragma once

// A horizontal slider for a number: the value as text on the left, a track with
// a round handle on the right. Pointer and arrow input set the value, snapped to
// the step; its input value is the number as a double.

#include "zarnui/element.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zarnui {

class Clickable;
class Label;

// How the value text shows the value: any value other than Decimal and Percent shows as Integer.
enum class SliderType : std::int32_t { Decimal = 0, Percent = 1, Integer = 2 };

// The value text for a kind, at most 31 characters.
std::string format_slider_value(SliderType type, double value, std::int32_t precision);
// value / step rounded half away from zero to a 32-bit signed count of steps, times the step.
double snap_slider_value(double value, double step);

class Slider : public Element {
public:
    Slider(ResourceId id, Element* parent, SliderType type);
    ~Slider() override;
    void process_event(const Event& event) override;
    ElementValue get_input_value() override;
    void set_input_value(const ElementValue& value) override;
    std::string_view get_type_name() override;

    // Plain stores: the next value change applies them.
    void set_min_value(double minimum) { min_value = minimum; }
    void set_max_value(double maximum) { max_value = maximum; }
    void set_step_value(double step) { step_value = step; }
    void set_precision(std::int32_t decimals) { precision = decimals; }
    // Snaps and shows the value; runs no callback.
    void set_value(double new_value);
    void add_value_changed_callback(std::function<void(double)> callback);
    void set_focus_callback(std::function<void(bool)> callback) { focus_callback = std::move(callback); }
    void set_value_internal(double new_value, bool force, bool notify);
    void update_value_text();

    double get_value() const { return value; }
    Label* get_value_label() const { return value_label; }
    Clickable* get_track_area() const { return track_area; }
    Clickable* get_track() const { return track; }
    Clickable* get_handle() const { return handle; }

private:
    // The value under a pointer at x, measured on the track area.
    void map_pointer(float x);

    SliderType type;
    Label* value_label = nullptr;
    Clickable* track_area = nullptr;
    Clickable* track = nullptr;
    Clickable* handle = nullptr;
    double value = 50.0;
    double min_value = 0.0;
    double max_value = 100.0;
    double step_value = 0.0;
    std::int32_t precision = 0;
    std::vector<std::function<void(double)>> value_changed_callbacks;
    std::function<void(bool)> focus_callback;
};

} // namespace zarnui
