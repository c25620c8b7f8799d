#include "zarninput/default_mappings.hpp"

#include "input_state.hpp"

#include <array>
#include <atomic>
#include <stdexcept>
#include <unordered_map>

namespace zarninput {

namespace {

using MappingTable = std::unordered_map<GameInput, InputFieldList>;

constexpr InputField key(std::int32_t scancode) {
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
        {Y_AXIS_POS, {key(26)}},      {Y_AXIS_NEG, {key(22)}},     {X_AXIS_NEG, {key(4)}},
        {X_AXIS_POS, {key(7)}},       {A, {key(44)}},              {B, {key(225)}},
        {Z, {key(20)}},               {L, {key(8)}},               {R, {key(21)}},
        {START, {key(40)}},           {C_UP, {key(82)}},           {C_DOWN, {key(81)}},
        {C_LEFT, {key(80)}},          {C_RIGHT, {key(79)}},        {DPAD_UP, {key(12)}},
        {DPAD_DOWN, {key(14)}},       {DPAD_LEFT, {key(13)}},      {DPAD_RIGHT, {key(15)}},
        {TOGGLE_MENU, {key(41)}},     {ACCEPT_MENU, {key(40)}},    {BACK_MENU, {key(106)}},
        {APPLY_MENU, {key(9)}},       {TAB_LEFT_MENU, {key(107)}}, {TAB_RIGHT_MENU, {key(108)}},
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
constexpr std::array<std::array<std::int32_t, keyboard_player_game_inputs>, 3> extra_keyboard_player_keys{{
    // stick up, down, left, right; A, B, Z, L, R, START; C up, down, left, right; D-pad up, down, left, right
    {47, 56, 51, 52, 229, 42, 49, 19, 48, 73, 18, 54, 16, 55, 39, 45, 38, 46},
    {96, 90, 92, 94, 98, 99, 87, 95, 97, 75, 85, 93, 84, 86, 74, 77, 76, 78},
    {28, 5, 10, 11, 25, 6, 27, 23, 24, 17, 35, 36, 34, 37, 31, 32, 30, 33},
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
