#pragma once

// The console controller's 16-bit button word, built from the pressed game
// inputs of a profile.

#include "zarninput/game_inputs.hpp"
#include "zarninput/profiles.hpp"

#include <array>
#include <cstdint>
#include <utility>

namespace zarninput {

// Game input and its bit; the stick directions and menu inputs have none, and
// bits 6 and 7 are never set.
inline constexpr std::array<std::pair<GameInput, std::uint16_t>, 14> console_button_bits{{
    {GameInput::A, 0x8000},
    {GameInput::B, 0x4000},
    {GameInput::Z, 0x2000},
    {GameInput::START, 0x1000},
    {GameInput::DPAD_UP, 0x0800},
    {GameInput::DPAD_DOWN, 0x0400},
    {GameInput::DPAD_LEFT, 0x0200},
    {GameInput::DPAD_RIGHT, 0x0100},
    {GameInput::L, 0x0020},
    {GameInput::R, 0x0010},
    {GameInput::C_UP, 0x0008},
    {GameInput::C_DOWN, 0x0004},
    {GameInput::C_LEFT, 0x0002},
    {GameInput::C_RIGHT, 0x0001},
}};

// ORs the bits of the profile's pressed inputs (evaluated for the console
// controller) into buttons; a negative profile adds nothing.
void get_profile_buttons(std::uint16_t& buttons, int controller, std::int32_t profile);
// The same over mappings already copied out of the registry.
void get_mapping_buttons(std::uint16_t& buttons, int controller, const InputMappings& mappings);

} // namespace zarninput
