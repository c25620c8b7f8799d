// The general and sound pages and the general page's getters. The getters run
// on the VI, input and main threads while the UI thread edits the rows; the
// Config's own lock makes each read whole.

#include "zarnui/config_pages.hpp"

#include "zarninput/ui_services.hpp"

#include <atomic>
#include <stdexcept>
#include <variant>

namespace zarnui::config {

namespace {

std::atomic<bool> general_created{false};

zarn::config::Config& general_page() {
    if (!general_created.load(std::memory_order_acquire)) {
        throw std::runtime_error("General config has not been created yet. Call create_general_tab() first.");
    }
    return get_config("general");
}

zarn::config::ConfigValue general_value(const char* id) {
    return general_page().get_option_value(id);
}

} // namespace

zarn::config::Config* create_general_tab(GeneralTabOptions options, const std::string& name) {
    zarn::config::Config& config = create_config_tab(name, "general", false);
    config.add_bool_option("debug_mode", "Debug Mode", "Enables debugging features.", false, true);
    if (options.rumble) {
        config.add_percent_option("rumble_strength", "Rumble Strength",
                                  "Controls the strength of rumble when using a controller that supports it. "
                                  "<b>Setting this to zero will disable rumble.</b>",
                                  25);
    }
    if (options.gyro) {
        config.add_percent_option(
            "gyro_sensitivity", "Gyro Sensitivity",
            "Controls the sensitivity of gyro aiming when using items in first person for controllers that support "
            "it.<b>Setting this to zero will disable gyro.</b><br /><br /><b>Note: To recalibrate controller gyro, "
            "set the controller down on a still, flat surface for 5 seconds.</b>",
            25);
    }
    if (options.mouse) {
        config.add_percent_option(
            "mouse_sensitivity", "Mouse Sensitivity",
            "Controls the sensitivity of mouse aiming when using items in first person. <b>Setting this to zero will "
            "disable mouse aiming.</b><br /><br /><b>Note: This option does not allow mouse buttons to activate "
            "items. Mouse aiming is intended to be used with inputs that are mapped to mouse movement, such as gyro "
            "on Steam Deck.</b>",
            0);
    }
    config.add_percent_option("joystick_deadzone", "Joystick Deadzone", "Applies a deadzone to joystick inputs.", 5);
    config.add_enum_option("background_input_mode", "Background Input Mode",
                           "Allows the game to read controller input when out of focus.<br/><b>This setting does not "
                           "affect keyboard input.</b>",
                           {{0, "Off", "Off"}, {1, "On", "On"}}, 1);
    general_created.store(true, std::memory_order_release);
    // The input layer reads the dead zone, rumble and mouse values from here.
    zarninput::set_general_config(&config);
    return &config;
}

zarn::config::Config* create_sound_tab(const std::string& name) {
    zarn::config::Config& config = create_config_tab(name, "sound", false);
    config.add_percent_option("main_volume", "Main Volume", "Controls the main volume of the game.", 100);
    return &config;
}

// The input layer reads these options itself (it does not depend on this
// library); these check that the page exists and read through it.
namespace {

template <typename Value>
Value read_through_input_layer(Value (*read)()) {
    general_page();
    return read();
}

} // namespace

bool has_rumble_strength_option() {
    return read_through_input_layer(zarninput::has_rumble_strength_option);
}

double get_rumble_strength() {
    return read_through_input_layer(zarninput::get_rumble_strength);
}

bool has_mouse_sensitivity_option() {
    return read_through_input_layer(zarninput::has_mouse_sensitivity_option);
}

double get_mouse_sensitivity() {
    return read_through_input_layer(zarninput::get_mouse_sensitivity);
}

double get_joystick_deadzone() {
    return read_through_input_layer(zarninput::get_joystick_deadzone);
}

bool get_background_input_mode() {
    return std::get<std::uint32_t>(general_value("background_input_mode")) == 1;
}

// Weak: the UI frame's tests answer for it.
__attribute__((weak)) bool get_debug_mode() {
    return std::get<bool>(general_value("debug_mode"));
}

void reset_general_page() {
    general_created.store(false);
}

} // namespace zarnui::config
