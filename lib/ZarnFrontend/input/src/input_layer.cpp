/*
 * Runs the reset of one part after another, the controller table before its registry and the UI
 * services last.
 */
#include "zarninput/input_layer.hpp"

#include "input_state.hpp"

namespace zarninput {

void reset_input_layer() {
    reset_scan_state();
    reset_event_state();
    reset_rumble();
    reset_player_state();
    reset_controller_table();
    reset_controller_registry();
    reset_profile_registry();
    reset_default_mappings();
    reset_ui_services();
}

} // namespace zarninput
