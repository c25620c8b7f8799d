/*
 * Stands real SDL up for the input tests and records what the input layer does to it. A test
 * starts in SetUp, which empties the layer and the one shared UiRecord before it hands in services
 * that write to that record. Pads join through plug() or by hand; press and move change the
 * virtual device's state, while pump() lets the layer handle what SDL queued. The free functions
 * build single events, read default bindings or capture output without touching the fixture.
 */
#include "input_fixture.hpp"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace zarninput::test {

UiRecord& ui_record() {
    static UiRecord record;
    return record;
}

UiServices recording_ui_services() {
    // The lambdas capture nothing and look the record up at each call, so assigning a fresh
    // UiRecord in SetUp resets what they write to without new services being needed.
    UiServices services{};
    services.is_context_capturing_input = [] { return ui_record().capturing; };
    services.queue_event = [](const SDL_Event& event) { ui_record().queued.push_back(event); };
    services.set_mouse_input_mode = [] {
        ui_record().mouse_input_modes++;
        // Both this service and the quit prompt append to one string, since two counters could not
        // show which came first: mode then prompt reads "mouse prompt ".
        ui_record().mouse_and_prompt += "mouse ";
    };
    services.get_cursor_visible = [] { return ui_record().cursor_visible; };
    services.toggle_fullscreen = [] { ui_record().fullscreen_toggles++; };
    services.open_quit_game_prompt = [] {
        ui_record().quit_prompts++;
        ui_record().mouse_and_prompt += "prompt ";
    };
    services.close_assign_players_modal = [] { ui_record().modal_closes++; };
    services.mark_bindings_changed = [] { ui_record().bindings_changed++; };
    services.drop_files = [](const std::vector<std::u16string>& paths) { ui_record().drops.push_back(paths); };
    services.update_mod_menu = [] { ui_record().mod_menu_refreshes++; };
    return services;
}

VirtualPad::VirtualPad(std::uint16_t vendor, std::uint16_t product, const char* name, int result)
    : rumble_result(result) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.vendor_id = vendor;
    desc.product_id = product;
    desc.name = name;
    // SDL hands this pointer back to on_rumble, so the pad must keep its address while attached.
    // That is why it cannot be copied and why the fixture holds pads through unique_ptr.
    desc.userdata = this;
    desc.Rumble = &VirtualPad::on_rumble;
    device_ = SDL_JoystickAttachVirtualEx(&desc);
    if (device_ < 0) {
        throw std::runtime_error(std::string("cannot attach a virtual pad: ") + SDL_GetError());
    }
    attached_ = true;
    joystick_ = SDL_JoystickOpen(device_);
    if (joystick_ == nullptr) {
        throw std::runtime_error(std::string("cannot open a virtual pad: ") + SDL_GetError());
    }
    // The driver reports triggers from a full-range axis: at rest they sit at its bottom.
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
    // The set calls only store values in the virtual device; the update carries them into the
    // joystick state that readers see.
    SDL_JoystickUpdate();
}

VirtualPad::~VirtualPad() {
    // Detaching comes before closing because detach() finds the device by the instance id, which
    // it reads from the open joystick.
    detach();
    if (joystick_ != nullptr) {
        SDL_JoystickClose(joystick_);
    }
}

void VirtualPad::detach() {
    if (attached_) {
        attached_ = false;
        // Device indexes move when another device goes, so the index from the attach may be stale:
        // with pads at 0 and 1, detaching the first leaves the second at 0 while its device_ is
        // still 1. The instance id stays the same, so the search goes by that.
        for (int index = 0; index < SDL_NumJoysticks(); index++) {
            if (SDL_JoystickGetDeviceInstanceID(index) == instance_id()) {
                SDL_JoystickDetachVirtual(index);
                break;
            }
        }
    }
}

std::int32_t VirtualPad::instance_id() const {
    return SDL_JoystickInstanceID(joystick_);
}

SDL_GameController* VirtualPad::handle() const {
    return get_controller_by_instance(instance_id());
}

void VirtualPad::press(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
    SDL_JoystickUpdate();
}

void VirtualPad::move(SDL_GameControllerAxis axis, std::int16_t value) {
    std::int32_t raw = value;
    if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        // The smallest raw value the driver scales (by 32767 / 65535) to at least the value.
        raw = std::min((value * 65535 + 32766) / 32767 - 32768, 32767);
    }
    SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(raw));
    SDL_JoystickUpdate();
}

// Only the high-frequency amount is kept. A request is recorded even when rumble_result makes the
// pad answer with a failure.
int SDLCALL VirtualPad::on_rumble(void* self, Uint16, Uint16 high) {
    auto* pad = static_cast<VirtualPad*>(self);
    pad->rumbles.push_back(high);
    return pad->rumble_result;
}

HeldKeys::HeldKeys(std::vector<SDL_Scancode> keys, SDL_Keymod modifiers) : keys_(std::move(keys)) {
    int length = 0;
    // SDL's own key array, written here as its event handling would.
    auto* state = const_cast<Uint8*>(SDL_GetKeyboardState(&length));
    for (SDL_Scancode key : keys_) {
        // Scancodes past the end of SDL's array are skipped, here and in the destructor, so
        // neither writes outside it.
        if (key < length) {
            state[key] = 1;
        }
    }
    SDL_SetModState(modifiers);
}

HeldKeys::~HeldKeys() {
    int length = 0;
    auto* state = const_cast<Uint8*>(SDL_GetKeyboardState(&length));
    for (SDL_Scancode key : keys_) {
        if (key < length) {
            state[key] = 0;
        }
    }
    // The modifiers go to none, not back to what was set before the object was made.
    SDL_SetModState(KMOD_NONE);
}

void InputTest::SetUp() {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    // Drops events left in the queue before this test, so the first pump() sees only what the test
    // causes.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    reset_input_layer();
    ui_record() = UiRecord{};
    set_ui_services(recording_ui_services());
    general.add_percent_option("joystick_deadzone", "Joystick Deadzone", "", 5);
    general.add_percent_option("rumble_strength", "Rumble Strength", "", 25);
    general.add_percent_option("mouse_sensitivity", "Mouse Sensitivity", "", 0);
    // The layer gets the address of the fixture's own page, so a later set_general() changes the
    // options it reads.
    set_general_config(&general);
    set_player_count_range(1, 4);
    load_controls(missing_controls);
}

void InputTest::TearDown() {
    reset_input_layer();
    // Pads go while the SDL subsystem is still up, because their destructors call into it. The
    // flush comes after them so that their removal events do not reach the next test.
    pads.clear();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_SetModState(KMOD_NONE);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void InputTest::pump() {
    // SDL first gathers device changes into its queue; only then can poll_input() find them there.
    SDL_PumpEvents();
    poll_input();
}

VirtualPad& InputTest::plug(std::uint16_t vendor, std::uint16_t product, const char* name, int rumble_result) {
    pads.push_back(std::make_unique<VirtualPad>(vendor, product, name, rumble_result));
    pump();
    // The reference is to the heap object, so it stays good when a later plug() makes the vector
    // grow.
    return *pads.back();
}

void InputTest::set_general(const char* id, double value) {
    general.set_option_value(id, value);
}

InputTest::Read InputTest::read(int controller) {
    // Starts from values that no idle controller gives, so an output get_input left unwritten
    // shows up in the caller's checks.
    Read r{0xFFFF, 99.0f, 99.0f};
    EXPECT_TRUE(get_input(controller, &r.buttons, &r.x, &r.y));
    return r;
}

InputMappings default_profile_mappings(InputDevice device) {
    InputMappings m{};
    for (std::size_t i = 0; i < game_input_count; i++) {
        const InputFieldList& list = get_default_mapping(device, static_cast<GameInput>(i));
        // Stops at whichever is shorter, the profile's slots or the default list. Further defaults
        // are dropped, and slots without a default stay empty.
        for (std::size_t slot = 0; slot < bindings_per_input && slot < list.size(); slot++) {
            m[i][slot] = list[slot];
        }
    }
    return m;
}

std::string captured_stdout(const std::function<void()>& body) {
    // Text already buffered is written out before the capture starts, so it does not count as the
    // body's. The second flush brings the body's own buffered text into the capture.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    body();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

SDL_Event key_down(SDL_Scancode scancode, std::uint16_t modifiers, bool repeat) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    // The key symbol follows from the scancode by SDL's current keyboard layout, so the two agree
    // as in a real key event.
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    event.key.keysym.mod = modifiers;
    return event;
}

SDL_Event button_down(std::int32_t instance, SDL_GameControllerButton button) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERBUTTONDOWN;
    event.cbutton.which = instance;
    event.cbutton.button = static_cast<Uint8>(button);
    event.cbutton.state = SDL_PRESSED;
    return event;
}

SDL_Event button_up(std::int32_t instance, SDL_GameControllerButton button) {
    // Down and up events share the cbutton fields, so only the type and the state need changing.
    SDL_Event event = button_down(instance, button);
    event.type = SDL_CONTROLLERBUTTONUP;
    event.cbutton.state = SDL_RELEASED;
    return event;
}

SDL_Event axis_motion(std::int32_t instance, SDL_GameControllerAxis axis, std::int16_t value) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.which = instance;
    event.caxis.axis = static_cast<Uint8>(axis);
    event.caxis.value = value;
    return event;
}

} // namespace zarninput::test
