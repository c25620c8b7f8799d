/*
 * Feeds held keys and SDL virtual pads into the input layer and checks the button mask and stick
 * pair that read() gives for console controllers 0 to 3. The usual path is to set up keys or pads,
 * call poll_keyboard(), then read. The poll takes the keyboard state, while several tests move a
 * pad and read again without another poll, so pad values are expected to be current at the read. A
 * few tests go below read() and call the dead zone, binding and axis functions directly. The
 * single or multi-player mode and the player assignment decide which devices reach which
 * controller.
 */
#include "zarninput/controller_read.hpp"

#include "input_fixture.hpp"
#include "keyboard_player_keys.hpp"

#include "zarninput/player_assignment.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace zarninput;
using test::HeldKeys;
using test::VirtualPad;

class ControllerRead : public test::InputTest {};

// SDL axes run from -32768 to 32767 and are divided by 32768, so the positive end stops just short
// of 1 while the negative end is exactly -1.
constexpr float full = 32767.0f / 32768.0f;

TEST_F(ControllerRead, SpacePressesAOnPlayerOnesController) {
    HeldKeys keys({SDL_SCANCODE_SPACE});
    poll_keyboard();
    const Read one = read(0);
    EXPECT_EQ(one.buttons, 0x8000);
    EXPECT_EQ(one.x, 0.0f);
    EXPECT_EQ(one.y, 0.0f);
    // Player 2 has no profiles.
    EXPECT_EQ(read(1).buttons, 0);
}

TEST_F(ControllerRead, KeyboardStickDirectionsAndOppositeKeys) {
    {
        HeldKeys keys({SDL_SCANCODE_W, SDL_SCANCODE_D});
        poll_keyboard();
        const Read r = read(0);
        EXPECT_EQ(r.x, 1.0f);
        EXPECT_EQ(r.y, 1.0f);
        EXPECT_EQ(r.buttons, 0);
    }
    {
        // W and S add up to 0 on the y axis, and A alone still gives a full -1 on x, so opposite
        // keys cancel without touching the other axis.
        HeldKeys keys({SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_A});
        poll_keyboard();
        const Read r = read(0);
        EXPECT_EQ(r.y, 0.0f);
        EXPECT_EQ(r.x, -1.0f);
    }
}

TEST_F(ControllerRead, WhileTheUiTakesTheInputEveryControllerIsReleased) {
    VirtualPad& pad = plug();
    pad.press(SDL_CONTROLLER_BUTTON_START);
    pad.move(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    HeldKeys keys({SDL_SCANCODE_SPACE, SDL_SCANCODE_W});
    test::ui_record().capturing = true;
    poll_keyboard();
    for (int controller = 0; controller < 4; controller++) {
        const Read r = read(controller);
        EXPECT_EQ(r.buttons, 0);
        EXPECT_EQ(r.x, 0.0f);
        EXPECT_EQ(r.y, 0.0f);
    }
    // Nothing is polled or pressed again after this. The keys and the pad's button are still held,
    // so the flag alone hides them, and the next read gives A (0x8000) plus START (0x1000), which
    // is 0x9000.
    test::ui_record().capturing = false;
    EXPECT_EQ(read(0).buttons, 0x9000);
}

TEST_F(ControllerRead, AltReturnNeverPressesWhatReturnIsBoundTo) {
    {
        // The scope releases the held key before the next case begins. Left Alt and right Alt are
        // tried one by one because they are separate modifier bits.
        HeldKeys keys({SDL_SCANCODE_RETURN}, KMOD_LALT);
        poll_keyboard();
        EXPECT_EQ(read(0).buttons, 0);
    }
    {
        HeldKeys keys({SDL_SCANCODE_RETURN}, KMOD_RALT);
        poll_keyboard();
        EXPECT_EQ(read(0).buttons, 0);
    }
    // Shift is no Alt, so Return presses START (0x1000) again. This also shows that the zeros
    // above come from the modifier and not from a missing binding.
    HeldKeys keys({SDL_SCANCODE_RETURN}, KMOD_LSHIFT);
    poll_keyboard();
    EXPECT_EQ(read(0).buttons, 0x1000);
}

TEST_F(ControllerRead, ThePadsStickAndButtonsThroughPlayerOnesProfile) {
    VirtualPad& pad = plug();
    pad.move(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    // SDL's y axis grows downwards and the console's grows upwards, so the raw -32768 has to come
    // out as +1.
    pad.move(SDL_CONTROLLER_AXIS_LEFTY, -32768); // up
    pad.press(SDL_CONTROLLER_BUTTON_A);
    pad.press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    poll_keyboard();
    const Read r = read(0);
    EXPECT_EQ(r.buttons, 0x8100);
    EXPECT_FLOAT_EQ(r.x, -1.0f);
    EXPECT_FLOAT_EQ(r.y, 1.0f);
}

TEST_F(ControllerRead, PadAndKeyboardTogetherStillReadOne) {
    VirtualPad& pad = plug();
    pad.move(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    HeldKeys keys({SDL_SCANCODE_D});
    poll_keyboard();
    // The pad gives nearly 1 and the D key gives 1. Their sum is cut back to exactly 1, hence the
    // exact comparison.
    EXPECT_EQ(read(0).x, 1.0f);
}

TEST_F(ControllerRead, DeadZoneCutsAndRescalesEachCoordinate) {
    struct Case {
        double percent;
        float in;
        float out;
    };
    // The size of the input loses the dead zone and the rest is stretched back over 0 to 1,
    // keeping the sign. At 5 percent, 0.525 gives (0.525 - 0.05) / 0.95 = 0.5, and 0.05 itself
    // still gives 0. At 100 percent the stretch would divide by zero, so even a full push has to
    // give 0.
    const Case cases[] = {
        {5, 0.04f, 0.0f},
        {5, -0.04f, 0.0f},
        {5, 0.525f, 0.5f},
        {5, -0.525f, -0.5f},
        {5, 1.0f, 1.0f},
        {5, 0.05f, 0.0f},
        {0, 0.3f, 0.3f},
        {0, 0.0f, 0.0f},
        {100, 1.0f, 0.0f},
        {100, -1.0f, 0.0f},
        {50, 0.75f, 0.5f},
        // Clamped to 0 to 100: a negative dead zone never pushes a centred stick.
        {-50, 0.0f, 0.0f},
        {-50, 1.0f, 1.0f},
        {250, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        set_general("joystick_deadzone", c.percent);
        // Start values no case expects, so an output that the function leaves unwritten is noticed
        // even where the result should be 0.
        float x = 9.0f;
        float y = 9.0f;
        apply_deadzone(c.in, 0.0f, x, y);
        EXPECT_NEAR(x, c.out, 1e-6f) << c.percent << " " << c.in;
        EXPECT_EQ(y, 0.0f);
        apply_deadzone(0.0f, c.in, x, y);
        EXPECT_EQ(x, 0.0f);
        EXPECT_NEAR(y, c.out, 1e-6f) << c.percent << " " << c.in;
    }
}

TEST_F(ControllerRead, TheDeadZoneShapesOnlyTheControllerProfilesStick) {
    VirtualPad& pad = plug();
    set_general("joystick_deadzone", 100);
    pad.move(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    pad.move(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    poll_keyboard();
    EXPECT_EQ(read(0).x, 0.0f);
    EXPECT_EQ(read(0).y, 0.0f);
    // With a dead zone of 100 percent the pad is silent in both directions, yet the key still
    // gives a full -1: the dead zone is applied to the pad's share before the shares are added.
    HeldKeys keys({SDL_SCANCODE_A});
    poll_keyboard();
    EXPECT_EQ(read(0).x, -1.0f);

    set_general("joystick_deadzone", 5);
    pad.move(SDL_CONTROLLER_AXIS_LEFTY, 0);
    // 1000 / 32768 is about 0.03, below the 5 percent limit, so the pad adds nothing to the A key
    // that is still held.
    pad.move(SDL_CONTROLLER_AXIS_LEFTX, 1000); // 0.03
    EXPECT_EQ(read(0).x, -1.0f);
    pad.move(SDL_CONTROLLER_AXIS_LEFTX, 17203); // 0.525
    // The pad's 0.525 is rescaled to about 0.5 and then added to the key's -1, which leaves -0.5.
    // Shaping the sum instead would give another number.
    EXPECT_NEAR(read(0).x, 0.5f - 1.0f, 1e-4f);
}

TEST_F(ControllerRead, ATriggerPressesFromHalfItsTravel) {
    VirtualPad& pad = plug();
    pad.move(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 16383);
    // Makes sure SDL reports the exact raw value, since the test depends on a single step: 16383 /
    // 32768 is just under one half and 16384 / 32768 is exactly one half.
    ASSERT_EQ(SDL_GameControllerGetAxis(pad.handle(), SDL_CONTROLLER_AXIS_TRIGGERLEFT), 16383);
    poll_keyboard();
    EXPECT_EQ(read(0).buttons, 0);
    pad.move(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 16384);
    EXPECT_EQ(read(0).buttons, 0x2000);
    pad.move(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    EXPECT_EQ(read(0).buttons, 0x2010);
    // Binding ids count the axes from 1 and carry the direction in their sign, so SDL's axis 5,
    // the right trigger, is 6 here. The negative half of a trigger that is pulled reads 0.
    EXPECT_FLOAT_EQ(get_controller_axis(0, 6), full);
    EXPECT_EQ(get_controller_axis(0, -6), 0.0f);
}

TEST_F(ControllerRead, BindingsOutsideTheirRangesNeverPress) {
    VirtualPad& pad = plug();
    // Every button, the left stick and Space are held on purpose: an id that slipped past its
    // range check and landed on a real input would then read as pressed.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; b++) {
        pad.press(static_cast<SDL_GameControllerButton>(b));
    }
    pad.move(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    HeldKeys keys({SDL_SCANCODE_SPACE});
    poll_keyboard();
    // The ids sit right at the edges: 512 is one past SDL's last scancode slot, 21 one past the
    // last button and 7 one past the sixth axis, while axis 0 has no direction. Id 44 is the Space
    // key held above, so in those two rows only the type keeps the binding from pressing.
    const InputField out_of_range[] = {
        {InputType::Keyboard, 512},        {InputType::Keyboard, -1},
        {InputType::ControllerButton, 21}, {InputType::ControllerButton, -1},
        {InputType::ControllerAxis, 0},    {InputType::ControllerAxis, 7},
        {InputType::ControllerAxis, -7},   {static_cast<InputType>(2), 44},
        {static_cast<InputType>(9), 0},    {InputType::None, 44},
    };
    for (const InputField& field : out_of_range) {
        EXPECT_FALSE(get_binding_pressed(0, std::span(&field, 1))) << static_cast<int>(field.input_type);
        EXPECT_EQ(get_binding_value(0, std::span(&field, 1)), 0.0f) << static_cast<int>(field.input_type);
    }
    // 19: the virtual driver maps every button but the touchpad.
    const InputField in_range[] = {
        {InputType::Keyboard, SDL_SCANCODE_SPACE}, {InputType::ControllerButton, 19}, {InputType::ControllerAxis, 1}};
    for (const InputField& field : in_range) {
        EXPECT_TRUE(get_binding_pressed(0, std::span(&field, 1))) << static_cast<int>(field.input_type);
    }
    // A sum of bindings is clamped to 1.
    EXPECT_EQ(get_binding_value(0, in_range), 1.0f);
}

TEST_F(ControllerRead, InSinglePlayerModeEveryConsoleControllerReadsEveryPadAndTheKeyboard) {
    set_single_player_mode(true);
    VirtualPad& first = plug();
    VirtualPad& second = plug(0x1111, 0x2222);
    second.press(SDL_CONTROLLER_BUTTON_B); // C_RIGHT
    first.move(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    second.move(SDL_CONTROLLER_AXIS_LEFTX, 16384);
    HeldKeys keys({SDL_SCANCODE_SPACE});
    poll_keyboard();
    for (int controller = 0; controller < 4; controller++) {
        const Read r = read(controller);
        // 0x8000 is A from the keyboard and 0x0001 is C_RIGHT from the second pad, merged into one
        // mask for each of the four controllers.
        EXPECT_EQ(r.buttons, 0x8001) << controller;
        EXPECT_NEAR(r.x, 1.0f, 1e-4f) << controller;
    }
}

TEST_F(ControllerRead, InMultiPlayerModeEachPlayerReadsItsOwnPad) {
    VirtualPad& first = plug();
    VirtualPad& second = plug(0x1111, 0x2222);
    second.press(SDL_CONTROLLER_BUTTON_A);
    second.move(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    poll_keyboard();
    EXPECT_EQ(read(0).buttons, 0);
    EXPECT_EQ(read(0).x, 0.0f);
    EXPECT_EQ(read(1).buttons, 0x8000);
    EXPECT_FLOAT_EQ(read(1).x, -1.0f);
    first.press(SDL_CONTROLLER_BUTTON_START);
    // The button went down after the poll and is seen at once, by the first player only.
    EXPECT_EQ(read(0).buttons, 0x1000);
    EXPECT_EQ(read(2).buttons, 0);
    EXPECT_FALSE(get_controller_button(2, SDL_CONTROLLER_BUTTON_A));
    // A player number far past the last controller has to read as not pressed.
    EXPECT_FALSE(get_controller_button(200, SDL_CONTROLLER_BUTTON_A));
}

// Four players on one keyboard: each key moves or presses for its own player
// only. Player 1 has the keyboard defaults, players 2 to 4 the keys docs/controls.md lists.
TEST_F(ControllerRead, FourKeyboardPlayersEachMoveTheStickAndPressEveryButton) {
    // What each input does to the console controller: a stick direction, or a button's mask.
    struct Effect {
        float x;
        float y;
        std::uint16_t buttons;
    };
    // Row n describes what key n of each player's row in test::keyboard_player_keys does, so both
    // tables must keep the same order.
    const Effect effects[test::moving_inputs] = {
        {0, 1, 0},      {0, -1, 0},     {-1, 0, 0},     {1, 0, 0},      {0, 0, 0x8000}, {0, 0, 0x4000},
        {0, 0, 0x2000}, {0, 0, 0x0020}, {0, 0, 0x0010}, {0, 0, 0x1000}, {0, 0, 0x0008}, {0, 0, 0x0004},
        {0, 0, 0x0002}, {0, 0, 0x0001}, {0, 0, 0x0800}, {0, 0, 0x0400}, {0, 0, 0x0200}, {0, 0, 0x0100},
    };
    set_single_player_mode(false);
    start_player_assignment();
    for (int player = 0; player < 4; player++) {
        add_keyboard_player();
    }
    commit_player_assignment();
    for (int player = 0; player < 4; player++) {
        for (std::size_t input = 0; input < test::moving_inputs; input++) {
            SCOPED_TRACE("player " + std::to_string(player + 1) + " input " + std::to_string(input));
            HeldKeys held({test::keyboard_player_keys[player][input]});
            poll_keyboard();
            // One key is held at a time and all four controllers are read, so a key that two
            // players share shows up as an unexpected press on the second one.
            for (int controller = 0; controller < 4; controller++) {
                const Read r = read(controller);
                const Effect expected = controller == player ? effects[input] : Effect{0, 0, 0};
                EXPECT_EQ(r.buttons, expected.buttons) << "controller " << controller + 1;
                EXPECT_EQ(r.x, expected.x) << "controller " << controller + 1;
                EXPECT_EQ(r.y, expected.y) << "controller " << controller + 1;
            }
        }
    }
}

} // namespace
