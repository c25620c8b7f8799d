#include "zarninput/default_mappings.hpp"

#include "input_state.hpp"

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

void reset_default_mappings() {
    Defaults& d = defaults();
    d.keyboard = built_in_keyboard();
    d.controller = built_in_controller();
    d.used.store(false);
}

} // namespace zarninput
