// What the UI load asks of the player assignment and the configuration
// menus' controls page, until those land: nothing is built.

#include "zarnui/config_pages.hpp"
#include "zarnui/ui_state.hpp"

#include <string>

namespace zarnui {

__attribute__((weak)) void init_prompt_context() {}
__attribute__((weak)) void init_assign_players_context() {}

namespace config {
__attribute__((weak)) void create_controls_tab(const std::string&) {}
} // namespace config

} // namespace zarnui
