/*
 * Turns device state into what the game reads for a player: a button word and a stick within -1 to
 * 1. get_input picks a controller and a keyboard profile, evaluates the bindings of both and
 * merges the results. Key bindings look at the polled keyboard snapshot; button and axis bindings
 * ask SDL under the controller table's lock. In single-player mode these combine all listed
 * controllers, otherwise they ask the player's committed one.
 */
#include "zarninput/controller_read.hpp"

#include "controller_table.hpp"
#include "player_state.hpp"
#include "zarninput/button_word.hpp"
#include "zarninput/controllers.hpp"
#include "zarninput/player_slots.hpp"
#include "zarninput/profiles.hpp"
#include "zarninput/ui_services.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace zarninput {

namespace {

constexpr float axis_scale = 1.0f / 32768.0f;
constexpr float axis_pressed = 0.5f;

// Bindings can hold arbitrary ids from a file, so one outside the snapshot's array counts as not
// held, as does every key before the first poll.
bool key_held(InputField field) {
    const KeyboardState keyboard = get_keyboard_state();
    if (keyboard.keys == nullptr || field.input_id < 0 || field.input_id >= keyboard.length) {
        return false;
    }
    if (keyboard.keys[field.input_id] == 0) {
        return false;
    }
    // Alt+Return toggles fullscreen; it never presses what Return is bound to.
    return !is_alt_return(field.input_id, keyboard.modifiers);
}

// Reads one half of an axis as 0 to 1, with the opposite half as 0. A raw -16384 gives 0.5 when
// the negative half is asked for and 0 otherwise.
float axis_reading(SDL_GameController* controller, SDL_GameControllerAxis axis, bool negative) {
    float value = static_cast<float>(SDL_GameControllerGetAxis(controller, axis)) * axis_scale;
    if (negative) {
        value = -value;
    }
    return std::clamp(value, 0.0f, 1.0f);
}

// One profile's buttons ORed into the word, and its stick: right minus left, up
// minus down. The mappings are copied once, so a rebind meanwhile never tears them.
void read_profile(int controller, std::int32_t profile, std::uint16_t& word, float& x, float& y) {
    const InputMappings m = get_profile_mappings(profile);
    get_mapping_buttons(word, controller, m);
    auto value = [&](GameInput input) { return get_binding_value(controller, m[static_cast<std::size_t>(input)]); };
    // Each half lies in 0 to 1, so opposite directions held together cancel out.
    x = value(GameInput::X_AXIS_POS) - value(GameInput::X_AXIS_NEG);
    y = value(GameInput::Y_AXIS_POS) - value(GameInput::Y_AXIS_NEG);
}

} // namespace

bool get_input(int controller, std::uint16_t* buttons, float* x, float* y) {
    // While the UI has the input the game gets a neutral reading, still reported as a success, so
    // nothing stays pressed.
    if (is_ui_capturing_input()) {
        *buttons = 0;
        *x = 0.0f;
        *y = 0.0f;
        return true;
    }
    // A profile of -1 adds nothing, so a player may have either, both or neither.
    std::int32_t controller_profile = -1;
    std::int32_t keyboard_profile = -1;
    if (is_single_player_mode()) {
        controller_profile = get_controller_sp_profile();
        keyboard_profile = get_keyboard_sp_profile();
    } else {
        controller_profile = get_player_profile(controller, InputDevice::Controller);
        keyboard_profile = get_player_profile(controller, InputDevice::Keyboard);
    }

    std::uint16_t word = 0;
    float stick_x = 0.0f;
    float stick_y = 0.0f;
    if (controller_profile >= 0) {
        float raw_x = 0.0f;
        float raw_y = 0.0f;
        read_profile(controller, controller_profile, word, raw_x, raw_y);
        // The dead zone shapes the controller profile's stick before the keyboard profile's is
        // added; key pushes are not scaled.
        apply_deadzone(raw_x, raw_y, stick_x, stick_y);
    }
    if (keyboard_profile >= 0) {
        float key_x = 0.0f;
        float key_y = 0.0f;
        read_profile(controller, keyboard_profile, word, key_x, key_y);
        // The two sticks add up and are clamped at the end: 0.4 from the pad and 1 from a key give
        // 1, while 0.4 against an opposite key gives -0.6.
        stick_x += key_x;
        stick_y += key_y;
    }
    *buttons = word;
    *x = std::clamp(stick_x, -1.0f, 1.0f);
    *y = std::clamp(stick_y, -1.0f, 1.0f);
    return true;
}

// Bindings add up to at most 1, so two axes at 0.6 give 1. An empty or unknown type adds nothing.
float get_binding_value(int controller, std::span<const InputField> bindings) {
    float sum = 0.0f;
    for (const InputField& field : bindings) {
        switch (field.input_type) {
        case InputType::Keyboard: sum += key_held(field) ? 1.0f : 0.0f; break;
        case InputType::ControllerButton: sum += get_controller_button(controller, field.input_id) ? 1.0f : 0.0f; break;
        case InputType::ControllerAxis: sum += get_controller_axis(controller, field.input_id); break;
        default: break;
        }
    }
    return std::clamp(sum, 0.0f, 1.0f);
}

// One active binding is enough. An axis counts from exactly half its travel, measured without the
// dead zone.
bool get_binding_pressed(int controller, std::span<const InputField> bindings) {
    for (const InputField& field : bindings) {
        switch (field.input_type) {
        case InputType::Keyboard:
            if (key_held(field)) {
                return true;
            }
            break;
        case InputType::ControllerButton:
            if (get_controller_button(controller, field.input_id)) {
                return true;
            }
            break;
        case InputType::ControllerAxis:
            if (get_controller_axis(controller, field.input_id) >= axis_pressed) {
                return true;
            }
            break;
        default: break;
        }
    }
    return false;
}

bool get_controller_button(int controller, int button) {
    if (button < 0 || button >= controller_button_count) {
        return false;
    }
    const auto sdl_button = static_cast<SDL_GameControllerButton>(button);
    ControllerTable& table = controller_table();
    // The lock is held through the SDL calls so the list cannot change under them.
    // committed_controller runs inside it and must not take this mutex, which is not recursive.
    std::lock_guard lock(table.mutex);
    if (is_single_player_mode()) {
        return std::any_of(table.list.begin(), table.list.end(), [&](SDL_GameController* handle) {
            return SDL_GameControllerGetButton(handle, sdl_button) != 0;
        });
    }
    SDL_GameController* handle = committed_controller(controller);
    return handle != nullptr && SDL_GameControllerGetButton(handle, sdl_button) != 0;
}

float get_controller_axis(int controller, int id) {
    // Widened before negating, since the lowest 32-bit int has no positive counterpart. The sign
    // picks the half and the magnitude is the axis plus 1: -2 is the negative half of axis 1.
    const std::int64_t magnitude = id < 0 ? -static_cast<std::int64_t>(id) : id;
    if (id == 0 || magnitude > controller_axis_count) {
        return 0.0f;
    }
    const auto axis = static_cast<SDL_GameControllerAxis>(magnitude - 1);
    const bool negative = id < 0;
    float result = 0.0f;
    ControllerTable& table = controller_table();
    std::lock_guard lock(table.mutex);
    if (is_single_player_mode()) {
        for (SDL_GameController* handle : table.list) {
            // The pad pushed furthest wins; readings are not added.
            result = std::max(result, axis_reading(handle, axis, negative));
        }
    } else if (SDL_GameController* handle = committed_controller(controller)) {
        result = axis_reading(handle, axis, negative);
    }
    return std::min(result, 1.0f);
}

// Works on each axis alone and stretches what lies beyond the dead zone back to the full range, so
// output starts at 0 at its edge. With a dead zone of 5, 0.525 becomes 0.475 / 0.95 = 0.5. A dead
// zone of 100 returns 0 before the division by zero.
void apply_deadzone(float x, float y, float& out_x, float& out_y) {
    const float dz = static_cast<float>(get_joystick_deadzone()) / 100.0f;
    auto shape = [dz](float c) {
        if (dz >= 1.0f || dz > std::fabs(c)) {
            return 0.0f;
        }
        return c > 0.0f ? (c - dz) / (1.0f - dz) : (c + dz) / (1.0f - dz);
    };
    out_x = shape(x);
    out_y = shape(y);
}

} // namespace zarninput
