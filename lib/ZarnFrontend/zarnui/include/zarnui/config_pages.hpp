#pragma once

// The configuration window's pages as the host's start-up makes them: each page
// registers its options (and keeps its values in the data folder); finalize
// loads every page's stored values and then the input profiles.

#include "zarn/config.hpp"

#include <string>

namespace zarnui::config {

zarn::config::Config* create_general_tab(bool rumble_strength, bool gyro_sensitivity, bool mouse_sensitivity,
                                         const std::string& title);
zarn::config::Config* create_graphics_tab(const std::string& title);
void create_controls_tab(const std::string& title);
zarn::config::Config* create_sound_tab(const std::string& title);
// Throws std::runtime_error "Configurations have already been loaded." when called twice.
void finalize();

} // namespace zarnui::config
