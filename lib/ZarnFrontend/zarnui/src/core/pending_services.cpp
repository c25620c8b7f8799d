// What the UI load and the frame ask of the prompt, the player assignment and
// the configuration menus, until those land: nothing is built, the
// configuration menu has no context, the settings are off.

#include "zarnui/config_pages.hpp"
#include "zarnui/ui_state.hpp"

#include "zarninput/controls_file.hpp"

#include "zarn/rom.hpp"

#include <atomic>
#include <stdexcept>
#include <string>

namespace zarnui {

__attribute__((weak)) void init_prompt_context() {}
__attribute__((weak)) void init_assign_players_context() {}

namespace config {
__attribute__((weak)) void init_modal() {}
__attribute__((weak)) ContextId get_config_modal_context() { return ContextId::null(); }
__attribute__((weak)) void open_config_modal() {}
__attribute__((weak)) void open_config_modal_to_tab(const std::string&) {}
__attribute__((weak)) bool get_background_input_mode() { return false; }
__attribute__((weak)) bool get_debug_mode() { return false; }
__attribute__((weak)) void update_msaa_option(bool) {}
__attribute__((weak)) void set_detected_refresh_rate(std::uint32_t) {}
// The pages hold nothing yet; finalize still loads the input profiles, so that
// the game's controls work.
__attribute__((weak)) zarn::config::Config* create_general_tab(bool, bool, bool, const std::string&) { return nullptr; }
__attribute__((weak)) zarn::config::Config* create_graphics_tab(const std::string&) { return nullptr; }
__attribute__((weak)) void create_controls_tab(const std::string&) {}
__attribute__((weak)) zarn::config::Config* create_sound_tab(const std::string&) { return nullptr; }
__attribute__((weak)) void finalize() {
    static std::atomic<bool> loaded{false};
    if (loaded.exchange(true)) {
        throw std::runtime_error("Configurations have already been loaded.");
    }
    zarninput::load_controls(zarn::get_data_folder() / zarninput::controls_file_name);
}
} // namespace config

} // namespace zarnui
