#pragma once

// The input layer over real SDL: virtual controllers that the test moves and
// that record their rumble, keys held in SDL's own key array, a general page
// of the configuration model, and UI services that record what reaches them.

#include "zarninput/input_layer.hpp"

#include "zarn/config/config.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zarninput::test {

// What the UI services saw.
struct UiRecord {
    std::vector<SDL_Event> queued;
    int fullscreen_toggles = 0;
    int quit_prompts = 0;
    int mouse_input_modes = 0;
    // The mouse mode's and the quit prompt's calls in the order they came.
    std::string mouse_and_prompt;
    int modal_closes = 0;
    int bindings_changed = 0;
    int mod_menu_refreshes = 0;
    std::vector<std::vector<std::u16string>> drops;
    bool capturing = false;
    bool cursor_visible = true;
};

UiRecord& ui_record();
UiServices recording_ui_services();

// A game controller attached to SDL's virtual joystick driver.
class VirtualPad {
public:
    // rumble_result: what the pad answers a rumble request (0 works, -1 fails).
    explicit VirtualPad(std::uint16_t vendor = 0x1234, std::uint16_t product = 0x5678, const char* name = "Test Pad",
                        int rumble_result = 0);
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    int device_index() const { return device_; }
    std::int32_t instance_id() const;
    // The handle the input layer opened for this pad; null before it saw the pad.
    SDL_GameController* handle() const;

    // Takes effect at once (SDL's controller state is updated).
    void press(SDL_GameControllerButton button, bool down = true);
    void release(SDL_GameControllerButton button) { press(button, false); }
    // Sticks -32768 to 32767; triggers 0 to 32767 as the controller reports them.
    void move(SDL_GameControllerAxis axis, std::int16_t value);
    // Unplugs it (once).
    void detach();

    // The high-frequency amounts the pad was asked for, in order.
    std::vector<std::uint16_t> rumbles;
    int rumble_result;

private:
    static int SDLCALL on_rumble(void* self, Uint16 low, Uint16 high);

    int device_ = -1;
    SDL_Joystick* joystick_ = nullptr;
    bool attached_ = false;
};

// Keys held in SDL's key array for the life of the object.
class HeldKeys {
public:
    explicit HeldKeys(std::vector<SDL_Scancode> keys, SDL_Keymod modifiers = KMOD_NONE);
    ~HeldKeys();
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

private:
    std::vector<SDL_Scancode> keys_;
};

// A fresh input layer with the built-in profiles read from a missing controls
// file, the player range 1 to 4, the general page and the recording UI.
class InputTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Lets the input layer handle what SDL queued (controller added events...).
    void pump();
    // A new pad, seen by the input layer.
    VirtualPad& plug(std::uint16_t vendor = 0x1234, std::uint16_t product = 0x5678, const char* name = "Test Pad",
                     int rumble_result = 0);

    void set_general(const char* id, double value);

    // What get_input answers.
    struct Read {
        std::uint16_t buttons;
        float x;
        float y;
    };
    Read read(int controller);

    zarn::config::Config general{"General", "general", false};
    std::vector<std::unique_ptr<VirtualPad>> pads;
    std::filesystem::path missing_controls = "/nonexistent-zarn-input/controls.json";
};

// A profile's bindings as a reset to the device's default lists gives them.
InputMappings default_profile_mappings(InputDevice device);

// Stdout captured while a block runs.
std::string captured_stdout(const std::function<void()>& body);

// An SDL event of a type with its common fields set.
SDL_Event key_down(SDL_Scancode scancode, std::uint16_t modifiers = 0, bool repeat = false);
SDL_Event button_down(std::int32_t instance, SDL_GameControllerButton button);
SDL_Event button_up(std::int32_t instance, SDL_GameControllerButton button);
SDL_Event axis_motion(std::int32_t instance, SDL_GameControllerAxis axis, std::int16_t value);

} // namespace zarninput::test
