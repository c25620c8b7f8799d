#pragma once

// The device side: the table of opened game controllers, the keyboard
// snapshot the game's read evaluates, and the own profile every newly seen
// controller gets. The event handling fills and empties the table; the game's
// read and the rumble use it under the one controller lock.

#include "zarninput/controller_identity.hpp"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace zarninput {

struct ControllerState {
    SDL_GameController* controller = nullptr; // never closed here
    std::uint8_t rumble_failed = 0;           // once set, no more rumble requests
};

// SDL's key array (one byte per scancode, non-zero while held), its length and
// the modifier state; null and 0 until the first poll.
struct KeyboardState {
    const std::uint8_t* keys = nullptr;
    int length = 0;
    std::uint16_t modifiers = 0;
};

inline constexpr std::int32_t scancode_return = 40;
inline constexpr std::int32_t scancode_escape = 41;
inline constexpr std::uint16_t alt_modifiers = 0x0300; // either Alt key

// The runtime's poll entry, before it reads the controllers: refreshes the
// keyboard snapshot and the list of opened controllers.
void poll_keyboard();
KeyboardState get_keyboard_state();

void add_controller(SDL_GameController* controller);
void remove_controller(std::int32_t instance_id);
// Null when no controller with this instance id is open.
SDL_GameController* get_controller_by_instance(std::int32_t instance_id);
// The list as the last poll built it.
std::vector<SDL_GameController*> get_controller_list();

// True while a shown UI context takes the input away from the game.
bool is_ui_capturing_input();
bool is_alt_return(std::int32_t scancode, std::uint16_t modifiers);

// The profile keyed by the identity's text, created with the controller
// defaults on first use.
std::int32_t get_or_add_controller_profile(const ControllerGuid& guid);

// Controllers first seen in single-player mode wait here, by hash, until the
// mode is left; then each gets its own profile.
void add_pending_controller_guid(const ControllerGuid& guid);
void assign_pending_controllers();

} // namespace zarninput
