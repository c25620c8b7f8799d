#pragma once

// The bindings a new or reset profile gets, one table per device kind. The host
// may replace entries during start-up; the first lookup freezes both tables.

#include "zarninput/game_inputs.hpp"

#include <cstdint>
#include <vector>

namespace zarninput {

using InputFieldList = std::vector<InputField>;

// The input's list in the device's table; the empty list for another device
// kind or an input without an entry. Every call freezes the tables. The
// reference stays valid for the life of the process.
const InputFieldList& get_default_mapping(InputDevice device, GameInput input);

// Replace the input's list with a copy of the given one. After the first
// lookup they throw std::runtime_error "Cannot set default mapping after it has
// been used." and change nothing.
void set_default_controller_mapping(GameInput input, const InputFieldList& mapping);
void set_default_keyboard_mapping(GameInput input, const InputFieldList& mapping);

// The keyboard players that have keys of their own for the stick and the
// buttons: players 0 to 3.
inline constexpr std::int32_t keyboard_players_with_keys = 4;
// What keyboard player n's own profile resets to: player 0 the keyboard table
// above; players 1 to 3 one key each for the stick and the buttons, none of
// them a key of another of these players, with the keyboard table's menu
// inputs; every later player nothing.
InputFieldList get_keyboard_player_default_mapping(std::int32_t player, GameInput input);

} // namespace zarninput
