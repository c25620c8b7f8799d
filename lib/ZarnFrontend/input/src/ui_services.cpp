#include "zarninput/ui_services.hpp"

#include "input_state.hpp"

#include <atomic>

namespace zarninput {

namespace {

UiServices services{};
std::atomic<zarn::config::Config*> general{nullptr};

// Assumed while no general page (or no such option) exists: the dead zone the option starts with.
constexpr double default_joystick_deadzone = 5.0;

bool has_option(const char* id) {
    zarn::config::Config* page = general.load();
    return page != nullptr && page->has_option(id);
}

// Within the option's range, as the page shows it; 0 without the option.
double option_number(const char* id) {
    zarn::config::Config* page = general.load();
    return page != nullptr && page->has_option(id) ? page->get_number_in_range(id) : 0.0;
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
    return has_option("joystick_deadzone") ? option_number("joystick_deadzone") : default_joystick_deadzone;
}

bool has_rumble_strength_option() {
    return has_option("rumble_strength");
}

double get_rumble_strength() {
    return option_number("rumble_strength");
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
