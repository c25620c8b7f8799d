/*
 * Checks how the bindings of a profile become the 16-bit button word of the console controller.
 * Each test binds keys in new keyboard profiles, holds them through HeldKeys, and calls
 * poll_keyboard() before get_profile_buttons(), which reads the polled state. The word is passed
 * in and added to, so the caller has to start it at a known value.
 */
#include "zarninput/button_word.hpp"

#include "input_fixture.hpp"

#include <gtest/gtest.h>

namespace {

using namespace zarninput;
using test::HeldKeys;

class ButtonWord : public test::InputTest {};

TEST_F(ButtonWord, EachConsoleButtonHasItsBit) {
    const std::pair<GameInput, std::uint16_t> table[] = {
        {GameInput::A, 0x8000},         {GameInput::B, 0x4000},          {GameInput::Z, 0x2000},
        {GameInput::START, 0x1000},     {GameInput::DPAD_UP, 0x0800},    {GameInput::DPAD_DOWN, 0x0400},
        {GameInput::DPAD_LEFT, 0x0200}, {GameInput::DPAD_RIGHT, 0x0100}, {GameInput::L, 0x0020},
        {GameInput::R, 0x0010},         {GameInput::C_UP, 0x0008},       {GameInput::C_DOWN, 0x0004},
        {GameInput::C_LEFT, 0x0002},    {GameInput::C_RIGHT, 0x0001},
    };
    const std::int32_t profile = add_profile("bits", "Bits", InputDevice::Keyboard, false);
    for (const auto& [input, mask] : table) {
        set_binding(profile, input, 1, {InputType::Keyboard, SDL_SCANCODE_F1});
        HeldKeys keys({SDL_SCANCODE_F1});
        poll_keyboard();
        std::uint16_t word = 0;
        get_profile_buttons(word, 0, profile);
        EXPECT_EQ(word, mask) << get_game_input_enum_name(input);
        // The same key serves each input in turn, so the old binding has to go: with A still
        // bound, the round for B would give 0xC000 instead of 0x4000.
        clear_bindings(profile, input);
    }
}

TEST_F(ButtonWord, StickDirectionsAndMenuInputsSetNoBit) {
    const std::int32_t profile = add_profile("none", "None", InputDevice::Keyboard, false);
    for (GameInput input : {GameInput::Y_AXIS_POS, GameInput::X_AXIS_NEG, GameInput::TOGGLE_MENU,
                            GameInput::ACCEPT_MENU, GameInput::TAB_RIGHT_MENU}) {
        set_binding(profile, input, 0, {InputType::Keyboard, SDL_SCANCODE_G});
    }
    HeldKeys keys({SDL_SCANCODE_G});
    poll_keyboard();
    std::uint16_t word = 0;
    get_profile_buttons(word, 0, profile);
    EXPECT_EQ(word, 0);
}

TEST_F(ButtonWord, TwoProfilesOrIntoOneWord) {
    const std::int32_t first = add_profile("first", "First", InputDevice::Keyboard, false);
    const std::int32_t second = add_profile("second", "Second", InputDevice::Keyboard, false);
    set_binding(first, GameInput::A, 0, {InputType::Keyboard, SDL_SCANCODE_H});
    set_binding(second, GameInput::C_RIGHT, 0, {InputType::Keyboard, SDL_SCANCODE_J});
    HeldKeys keys({SDL_SCANCODE_H, SDL_SCANCODE_J});
    poll_keyboard();
    // 0x0040 belongs to no button in the table above, so it can only survive if the word is added
    // to: 0x0040 | 0x8000 = 0x8040, then | 0x0001 = 0x8041. Profile -1 adds nothing.
    std::uint16_t word = 0x0040; // already set bits stay
    get_profile_buttons(word, 0, -1);
    EXPECT_EQ(word, 0x0040);
    get_profile_buttons(word, 0, first);
    EXPECT_EQ(word, 0x8040);
    get_profile_buttons(word, 0, second);
    EXPECT_EQ(word, 0x8041);
}

} // namespace
