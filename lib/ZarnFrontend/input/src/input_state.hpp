#pragma once

// Each part's way back to its state at process start, for reset_input_layer.

namespace zarninput {

void reset_default_mappings();
void reset_profile_registry();
void reset_controller_registry();
void reset_player_state();
void reset_controller_table();
void reset_rumble();
void reset_scan_state();
void reset_event_state();
void reset_ui_services();

} // namespace zarninput
