/*
 * Drives the scan that rebinds an input, by handing made-up SDL events to handle_event() and
 * reading back the scan state and the stored binding. A scan is started for one player, input,
 * slot and device. An event it accepts is written to that binding and ends the scan, a refused one
 * leaves it running, and a cancelling one ends it with the binding unchanged. ui_record() shows
 * what reached the UI meanwhile, and tests that plug in a pad clear its queue before they check
 * it.
 */
#include "zarninput/binding_capture.hpp"
#include "zarninput/binding_capture_testing.hpp"

#include "input_fixture.hpp"

#include <gtest/gtest.h>

namespace {

using namespace zarninput;
using test::ui_record;
using test::VirtualPad;

// The marker for "nothing captured". No test here presses Z, so a binding that still equals it was
// not written by the scan; a new test must keep off that key.
constexpr InputField untouched{InputType::Keyboard, SDL_SCANCODE_Z};

class BindingCapture : public test::InputTest {
protected:
    int handle(SDL_Event event) { return handle_event(event); }

    // A scan of slot 1 of the input for player 1, whose binding starts as a marker.
    void scan(GameInput input, InputDevice device, std::int32_t player = 0) {
        const std::int32_t profile = get_player_profile(
            player, device == InputDevice::Keyboard ? InputDevice::Keyboard : InputDevice::Controller);
        // A player without a profile for the device gives a negative index, and there is then no
        // binding to mark.
        if (profile >= 0) {
            set_binding(profile, input, 1, untouched);
        }
        start_scanning_input(player, input, 1, device);
    }
    // Reads slot 1, the one scan() uses, so it says nothing of scans started on another slot.
    InputField captured(GameInput input, InputDevice device = InputDevice::Controller, std::int32_t player = 0) {
        return get_binding(get_player_profile(player, device), input, 1);
    }
    void expect_idle() {
        EXPECT_FALSE(is_scanning_input());
        EXPECT_EQ(get_scanning_input(), GameInput::COUNT);
        EXPECT_EQ(get_scanning_device(), InputDevice::None);
        EXPECT_EQ(get_scanning_player(), -1);
        EXPECT_EQ(get_scanning_slot(), -1);
    }
};

TEST_F(BindingCapture, AKeyboardScan) {
    scan(GameInput::START, InputDevice::Keyboard);
    EXPECT_TRUE(is_scanning_input());
    EXPECT_EQ(get_scanning_device(), InputDevice::Keyboard);
    handle(test::key_down(SDL_SCANCODE_ESCAPE));
    expect_idle();
    // Finished means ended, not captured: the cancelled scan reports it too.
    EXPECT_TRUE(scan_finished());
    EXPECT_EQ(captured(GameInput::START, InputDevice::Keyboard), untouched);

    // No poll comes between the rounds, so starting a scan must itself clear the finished flag.
    for (SDL_Scancode key : {SDL_SCANCODE_RETURN, SDL_SCANCODE_F15, SDL_SCANCODE_KP_5}) {
        scan(GameInput::START, InputDevice::Keyboard);
        EXPECT_FALSE(scan_finished());
        handle(test::key_down(key));
        EXPECT_EQ(captured(GameInput::START, InputDevice::Keyboard), (InputField{InputType::Keyboard, key}));
        expect_idle();
        EXPECT_TRUE(scan_finished());
    }
    // Alt+Return is captured too, after it toggled fullscreen.
    scan(GameInput::START, InputDevice::Keyboard);
    handle(test::key_down(SDL_SCANCODE_RETURN, KMOD_LALT));
    EXPECT_EQ(captured(GameInput::START, InputDevice::Keyboard), (InputField{InputType::Keyboard, 40}));
    EXPECT_EQ(ui_record().fullscreen_toggles, 1);
    EXPECT_TRUE(ui_record().queued.empty());
}

TEST_F(BindingCapture, AKeyboardScanIgnoresControllerButtons) {
    VirtualPad& pad = plug();
    // Drops whatever plugging in the pad queued, so the last check sees only what came during the
    // scan.
    ui_record().queued.clear();
    scan(GameInput::A, InputDevice::Keyboard);
    handle(test::button_down(pad.instance_id(), SDL_CONTROLLER_BUTTON_A));
    EXPECT_TRUE(is_scanning_input());
    EXPECT_EQ(captured(GameInput::A, InputDevice::Keyboard), untouched);
    EXPECT_TRUE(ui_record().queued.empty());
}

TEST_F(BindingCapture, AControllerScanDropsKeysAndOtherPlayersPads) {
    VirtualPad& mine = plug();
    // Another vendor and product give this pad an identity of its own. Two pads of one model share
    // a registry entry, and so a profile, which would blur whose pad it is.
    VirtualPad& other = plug(0x1111, 0x2222);
    ui_record().queued.clear();
    scan(GameInput::B, InputDevice::Controller);
    handle(test::key_down(SDL_SCANCODE_Q));
    handle(test::button_down(other.instance_id(), SDL_CONTROLLER_BUTTON_Y));
    handle(test::axis_motion(other.instance_id(), SDL_CONTROLLER_AXIS_LEFTX, 32767));
    EXPECT_TRUE(is_scanning_input());
    EXPECT_TRUE(ui_record().queued.empty());
    EXPECT_TRUE(scan_accepts_controller(mine.instance_id()));
    EXPECT_FALSE(scan_accepts_controller(other.instance_id()));
    handle(test::button_down(mine.instance_id(), SDL_CONTROLLER_BUTTON_Y));
    EXPECT_EQ(captured(GameInput::B), (InputField{InputType::ControllerButton, 3}));
}

TEST_F(BindingCapture, InSinglePlayerModeAnyPadIsAccepted) {
    set_single_player_mode(true);
    VirtualPad& pad = plug();
    scan(GameInput::B, InputDevice::Controller, 0);
    EXPECT_TRUE(scan_accepts_controller(pad.instance_id()));
    // This is not the id of the pad plugged in above; in this mode the check does not depend on a
    // match.
    EXPECT_TRUE(scan_accepts_controller(12345));
    handle(test::button_down(pad.instance_id(), SDL_CONTROLLER_BUTTON_LEFTSTICK));
    EXPECT_EQ(captured(GameInput::B), (InputField{InputType::ControllerButton, 7}));
}

TEST_F(BindingCapture, MenuActionsTakeNeitherTheDpadNorAnAxis) {
    VirtualPad& pad = plug();
    // TOGGLE_MENU last: once A toggles the menu, A cancels scans.
    for (GameInput input : {GameInput::ACCEPT_MENU, GameInput::APPLY_MENU, GameInput::TOGGLE_MENU}) {
        scan(input, InputDevice::Controller);
        handle(test::button_down(pad.instance_id(), SDL_CONTROLLER_BUTTON_DPAD_DOWN));
        // Full deflection, so it is the kind of input and not the threshold that gets it refused.
        handle(test::axis_motion(pad.instance_id(), SDL_CONTROLLER_AXIS_LEFTY, -32768));
        EXPECT_TRUE(is_scanning_input()) << get_game_input_enum_name(input);
        handle(test::button_down(pad.instance_id(), SDL_CONTROLLER_BUTTON_A));
        EXPECT_EQ(captured(input), (InputField{InputType::ControllerButton, 0})) << get_game_input_enum_name(input);
    }
}

TEST_F(BindingCapture, OtherInputsTakeTheDpadAndTheSticks) {
    VirtualPad& pad = plug();
    scan(GameInput::BACK_MENU, InputDevice::Controller);
    handle(test::button_down(pad.instance_id(), SDL_CONTROLLER_BUTTON_DPAD_UP));
    EXPECT_EQ(captured(GameInput::BACK_MENU), (InputField{InputType::ControllerButton, 11}));

    ui_record().queued.clear();
    scan(GameInput::BACK_MENU, InputDevice::Controller);
    handle(test::axis_motion(pad.instance_id(), SDL_CONTROLLER_AXIS_LEFTY, -20000));
    // An axis is stored as its SDL number plus one, with the sign of the direction: LEFTY is 1, so
    // a negative value gives -(1 + 1) = -2. Without the added one, axis 0 could not carry a sign.
    EXPECT_EQ(captured(GameInput::BACK_MENU), (InputField{InputType::ControllerAxis, -2}));
    // The UI hears which axis is held.
    ASSERT_EQ(ui_record().queued.size(), 1u);
    EXPECT_EQ(ui_record().queued[0].type, static_cast<Uint32>(SDL_USEREVENT));
    // The event carries the plain SDL axis number, 1, without the sign and offset of the stored
    // id.
    EXPECT_EQ(ui_record().queued[0].user.code, SDL_CONTROLLER_AXIS_LEFTY);
    EXPECT_EQ(ui_record().queued[0].user.data1, nullptr);
}

TEST_F(BindingCapture, AxisThresholds) {
    VirtualPad& pad = plug();
    struct Case {
        SDL_GameControllerAxis axis;
        std::int16_t value;
        bool captured;
        std::int32_t id;
    };
    // The magnitude must exceed 16384, in either direction; the value itself is still refused.
    // RIGHTX is axis 2 and gives 3 or -3, TRIGGERLEFT is axis 4 and gives 5.
    const Case cases[] = {
        {SDL_CONTROLLER_AXIS_RIGHTX, 16384, false, 0},     {SDL_CONTROLLER_AXIS_RIGHTX, 16385, true, 3},
        {SDL_CONTROLLER_AXIS_RIGHTX, -16384, false, 0},    {SDL_CONTROLLER_AXIS_RIGHTX, -16385, true, -3},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000, true, 5}, {SDL_CONTROLLER_AXIS_LEFTX, 0, false, 0},
    };
    for (const Case& c : cases) {
        // A refused case leaves its scan running; starting the next one replaces it and puts the
        // marker back.
        scan(GameInput::Z, InputDevice::Controller);
        handle(test::axis_motion(pad.instance_id(), c.axis, c.value));
        EXPECT_EQ(is_scanning_input(), !c.captured) << c.value;
        EXPECT_EQ(captured(GameInput::Z), (c.captured ? InputField{InputType::ControllerAxis, c.id} : untouched))
            << c.value;
    }
}

TEST_F(BindingCapture, PlayerOnesMenuToggleCancelsAControllerScan) {
    VirtualPad& pad = plug();
    scan(GameInput::A, InputDevice::Controller);
    // BACK is bound to TOGGLE_MENU by default, which makes it cancel the scan instead of being
    // captured.
    handle(test::button_down(pad.instance_id(), SDL_CONTROLLER_BUTTON_BACK));
    expect_idle();
    EXPECT_EQ(captured(GameInput::A), untouched);
    // Rebound to Y, Y cancels and BACK is captured.
    set_binding(get_player_profile(0, InputDevice::Controller), GameInput::TOGGLE_MENU, 0,
                {InputType::ControllerButton, 3});
    scan(GameInput::A, InputDevice::Controller);
    handle(test::button_down(pad.instance_id(), SDL_CONTROLLER_BUTTON_Y));
    EXPECT_FALSE(is_scanning_input());
    EXPECT_EQ(captured(GameInput::A), untouched);
    scan(GameInput::A, InputDevice::Controller);
    handle(test::button_down(pad.instance_id(), SDL_CONTROLLER_BUTTON_BACK));
    EXPECT_EQ(captured(GameInput::A), (InputField{InputType::ControllerButton, 4}));
}

TEST_F(BindingCapture, AScanWithoutADeviceEndsOnlyByEscape) {
    VirtualPad& pad = plug();
    start_scanning_input(0, GameInput::A, 0, InputDevice::None);
    handle(test::key_down(SDL_SCANCODE_A));
    handle(test::button_down(pad.instance_id(), SDL_CONTROLLER_BUTTON_A));
    handle(test::axis_motion(pad.instance_id(), SDL_CONTROLLER_AXIS_LEFTX, 32767));
    EXPECT_TRUE(is_scanning_input());
    handle(test::key_down(SDL_SCANCODE_ESCAPE));
    expect_idle();
}

TEST_F(BindingCapture, AFinishedScanStaysReportedUntilThePollEnds) {
    scan(GameInput::L, InputDevice::Keyboard);
    handle(test::key_down(SDL_SCANCODE_O));
    EXPECT_TRUE(scan_finished());
    // The finished flag outlives the scan so that code running later in the same poll can still
    // see it; poll_input() clears it, while the binding stays.
    poll_input();
    EXPECT_FALSE(scan_finished());
    EXPECT_EQ(get_scanning_input(), GameInput::COUNT);
    EXPECT_EQ(captured(GameInput::L, InputDevice::Keyboard), (InputField{InputType::Keyboard, SDL_SCANCODE_O}));
}

TEST_F(BindingCapture, APlayerWithoutAProfileForTheDeviceKeepsNothing) {
    start_scanning_input(5, GameInput::A, 0, InputDevice::Keyboard);
    const std::int32_t profiles = get_profile_count();
    // Called directly, since what counts is how the scan ends: it must go idle without adding a
    // profile to hold the field for player 5.
    finish_scanning_input({InputType::Keyboard, 4});
    expect_idle();
    EXPECT_EQ(get_profile_count(), profiles);
}

} // namespace
