/*
 * Drains the SDL event queue and routes each event to binding capture, player assignment,
 * controller bookkeeping or the UI. poll_input is the loop: it passes each event to handle_event,
 * then refreshes the mouse mode, and once the queue is empty does the work due once per poll. UI
 * traffic goes through optional callbacks from ui_services, and forward_event_to_ui holds it back
 * while input is being captured. The quit flag, the mod menu flag and the dropped file list live
 * in one shared EventState, which reset_event_state puts back to its starting values.
 */
#include "zarninput/events.hpp"

#include "input_state.hpp"
#include "zarninput/binding_capture.hpp"
#include "zarninput/controller_identity.hpp"
#include "zarninput/controllers.hpp"
#include "zarninput/player_assignment.hpp"
#include "zarninput/player_slots.hpp"
#include "zarninput/ui_services.hpp"

#include "zarn/core/runtime.hpp"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace zarninput {

namespace {

// Same numbering as SDL_Scancode, where F1 to F12 run from 58 to 69.
constexpr std::int32_t scancode_f11 = 68;

struct EventState {
    std::atomic<bool> quit{false};
    std::atomic<bool> mod_menu_refreshed{false};
    // Guards dropped_files only; the two flags are atomic and are read and written without it.
    std::mutex dropped_mutex;
    std::vector<std::u16string> dropped_files;
};

EventState& events() {
    static EventState state;
    return state;
}

// Queues without asking whether input is being captured; forward_event_to_ui is the variant that
// asks. With no queue_event callback the event is dropped.
void queue_to_ui(const SDL_Event& event) {
    if (auto* queue = ui_services().queue_event) {
        queue(event);
    }
}

void toggle_fullscreen() {
    if (auto* toggle = ui_services().toggle_fullscreen) {
        toggle();
    }
}

// The order of the checks sets the priority: fullscreen keys, then a running scan, then Escape for
// player assignment, then the UI. The fullscreen toggle does not return, so F11 still goes on to a
// scan or the UI, while Alt+Return is kept from the UI by the last check.
void handle_key_down(const SDL_Event& event) {
    const std::int32_t scancode = event.key.keysym.scancode;
    const auto modifiers = static_cast<std::uint16_t>(event.key.keysym.mod);
    // Auto-repeat is useful only while the UI takes the input, for instance to move on through a
    // list with a held key; otherwise a held F11 would toggle fullscreen again and again.
    if (event.key.repeat != 0 && !is_ui_capturing_input()) {
        return;
    }
    if (scancode == scancode_f11 || is_alt_return(scancode, modifiers)) {
        toggle_fullscreen();
    }
    if (is_scanning_input()) {
        scan_key_press(scancode);
        return;
    }
    if (scancode == scancode_escape && stop_assignment_on_escape()) {
        return;
    }
    if (!is_alt_return(scancode, modifiers)) {
        forward_event_to_ui(event);
    }
}

void controller_added(const SDL_ControllerDeviceEvent& added) {
    // In an added event SDL's which is a device index, while in a removed event it is an instance
    // id, so the two must not be compared or stored as the same thing.
    SDL_GameController* controller = SDL_GameControllerOpen(added.which);
    std::printf("Controller added: %d\n", added.which);
    if (controller == nullptr) {
        std::fflush(stdout);
        return;
    }
    SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controller);
    const char* path = SDL_JoystickPath(joystick);
    std::printf("  Instance ID: %d\n", SDL_JoystickInstanceID(joystick));
    std::printf("  Path: %s\n", path != nullptr ? path : "");
    std::fflush(stdout);
    add_controller(controller);

    // Motion sensors are switched on only as a pair; a controller with just one of them is left as
    // it is.
    if (SDL_GameControllerHasSensor(controller, SDL_SENSOR_GYRO) &&
        SDL_GameControllerHasSensor(controller, SDL_SENSOR_ACCEL)) {
        SDL_GameControllerSetSensorEnabled(controller, SDL_SENSOR_GYRO, SDL_TRUE);
        SDL_GameControllerSetSensorEnabled(controller, SDL_SENSOR_ACCEL, SDL_TRUE);
    }

    const ControllerGuid guid = get_controller_guid(controller);
    // A negative result means this GUID has no entry yet. Single player mode only notes the GUID
    // as pending, while otherwise a profile is fetched or created and assigned at once.
    if (find_controller_entry(guid) < 0) {
        if (is_single_player_mode()) {
            add_pending_controller_guid(guid);
        } else {
            assign_controller_profile(guid, get_or_add_controller_profile(guid));
        }
    }
    auto_assign_controller(controller);
}

void controller_removed(const SDL_ControllerDeviceEvent& removed) {
    std::printf("Controller removed: %d\n", removed.which);
    std::fflush(stdout);
    // Unassign first, while the instance id can still be resolved to its controller, and only then
    // remove it.
    unassign_controller(get_controller_by_instance(removed.which));
    remove_controller(removed.which);
}

// Relative mouse mode only while the game runs, the mouse moves it and the UI does not take the input.
void update_mouse_mode() {
    bool relative = false;
    if (has_mouse_sensitivity_option() && get_mouse_sensitivity() != 0.0 && !is_ui_capturing_input()) {
        relative = zarn::is_game_started();
    }
    auto* cursor_visible = ui_services().get_cursor_visible;
    // A missing get_cursor_visible callback counts as visible, but relative mode hides the cursor
    // whatever the callback would say.
    const bool show = !relative && (cursor_visible == nullptr || cursor_visible());
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE);
}

} // namespace

// Malformed input never fails the conversion: each bad sequence becomes one U+FFFD and decoding
// goes on behind it. Null gives an empty string.
std::u16string utf8_to_utf16(const char* text) {
    std::u16string out;
    if (text == nullptr) {
        return out;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t i = 0;
    while (bytes[i] != 0) {
        const unsigned char lead = bytes[i];
        int length = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
            minimum = 0x10000;
        }
        // A stray continuation byte or a lead of 0xF8 and above matches no branch, so length stays
        // 0 and just that byte is consumed.
        bool valid = length > 0;
        int taken = 1;
        for (; valid && taken < length; taken++) {
            // The terminating zero is no continuation byte either, so a sequence cut short stops
            // here without reading past the end. The offending byte is not counted in taken and is
            // decoded afresh: C3 41 gives U+FFFD and then "A".
            if ((bytes[i + static_cast<std::size_t>(taken)] & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            code = (code << 6) | (bytes[i + static_cast<std::size_t>(taken)] & 0x3F);
        }
        // Rejects overlong forms, values above Unicode's range and surrogates. C0 80 decodes to 0,
        // below its minimum of 0x80, and so gives one U+FFFD for both bytes.
        if (valid && (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) {
            valid = false;
        }
        i += static_cast<std::size_t>(taken);
        if (!valid) {
            out.push_back(u'\uFFFD');
        } else if (code >= 0x10000) {
            // Splits into a surrogate pair: 0x1F600 leaves 0xF600, whose top bits 0x3D give D83D
            // and whose low ten bits 0x200 give DE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
    }
    return out;
}

bool is_capturing_input() {
    return needs_more_players() || is_scanning_input();
}

// The scan_finished check keeps the rest of a poll's events from the UI after a scan ends, until
// poll_input clears the flag.
void forward_event_to_ui(const SDL_Event& event) {
    if (!is_capturing_input() && !scan_finished()) {
        queue_to_ui(event);
    }
}

// Returns a copy made under the lock, so the caller can use it while further drops arrive.
std::vector<std::u16string> get_dropped_files() {
    EventState& e = events();
    std::lock_guard lock(e.dropped_mutex);
    return e.dropped_files;
}

// The static registers one event type on the first call and reuses it after that. SDL returns the
// largest 32-bit value when no type is left, which wake_event_loop checks before pushing.
std::uint32_t wake_event_type() {
    static const std::uint32_t type = SDL_RegisterEvents(1);
    return type;
}

void wake_event_loop() {
    SDL_Event wake{};
    wake.type = wake_event_type();
    if (wake.type != static_cast<std::uint32_t>(-1)) {
        SDL_PushEvent(&wake);
    }
}

// Returns 1 only for a quit request before the game has started, which makes poll_input stop;
// every other path returns 0.
int handle_event(SDL_Event& event) {
    EventState& e = events();
    const UiServices& ui = ui_services();
    // Wake events go to player assignment alone; in the switch the default case would forward them
    // to the UI.
    if (event.type == wake_event_type()) {
        handle_assignment_event(event);
        return 0;
    }
    switch (event.type) {
    case SDL_QUIT:
        if (!zarn::is_game_started()) {
            zarn::quit();
            return 1;
        }
        // The mouse mode first: the prompt then keeps its first answer in focus.
        if (ui.set_mouse_input_mode != nullptr) {
            ui.set_mouse_input_mode();
        }
        if (ui.open_quit_game_prompt != nullptr) {
            ui.open_quit_game_prompt();
        }
        break;
    case SDL_KEYDOWN: handle_key_down(event); break;
    case SDL_CONTROLLERAXISMOTION:
        if (scan_accepts_controller(event.caxis.which)) {
            scan_axis_motion(event.caxis);
        } else {
            forward_event_to_ui(event);
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
        if (is_scanning_input() && scan_accepts_controller(event.cbutton.which)) {
            scan_button_press(event.cbutton);
        } else {
            forward_event_to_ui(event);
        }
        break;
    // Releases skip the capture check, so a button the UI saw go down before a capture began is
    // still reported as released.
    case SDL_CONTROLLERBUTTONUP: queue_to_ui(event); break;
    case SDL_CONTROLLERDEVICEADDED: controller_added(event.cdevice); break;
    case SDL_CONTROLLERDEVICEREMOVED: controller_removed(event.cdevice); break;
    case SDL_CONTROLLERSENSORUPDATE: break;
    case SDL_DROPFILE: {
        std::u16string path = utf8_to_utf16(event.drop.file);
        // SDL hands over ownership of this string, so it is freed here once converted. The pointer
        // is cleared because the same event is still passed to handle_assignment_event below.
        SDL_free(event.drop.file);
        event.drop.file = nullptr;
        std::lock_guard lock(e.dropped_mutex);
        e.dropped_files.push_back(std::move(path));
        break;
    }
    case SDL_DROPBEGIN: {
        std::lock_guard lock(e.dropped_mutex);
        e.dropped_files.clear();
        break;
    }
    case SDL_DROPCOMPLETE:
        if (ui.drop_files != nullptr) {
            // get_dropped_files takes and releases the mutex itself, so the callback runs unlocked
            // and may ask for the list again without a deadlock.
            ui.drop_files(get_dropped_files());
        }
        break;
    default: forward_event_to_ui(event); break;
    }
    // Player assignment also sees events that a scan or the UI has already received.
    handle_assignment_event(event);
    return 0;
}

void poll_input() {
    EventState& e = events();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (e.quit.load()) {
            break;
        }
        if (handle_event(event) != 0) {
            e.quit.store(true);
        }
        update_mouse_mode();
    }
    // Must come after the loop: cleared earlier, the remaining events of the poll that ended a
    // scan would reach the UI.
    clear_scan_finished();
    // The exchange runs only once the game has started, and lets a single poll through until
    // reset_event_state clears the flag.
    if (zarn::is_game_started() && !e.mod_menu_refreshed.exchange(true)) {
        if (auto* refresh = ui_services().update_mod_menu) {
            refresh();
        }
    }
}

void reset_event_state() {
    EventState& e = events();
    e.quit.store(false);
    e.mod_menu_refreshed.store(false);
    std::lock_guard lock(e.dropped_mutex);
    e.dropped_files.clear();
}

} // namespace zarninput
