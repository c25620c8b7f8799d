#include "zarn_host/startup.hpp"

#include "zarninput/default_mappings.hpp"
#include "zarninput/game_inputs.hpp"

#include <SDL.h>

#include <array>
#include <initializer_list>

namespace zarn_host {

namespace {

using zarninput::GameInput;
using zarninput::InputField;
using zarninput::InputType;

constexpr InputField button(std::int32_t id) {
    return {InputType::ControllerButton, id};
}
// Axis directions as the input layer numbers them: plus or minus (SDL axis + 1).
constexpr InputField axis(std::int32_t signed_axis) {
    return {InputType::ControllerAxis, signed_axis};
}
constexpr InputField key(SDL_Scancode scancode) {
    return {InputType::Keyboard, scancode};
}

struct Binding {
    GameInput input;
    std::initializer_list<InputField> fields;
};

} // namespace

void declare_default_bindings() {
    const std::array<Binding, 15> controller{{
        {GameInput::DPAD_LEFT, {button(13), axis(-1)}},
        {GameInput::DPAD_RIGHT, {button(14), axis(+1)}},
        {GameInput::DPAD_UP, {button(11), axis(-2)}},
        {GameInput::DPAD_DOWN, {button(12), axis(+2)}},
        {GameInput::X_AXIS_NEG, {axis(-3)}},
        {GameInput::X_AXIS_POS, {axis(+3)}},
        {GameInput::Y_AXIS_POS, {axis(-4)}},
        {GameInput::Y_AXIS_NEG, {axis(+4)}},
        {GameInput::L, {axis(+5)}},
        {GameInput::R, {axis(+6)}},
        {GameInput::Z, {button(7)}},
        {GameInput::C_UP, {button(3)}},
        {GameInput::C_DOWN, {button(1)}},
        {GameInput::C_LEFT, {button(9)}},
        {GameInput::C_RIGHT, {button(10)}},
    }};
    // These replace eight entries of the input layer's built-in keyboard table,
    // which puts the stick on W, A, S, D and the D-pad on I, J, K, L: here the
    // two trade keys. Every other input keeps its built-in key.
    const std::array<Binding, 8> keyboard_replacements{{
        {GameInput::DPAD_LEFT, {key(SDL_SCANCODE_A)}},
        {GameInput::DPAD_RIGHT, {key(SDL_SCANCODE_D)}},
        {GameInput::DPAD_UP, {key(SDL_SCANCODE_W)}},
        {GameInput::DPAD_DOWN, {key(SDL_SCANCODE_S)}},
        {GameInput::X_AXIS_NEG, {key(SDL_SCANCODE_J)}},
        {GameInput::X_AXIS_POS, {key(SDL_SCANCODE_L)}},
        {GameInput::Y_AXIS_POS, {key(SDL_SCANCODE_I)}},
        {GameInput::Y_AXIS_NEG, {key(SDL_SCANCODE_K)}},
    }};
    for (const Binding& binding : controller) {
        zarninput::set_default_controller_mapping(binding.input, binding.fields);
    }
    for (const Binding& binding : keyboard_replacements) {
        zarninput::set_default_keyboard_mapping(binding.input, binding.fields);
    }
}

} // namespace zarn_host
