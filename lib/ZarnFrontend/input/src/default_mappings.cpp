#include "zarninput/default_mappings.hpp"

#include "input_state.hpp"

#include <SDL.h>

#include <array>
#include <atomic>
#include <stdexcept>
#include <unordered_map>

namespace zarninput {

namespace {

using MappingTable = std::unordered_map<GameInput, InputFieldList>;

constexpr InputField key(SDL_Scancode scancode) {
    return {InputType::Keyboard, scancode};
}
constexpr InputField button(std::int32_t number) {
    return {InputType::ControllerButton, number};
}
constexpr InputField axis(std::int32_t id) {
    return {InputType::ControllerAxis, id};
}

MappingTable built_in_keyboard() {
    using enum GameInput;
    return {
        {Y_AXIS_POS, {key(SDL_SCANCODE_W)}},
        {Y_AXIS_NEG, {key(SDL_SCANCODE_S)}},
        {X_AXIS_NEG, {key(SDL_SCANCODE_A)}},
        {X_AXIS_POS, {key(SDL_SCANCODE_D)}},
        {A, {key(SDL_SCANCODE_SPACE)}},
        {B, {key(SDL_SCANCODE_LSHIFT)}},
        {Z, {key(SDL_SCANCODE_Q)}},
        {L, {key(SDL_SCANCODE_E)}},
        {R, {key(SDL_SCANCODE_R)}},
        {START, {key(SDL_SCANCODE_RETURN)}},
        {C_UP, {key(SDL_SCANCODE_UP)}},
        {C_DOWN, {key(SDL_SCANCODE_DOWN)}},
        {C_LEFT, {key(SDL_SCANCODE_LEFT)}},
        {C_RIGHT, {key(SDL_SCANCODE_RIGHT)}},
        {DPAD_UP, {key(SDL_SCANCODE_I)}},
        {DPAD_DOWN, {key(SDL_SCANCODE_K)}},
        {DPAD_LEFT, {key(SDL_SCANCODE_J)}},
        {DPAD_RIGHT, {key(SDL_SCANCODE_L)}},
        {TOGGLE_MENU, {key(SDL_SCANCODE_ESCAPE)}},
        {ACCEPT_MENU, {key(SDL_SCANCODE_RETURN)}},
        {BACK_MENU, {key(SDL_SCANCODE_F15)}},
        {APPLY_MENU, {key(SDL_SCANCODE_F)}},
        {TAB_LEFT_MENU, {key(SDL_SCANCODE_F16)}},
        {TAB_RIGHT_MENU, {key(SDL_SCANCODE_F17)}},
    };
}

MappingTable built_in_controller() {
    using enum GameInput;
    return {
        {Y_AXIS_POS, {axis(-2)}},
        {Y_AXIS_NEG, {axis(2)}},
        {X_AXIS_NEG, {axis(-1)}},
        {X_AXIS_POS, {axis(1)}},
        {A, {button(0)}},
        {B, {button(2)}},
        {Z, {axis(5)}},
        {L, {button(9)}},
        {R, {axis(6)}},
        {START, {button(6)}},
        {C_UP, {axis(-4), button(8)}},
        {C_DOWN, {axis(4), button(10)}},
        {C_LEFT, {axis(-3), button(3)}},
        {C_RIGHT, {axis(3), button(1)}},
        {DPAD_UP, {button(11)}},
        {DPAD_DOWN, {button(12)}},
        {DPAD_LEFT, {button(13)}},
        {DPAD_RIGHT, {button(14)}},
        {TOGGLE_MENU, {button(4)}},
        {ACCEPT_MENU, {button(0)}},
        {BACK_MENU, {button(2)}},
        {APPLY_MENU, {button(3), button(6)}},
        {TAB_LEFT_MENU, {button(9)}},
        {TAB_RIGHT_MENU, {button(10)}},
    };
}

// assumed: the keys of keyboard players 2 to 4 (players 1 to 3 from 0), one key for
// each of the 18 game inputs that move the stick or press a button, in game
// input order. Every one has a cap of its own on the controls page. None is a
// key of player 1's keyboard table (the built-in one or the host's), of another
// of these players, nor a key the window or the menus act on (Escape, Return
// and the keypad's Enter, F, the function keys, Alt, Tab, the arrows): player 2
// on the keys right of the letters, player 3 on the keypad and the block above
// the arrows, player 4 on the letters in the middle and the number row.
constexpr std::size_t keyboard_player_game_inputs = static_cast<std::size_t>(GameInput::TOGGLE_MENU);
constexpr std::array<std::array<SDL_Scancode, keyboard_player_game_inputs>, 3> extra_keyboard_player_keys{{
    // stick up, down, left, right; A, B, Z, L, R, START; C up, down, left, right; D-pad up, down, left, right
    {SDL_SCANCODE_LEFTBRACKET, SDL_SCANCODE_SLASH, SDL_SCANCODE_SEMICOLON, SDL_SCANCODE_APOSTROPHE, SDL_SCANCODE_RSHIFT,
     SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_P, SDL_SCANCODE_RIGHTBRACKET, SDL_SCANCODE_INSERT,
     SDL_SCANCODE_O, SDL_SCANCODE_COMMA, SDL_SCANCODE_M, SDL_SCANCODE_PERIOD, SDL_SCANCODE_0, SDL_SCANCODE_MINUS,
     SDL_SCANCODE_9, SDL_SCANCODE_EQUALS},
    {SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_0,
     SDL_SCANCODE_KP_PERIOD, SDL_SCANCODE_KP_PLUS, SDL_SCANCODE_KP_7, SDL_SCANCODE_KP_9, SDL_SCANCODE_PAGEUP,
     SDL_SCANCODE_KP_MULTIPLY, SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_DIVIDE, SDL_SCANCODE_KP_MINUS, SDL_SCANCODE_HOME,
     SDL_SCANCODE_END, SDL_SCANCODE_DELETE, SDL_SCANCODE_PAGEDOWN},
    {SDL_SCANCODE_Y, SDL_SCANCODE_B, SDL_SCANCODE_G, SDL_SCANCODE_H, SDL_SCANCODE_V, SDL_SCANCODE_C, SDL_SCANCODE_X,
     SDL_SCANCODE_T, SDL_SCANCODE_U, SDL_SCANCODE_N, SDL_SCANCODE_6, SDL_SCANCODE_7, SDL_SCANCODE_5, SDL_SCANCODE_8,
     SDL_SCANCODE_2, SDL_SCANCODE_3, SDL_SCANCODE_1, SDL_SCANCODE_4},
}};

struct Defaults {
    MappingTable keyboard = built_in_keyboard();
    MappingTable controller = built_in_controller();
    std::atomic<bool> used{false};
};

Defaults& defaults() {
    static Defaults tables;
    return tables;
}

const InputFieldList empty_list;

void set_mapping(MappingTable& table, GameInput input, const InputFieldList& mapping) {
    if (defaults().used.load()) {
        throw std::runtime_error("Cannot set default mapping after it has been used.");
    }
    table[input] = mapping;
}

} // namespace

const InputFieldList& get_default_mapping(InputDevice device, GameInput input) {
    Defaults& d = defaults();
    d.used.store(true);
    const MappingTable* table = device == InputDevice::Controller ? &d.controller
                                : device == InputDevice::Keyboard ? &d.keyboard
                                                                  : nullptr;
    if (table == nullptr) {
        return empty_list;
    }
    auto found = table->find(input);
    return found != table->end() ? found->second : empty_list;
}

void set_default_controller_mapping(GameInput input, const InputFieldList& mapping) {
    set_mapping(defaults().controller, input, mapping);
}

void set_default_keyboard_mapping(GameInput input, const InputFieldList& mapping) {
    set_mapping(defaults().keyboard, input, mapping);
}

InputFieldList get_keyboard_player_default_mapping(std::int32_t player, GameInput input) {
    const std::size_t row = game_input_index(input);
    if (player == 0 || (player > 0 && player < keyboard_players_with_keys && row >= keyboard_player_game_inputs)) {
        return get_default_mapping(InputDevice::Keyboard, input);
    }
    if (player > 0 && player < keyboard_players_with_keys) {
        return {key(extra_keyboard_player_keys[static_cast<std::size_t>(player - 1)][row])};
    }
    return {};
}

void reset_default_mappings() {
    Defaults& d = defaults();
    d.keyboard = built_in_keyboard();
    d.controller = built_in_controller();
    d.used.store(false);
}

} // namespace zarninput
