#pragma once

// Rumble: the game's motor on/off writes become a ramped level per controller
// number, scaled by the "rumble_strength" option and sent to the player's
// controllers at every retrace.

namespace zarninput {

inline constexpr int rumble_controller_count = 128;

// The runtime's rumble entry (a game thread): stores the motor state; numbers
// outside 0 to 127 are ignored.
void set_rumble(int controller, bool on);

// The retrace entry (the VI thread, 60 times a second).
void apply_rumble();

} // namespace zarninput
