#pragma once

// Input profiles: named sets of two bindings for each of the 24 game inputs,
// kept in one process-wide registry and addressed by their index in it. The
// registry never removes or moves a profile, so indexes and the names handed
// out stay valid for the life of the process. It also keeps the built-in
// single-player profiles, the custom profiles of each device kind and the
// profiles each player uses with controllers and with the keyboard.
//
// The game's read runs on a game thread while the event and UI threads add
// profiles and rebind: one reader-writer lock guards the registry, and readers
// copy what they need under it.

#include "zarninput/game_inputs.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarninput {

inline constexpr std::size_t bindings_per_input = 2;
inline constexpr std::size_t player_profile_count = 128;

// Row i is game input i; slot 0 then slot 1.
using InputMappings = std::array<std::array<InputField, bindings_per_input>, game_input_count>;

struct InputProfile {
    std::string key;
    std::string name;
    InputDevice device = InputDevice::None;
    InputMappings mappings{};
    bool custom = false;
};

struct PlayerProfiles {
    std::int32_t controller_profile = -1;
    std::int32_t keyboard_profile = -1;
};

// Profiles. An existing key keeps its profile untouched and gives its index.
std::int32_t add_profile(const std::string& key, const std::string& name, InputDevice device, bool custom);
std::int32_t find_profile(std::string_view key);
// Valid for the life of the process; an empty name for an index that names no profile.
const std::string& get_profile_name(std::int32_t profile);
std::vector<std::int32_t> get_custom_profiles(InputDevice device);
// The UI's name for it: the profiles kept for a device kind, in stored order.
std::vector<std::int32_t> get_profile_key(InputDevice device);
std::int32_t get_keyboard_sp_profile();
std::int32_t get_controller_sp_profile();
void set_builtin_profiles(std::int32_t keyboard_sp, std::int32_t controller_sp);
std::int32_t get_profile_count();
// Copies; an empty profile (device None) for an index that names no profile.
InputProfile get_profile(std::int32_t profile);
InputMappings get_profile_mappings(std::int32_t profile);

// Bindings. An input of 24 or above throws std::out_of_range "invalid array<T,
// N> subscript"; a slot of 2 or more reads empty and is not written; an index
// that names no profile reads empty and changes nothing.
InputField get_binding(std::int32_t profile, GameInput input, std::size_t slot);
void set_binding(std::int32_t profile, GameInput input, std::size_t slot, InputField field);
void clear_bindings(std::int32_t profile, GameInput input);
// Slot 0 and 1 from the first two entries of the device's default list, empty where it has none.
void reset_bindings_to_default(std::int32_t profile, InputDevice device, GameInput input);
// Every input to the device's defaults; with the keyboard, a keyboard player's
// own profile to that player's keys (get_keyboard_player_default_mapping).
void reset_profile_to_defaults(std::int32_t profile, InputDevice device);
// Empties A to TAB_RIGHT_MENU; the stick directions keep theirs.
void clear_button_bindings(std::int32_t profile);

// Players 0 to 127; device Controller or Keyboard (anything else: -1, no change).
void set_player_profile(std::int32_t player, std::int32_t profile, InputDevice device);
std::int32_t get_player_profile(std::int32_t player, InputDevice device);
// Player 0 uses "controller_sp" and "keyboard_sp", every other player none.
void reset_player_profiles(std::int32_t keyboard_sp, std::int32_t controller_sp);

// A keyboard player's own profile (player n from 0).
std::string get_keyboard_player_profile_key(std::int32_t player);
std::string get_keyboard_player_profile_name(std::int32_t player);
std::int32_t find_keyboard_player_profile(std::int32_t player);
// Created on first use: player 0's holds every binding of "keyboard_sp", every
// other player's the keys of its own (get_keyboard_player_default_mapping).
std::int32_t get_or_add_keyboard_player_profile(std::int32_t player);

} // namespace zarninput
