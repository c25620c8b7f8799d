#pragma once

// The game's controller read: for one console controller, the button word and
// the stick from the two profiles of its player (one used with controllers,
// one with the keyboard), evaluated against the keyboard snapshot and the
// player's controllers, with the joystick dead zone on the controller
// profile's stick.

#include "zarninput/game_inputs.hpp"

#include <cstdint>
#include <span>

namespace zarninput {

// The runtime's read entry, after one poll_keyboard; always true. While the UI
// takes the input every controller reads released with a centred stick.
bool get_input(int controller, std::uint16_t* buttons, float* x, float* y);

// Sum of the bindings' values (keys and buttons 0 or 1, axis directions how far
// pushed), clamped to 0 to 1.
float get_binding_value(int controller, std::span<const InputField> bindings);
// A key or button held, or an axis direction pushed at least half way.
bool get_binding_pressed(int controller, std::span<const InputField> bindings);
// In single-player mode any opened controller; otherwise player n's.
bool get_controller_button(int controller, int button);
// 0 to 1 in the id's direction; the largest over all controllers in single-player mode.
float get_controller_axis(int controller, int id);
// The square dead zone of the "joystick_deadzone" option: each coordinate cut and rescaled.
void apply_deadzone(float x, float y, float& out_x, float& out_y);

} // namespace zarninput
