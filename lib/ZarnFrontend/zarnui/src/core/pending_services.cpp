// What the UI load and the frame ask of the launcher, the prompt, the player
// assignment and the configuration menus, until those land: nothing is built,
// the launcher and the configuration menu have no context, the settings are off.

#include "zarnui/ui_state.hpp"

namespace zarnui {

__attribute__((weak)) void init_launcher_menu() {}
__attribute__((weak)) ContextId get_launcher_context() { return ContextId::null(); }
__attribute__((weak)) void update_launcher_menu() {}
__attribute__((weak)) void init_prompt_context() {}
__attribute__((weak)) void init_assign_players_context() {}

namespace config {
__attribute__((weak)) void init_modal() {}
__attribute__((weak)) ContextId get_config_modal_context() { return ContextId::null(); }
__attribute__((weak)) void open_config_modal() {}
__attribute__((weak)) bool get_background_input_mode() { return false; }
__attribute__((weak)) bool get_debug_mode() { return false; }
__attribute__((weak)) void update_msaa_option(bool) {}
__attribute__((weak)) void set_detected_refresh_rate(std::uint32_t) {}
} // namespace config

} // namespace zarnui
