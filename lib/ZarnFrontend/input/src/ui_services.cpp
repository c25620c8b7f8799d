#include "zarninput/ui_services.hpp"

#include "input_state.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <variant>

namespace zarninput {

namespace {

UiServices services{};
std::atomic<zarn::config::Config*> general{nullptr};

// Assumed while no general page (or no such option) exists: the dead zone the option starts with.
constexpr double default_joystick_deadzone = 5.0;

// A number value; 0 for any other.
double number_of(const zarn::config::ConfigValue& value) {
    const double* number = std::get_if<double>(&value);
    return number != nullptr && !std::isnan(*number) ? *number : 0.0;
}

bool has_option(const char* id) {
    zarn::config::Config* page = general.load();
    return page != nullptr && page->has_option(id);
}

double option_number(const char* id) {
    zarn::config::Config* page = general.load();
    return page != nullptr ? number_of(page->get_option_value(id)) : 0.0;
}

double option_percentage(const char* id) {
    return std::clamp(option_number(id), 0.0, 100.0);
}

} // namespace

void set_ui_services(const UiServices& new_services) {
    services = new_services;
}

const UiServices& ui_services() {
    return services;
}

void set_general_config(zarn::config::Config* page) {
    general.store(page);
}

zarn::config::Config* general_config() {
    return general.load();
}

double get_joystick_deadzone() {
    return has_option("joystick_deadzone") ? option_percentage("joystick_deadzone") : default_joystick_deadzone;
}

bool has_rumble_strength_option() {
    return has_option("rumble_strength");
}

double get_rumble_strength() {
    return option_percentage("rumble_strength");
}

bool has_mouse_sensitivity_option() {
    return has_option("mouse_sensitivity");
}

double get_mouse_sensitivity() {
    return option_number("mouse_sensitivity");
}

void reset_ui_services() {
    services = UiServices{};
    general.store(nullptr);
}

} // namespace zarninput
