#pragma once

// Binding capture: the controls page starts a scan for one binding slot of a
// game input of a player; the next suitable key, controller button or axis
// motion of that player becomes the binding. There is no time-out: a scan ends
// by a capture or a cancel.

#include "zarninput/game_inputs.hpp"

#include <SDL.h>

#include <cstdint>

namespace zarninput {

// Replaces a running scan; the values are stored as given.
void start_scanning_input(std::int32_t player, GameInput input, std::int32_t slot, InputDevice device);
// Cancels: the binding stays.
void stop_scanning_input();
// Stores the field in the scanning player's profile of the scan's device kind
// (dropped when the player has none) and ends the scan.
void finish_scanning_input(InputField field);
bool is_scanning_input();
// Whether a controller event from this joystick may be captured.
bool scan_accepts_controller(std::int32_t instance_id);
// A scan ended since the last clear; the event poll clears it after each batch.
bool scan_finished();
void clear_scan_finished();

// The capture rules, applied by the event handler while a scan runs.
// Escape cancels; a keyboard scan takes any other key.
void scan_key_press(std::int32_t scancode);
// Beyond half way in either direction, for a controller the scan accepts.
void scan_axis_motion(const SDL_ControllerAxisEvent& motion);
// A button of a controller the scan accepts; player 1's menu toggle cancels.
void scan_button_press(const SDL_ControllerButtonEvent& press);

} // namespace zarninput
