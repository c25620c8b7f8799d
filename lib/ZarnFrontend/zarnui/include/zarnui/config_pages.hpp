#pragma once

// The configuration window and its pages as the host's start-up makes them:
// each page registers its options (and keeps its values in the data folder);
// finalize loads every page's stored values and then the input profiles;
// init_modal builds the window, one tab per registered page.
//
// Misuse throws std::runtime_error with a fixed text and changes nothing.

#include "zarnui/element.hpp"
#include "zarnui/modal.hpp"

#include "zarn/config/config.hpp"

#include <cstdint>
#include <functional>
#include <string>

namespace zarnui {

// "Are you sure you want to quit?"; Quit ends the program.
void open_quit_game_prompt();

namespace config {

struct ConfigTabEntry {
    std::string name;
    std::string id;
    std::function<void(ContextId, Element*)> build_page;
    std::function<bool(TabCloseContext)> can_close;
    std::function<void(TabCloseContext)> on_close;
};

// Registration, on the main thread before the UI exists. The Config stays at
// its address for the whole run.
zarn::config::Config& create_config_tab(const std::string& name, const std::string& id, bool requires_confirmation);
void register_tab(const std::string& name, const std::string& id, std::function<void(ContextId, Element*)> build_page,
                  std::function<bool(TabCloseContext)> can_close, std::function<void(TabCloseContext)> on_close);
zarn::config::Config& get_config(const std::string& id);

void finalize();
bool configurations_loaded();
void init_modal();
ContextId get_config_modal_context();
TabbedModal* get_config_modal();
void open_config_modal();
void select_config_modal_tab(const std::string& id);

struct GeneralTabOptions {
    bool rumble = false;
    bool gyro = false;
    bool mouse = false;
};

zarn::config::Config* create_general_tab(GeneralTabOptions options, const std::string& name);
zarn::config::Config* create_graphics_tab(const std::string& name);
void create_controls_tab(const std::string& name);
zarn::config::Config* create_sound_tab(const std::string& name);

// The general page's committed values; safe from any thread.
bool has_rumble_strength_option();
double get_rumble_strength();
bool has_mouse_sensitivity_option();
double get_mouse_sensitivity();
double get_joystick_deadzone();
bool get_background_input_mode();
bool get_debug_mode();

// The graphics page. The renderer's thread calls the MSAA and refresh entries,
// the main thread toggle_fullscreen, while the UI thread edits the rows.
void apply_graphics_config();
zarn::config::ConfigValue get_graphics_option(const std::string& id, bool pending);
void update_downsampling_option(std::uint32_t resolution, zarn::config::OptionChangeContext context);
void update_msaa_option(bool sample_positions_supported);
// The same with the renderer's MSAA support level given (0 none .. 3 eight samples).
void update_msaa_choices(bool sample_positions_supported, std::int32_t msaa_support);
// The antialiasing the renderer set up: whether the device has programmable
// sample positions, whether both of its target formats take 2 and 4 samples,
// and how many samples its targets have.
struct MsaaSetup {
    bool sample_positions = false;
    bool offers_2x = false;
    bool offers_4x = false;
    std::uint32_t samples = 1;
};
// Called once by the renderer context after set-up: the page offers only the
// choices the device has, and its value becomes the one the renderer uses (the
// file gets it with the page's next save), so no choice shows that is not in force.
void update_msaa_option(const MsaaSetup& setup);
std::string refresh_rate_description(std::uint32_t rate);
void set_detected_refresh_rate(std::uint32_t rate);
void toggle_fullscreen();

// At the program's end, before the UI goes: writes every page whose values in
// force are not on disk yet, after leaving an open mod's page and the window's
// page the way closing them does. Nothing before the pages are loaded.
void save_before_exit();

} // namespace config

} // namespace zarnui
