/*
 * Captures the next key, button or stick push as a binding. Starting a scan records its target
 * (player, input, slot and device) in one shared set of atomics; the event handlers then ignore an
 * event, cancel the scan, or pass a field to finish_scanning_input, which writes it to the
 * player's profile. Stored or cancelled, a scan ends in end_scan, which raises a finished flag
 * that stays up until it is cleared or a new scan starts. The handlers do not look at the scanning
 * flag, so their caller has to.
 */
#include "zarninput/binding_capture.hpp"
#include "zarninput/binding_capture_testing.hpp"

#include "controller_table.hpp"
#include "input_state.hpp"
#include "player_state.hpp"
#include "zarninput/controllers.hpp"
#include "zarninput/player_slots.hpp"
#include "zarninput/profiles.hpp"
#include "zarninput/ui_services.hpp"

#include <atomic>

namespace zarninput {

namespace {

// The UI thread starts scans, the event thread ends them.
struct ScanState {
    std::atomic<bool> scanning{false};
    std::atomic<bool> finished{false};
    std::atomic<std::int32_t> player{-1};
    std::atomic<GameInput> input{GameInput::COUNT};
    std::atomic<std::int32_t> slot{-1};
    std::atomic<InputDevice> device{InputDevice::None};
};

ScanState& scan() {
    static ScanState state;
    return state;
}

constexpr float axis_capture = 0.5f;
constexpr int dpad_first = SDL_CONTROLLER_BUTTON_DPAD_UP;
constexpr int dpad_last = SDL_CONTROLLER_BUTTON_DPAD_RIGHT;

// The menu inputs that are never bound to an axis nor to a D-pad button.
bool is_menu_action(GameInput input) {
    return input == GameInput::TOGGLE_MENU || input == GameInput::ACCEPT_MENU || input == GameInput::APPLY_MENU;
}

// The finished flag goes up last, so a thread that sees it finds the target already cleared.
void end_scan() {
    ScanState& s = scan();
    s.scanning.store(false);
    s.player.store(-1);
    s.input.store(GameInput::COUNT);
    s.slot.store(-1);
    s.device.store(InputDevice::None);
    s.finished.store(true);
}

} // namespace

// The scanning flag goes up last: the event thread must not see a running scan with half of its
// target.
void start_scanning_input(std::int32_t player, GameInput input, std::int32_t slot, InputDevice device) {
    ScanState& s = scan();
    s.player.store(player);
    s.input.store(input);
    s.slot.store(slot);
    s.device.store(device);
    s.finished.store(false);
    s.scanning.store(true);
}

void stop_scanning_input() {
    end_scan();
}

// The target is read before end_scan wipes it. With no profile for the player and device, or a
// negative slot, nothing is stored but the scan still ends.
void finish_scanning_input(InputField field) {
    ScanState& s = scan();
    const std::int32_t profile = get_player_profile(s.player.load(), s.device.load());
    const GameInput input = s.input.load();
    const std::int32_t slot = s.slot.load();
    if (profile >= 0 && slot >= 0 && static_cast<std::size_t>(input) < game_input_count) {
        set_binding(profile, input, static_cast<std::size_t>(slot), field);
    }
    end_scan();
}

bool is_scanning_input() {
    return scan().scanning.load();
}

InputDevice get_scanning_device() {
    return scan().device.load();
}

GameInput get_scanning_input() {
    return scan().input.load();
}

std::int32_t get_scanning_player() {
    return scan().player.load();
}

std::int32_t get_scanning_slot() {
    return scan().slot.load();
}

// Single-player mode takes a press from any pad; otherwise it must come from the pad committed to
// the scanning player, matched by joystick instance id.
bool scan_accepts_controller(std::int32_t instance_id) {
    if (get_scanning_device() != InputDevice::Controller) {
        return false;
    }
    if (is_single_player_mode()) {
        return true;
    }
    SDL_GameController* controller = committed_controller(get_scanning_player());
    return controller != nullptr && instance_id_of(controller) == instance_id;
}

bool scan_finished() {
    return scan().finished.load();
}

void clear_scan_finished() {
    scan().finished.store(false);
}

// Escape cancels a scan for either device, so it cannot be bound here.
void scan_key_press(std::int32_t scancode) {
    if (scancode == scancode_escape) {
        stop_scanning_input();
    } else if (get_scanning_device() == InputDevice::Keyboard) {
        finish_scanning_input({InputType::Keyboard, scancode});
    }
}

void scan_axis_motion(const SDL_ControllerAxisEvent& motion) {
    if (is_menu_action(get_scanning_input())) {
        return;
    }
    // A raw 16384 gives exactly 0.5 and is still ignored; 16385 is captured.
    const float value = static_cast<float>(motion.value) * (1.0f / 32768.0f);
    if (value <= axis_capture && value >= -axis_capture) {
        return;
    }
    // The UI's stick navigation ignores this axis until it comes back near centre.
    if (auto* queue = ui_services().queue_event) {
        SDL_Event held{};
        held.type = SDL_USEREVENT;
        held.user.code = motion.axis;
        queue(held);
    }
    // Ids start at 1 so that the sign can carry the direction: axis 0 pushed negative gives -1,
    // axis 1 pushed positive gives 2.
    const std::int32_t id = motion.axis + 1;
    finish_scanning_input({InputType::ControllerAxis, value > axis_capture ? id : -id});
}

void scan_button_press(const SDL_ControllerButtonEvent& press) {
    const std::int32_t button = press.button;
    // The button that toggles player 0's menu cancels the scan instead of being bound, whichever
    // player is scanning.
    const std::int32_t menu_profile = get_player_profile(0, InputDevice::Controller);
    if (menu_profile >= 0) {
        for (std::size_t slot = 0; slot < 2; slot++) {
            const InputField toggle = get_binding(menu_profile, GameInput::TOGGLE_MENU, slot);
            if (toggle != InputField{} && toggle.input_id == button) {
                stop_scanning_input();
                return;
            }
        }
    }
    if (is_menu_action(get_scanning_input()) && button >= dpad_first && button <= dpad_last) {
        return;
    }
    finish_scanning_input({InputType::ControllerButton, button});
}

void reset_scan_state() {
    // end_scan raises the finished flag, so it is lowered afterwards.
    end_scan();
    scan().finished.store(false);
}

} // namespace zarninput
