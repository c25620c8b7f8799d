/*
 * Checks the default bindings of the input layer: the built-in keyboard and controller tables, the
 * setters that replace entries, and the freeze that a lookup brings. The fixture resets the input
 * layer around each test, because the tables and their frozen state outlive a single test. Within
 * a test the setters have to run before get_default_mapping(); afterwards they throw and leave the
 * tables as they were.
 */
#include "zarninput/default_mappings.hpp"
#include "zarninput/input_layer.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using zarninput::GameInput;
using zarninput::InputDevice;
using zarninput::InputField;
using zarninput::InputFieldList;
using zarninput::InputType;

InputField key(std::int32_t code) {
    return {InputType::Keyboard, code};
}
InputField button(std::int32_t code) {
    return {InputType::ControllerButton, code};
}
// The sign of the code gives the direction and its size the axis: X_AXIS_POS is axis(1) and
// X_AXIS_NEG is axis(-1) in the table below.
InputField axis(std::int32_t code) {
    return {InputType::ControllerAxis, code};
}

class DefaultMappings : public testing::Test {
protected:
    // Without this reset, a lookup made by an earlier test would make the setters throw, and
    // entries it replaced would show up in the built-in tables.
    void SetUp() override { zarninput::reset_input_layer(); }
    void TearDown() override { zarninput::reset_input_layer(); }
};

TEST_F(DefaultMappings, TheBuiltInTables) {
    using enum GameInput;
    struct Row {
        GameInput input;
        InputFieldList keyboard;
        InputFieldList controller;
    };
    const Row rows[] = {
        {Y_AXIS_POS, {key(26)}, {axis(-2)}},
        {Y_AXIS_NEG, {key(22)}, {axis(2)}},
        {X_AXIS_NEG, {key(4)}, {axis(-1)}},
        {X_AXIS_POS, {key(7)}, {axis(1)}},
        {A, {key(44)}, {button(0)}},
        {B, {key(225)}, {button(2)}},
        {Z, {key(20)}, {axis(5)}},
        {L, {key(8)}, {button(9)}},
        {R, {key(21)}, {axis(6)}},
        {START, {key(40)}, {button(6)}},
        {C_UP, {key(82)}, {axis(-4), button(8)}},
        {C_DOWN, {key(81)}, {axis(4), button(10)}},
        {C_LEFT, {key(80)}, {axis(-3), button(3)}},
        {C_RIGHT, {key(79)}, {axis(3), button(1)}},
        {DPAD_UP, {key(12)}, {button(11)}},
        {DPAD_DOWN, {key(14)}, {button(12)}},
        {DPAD_LEFT, {key(13)}, {button(13)}},
        {DPAD_RIGHT, {key(15)}, {button(14)}},
        {TOGGLE_MENU, {key(41)}, {button(4)}},
        {ACCEPT_MENU, {key(40)}, {button(0)}},
        {BACK_MENU, {key(106)}, {button(2)}},
        {APPLY_MENU, {key(9)}, {button(3), button(6)}},
        {TAB_LEFT_MENU, {key(107)}, {button(9)}},
        {TAB_RIGHT_MENU, {key(108)}, {button(10)}},
    };
    // Stops the test when an input is added without a row here. It compares counts alone, so a row
    // listed twice in place of a missing one would pass.
    ASSERT_EQ(std::size(rows), zarninput::game_input_count);
    for (const Row& row : rows) {
        // The lists compare in order: C_UP has to yield axis(-4) first and button(8) second.
        EXPECT_EQ(zarninput::get_default_mapping(InputDevice::Keyboard, row.input), row.keyboard)
            << zarninput::get_game_input_enum_name(row.input);
        EXPECT_EQ(zarninput::get_default_mapping(InputDevice::Controller, row.input), row.controller)
            << zarninput::get_game_input_enum_name(row.input);
    }
}

TEST_F(DefaultMappings, SettersReplaceEntriesUntilTheFirstLookup) {
    zarninput::set_default_keyboard_mapping(GameInput::A, {key(5)});
    // The new list replaces the earlier one and does not extend it, so key(5) is gone afterwards.
    zarninput::set_default_keyboard_mapping(GameInput::A, {key(6), key(7), key(8)});
    // An empty list is an entry of its own: B ends up unbound and does not fall back to button(2).
    zarninput::set_default_controller_mapping(GameInput::B, {});
    EXPECT_EQ(zarninput::get_default_mapping(InputDevice::Keyboard, GameInput::A),
              (InputFieldList{key(6), key(7), key(8)}));
    EXPECT_TRUE(zarninput::get_default_mapping(InputDevice::Controller, GameInput::B).empty());
    // The controller's A kept its built-in entry.
    EXPECT_EQ(zarninput::get_default_mapping(InputDevice::Controller, GameInput::A), (InputFieldList{button(0)}));
}

TEST_F(DefaultMappings, AnyLookupFreezesBothTables) {
    // Even one that finds nothing.
    EXPECT_TRUE(zarninput::get_default_mapping(InputDevice::None, GameInput::A).empty());
    // COUNT has no entry and yields an empty list, not an exception.
    EXPECT_TRUE(zarninput::get_default_mapping(InputDevice::Keyboard, GameInput::COUNT).empty());
    for (auto setter : {&zarninput::set_default_keyboard_mapping, &zarninput::set_default_controller_mapping}) {
        try {
            setter(GameInput::A, {key(9)});
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Cannot set default mapping after it has been used.");
        }
    }
    // The refused key(9) must have left both entries at their built-in values.
    EXPECT_EQ(zarninput::get_default_mapping(InputDevice::Keyboard, GameInput::A), (InputFieldList{key(44)}));
    EXPECT_EQ(zarninput::get_default_mapping(InputDevice::Controller, GameInput::A), (InputFieldList{button(0)}));
}

} // namespace
