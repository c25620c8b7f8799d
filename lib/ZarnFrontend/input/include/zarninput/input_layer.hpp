#pragma once

// The whole input layer, and its way back to the state at process start.

#include "zarninput/binding_capture.hpp"
#include "zarninput/button_word.hpp"
#include "zarninput/controller_identity.hpp"
#include "zarninput/controller_read.hpp"
#include "zarninput/controllers.hpp"
#include "zarninput/controls_file.hpp"
#include "zarninput/default_mappings.hpp"
#include "zarninput/events.hpp"
#include "zarninput/game_inputs.hpp"
#include "zarninput/player_assignment.hpp"
#include "zarninput/player_slots.hpp"
#include "zarninput/profiles.hpp"
#include "zarninput/rumble.hpp"
#include "zarninput/ui_services.hpp"

namespace zarninput {

// Empty registries, default tables open again, no players, no controllers, no
// scan, no UI services. Only while no other thread uses the layer (tests). The
// controller handles it held are forgotten, not closed.
void reset_input_layer();

} // namespace zarninput
