#pragma once

// A virtual pad through SDL and the program's own input path, for the latency
// benchmarks: SDL's events drained by the frame pump into the input layer, the
// controller emulation asking the input layer for the pads, and the game's
// controller read through the serial interface. Needs SDL's video subsystem.

#include "vetrin/callbacks.hpp"
#include "vetrin/input.hpp"
#include "zarn/config.hpp"
#include "zarn/controllers.hpp"
#include "zarn/guest.hpp"
#include "zarn_host/host_callbacks.hpp"
#include "zarn_host/sdl_window.hpp"
#include "zarninput/controllers.hpp"
#include "zarninput/events.hpp"
#include "zarninput/input_layer.hpp"

#include "bench_machine.hpp"

#include <SDL.h>

#include <cstdint>
#include <cstring>

namespace zarn::bench {

class VirtualPad {
public:
    // stack_top: of the guest machine the controller is read on.
    explicit VirtualPad(std::uint32_t stack_top) {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            return;
        }
        zarninput::reset_input_layer();
        general.add_percent_option("joystick_deadzone", "", "", 5);
        zarninput::set_general_config(&general);
        zarninput::load_controls("/nonexistent-zarn-bench/controls.json");
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.vendor_id = 0x1000;
        desc.product_id = 0x2000;
        desc.name = "Bench Pad";
        index = SDL_JoystickAttachVirtualEx(&desc);
        pad = SDL_JoystickOpen(index);

        // The program's own tables: the frame pump drains SDL's events through the
        // input layer, the controller emulation asks the input layer for the pads.
        zarn_host::FrontendHooks hooks{};
        hooks.poll_input = &zarninput::poll_input;
        hooks.poll_keyboard = &zarninput::poll_keyboard;
        hooks.get_input = &zarninput::get_input;
        zarn_host::set_frontend_hooks(hooks);
        static zarn_host::HostCallbacks tables = zarn_host::make_host_callbacks();
        vetrin::set_input_callbacks(&tables.input);
        zarn_host::update_frame(nullptr); // the pad becomes player 1

        machine = new_machine(stack_top);
        std::uint8_t pattern = 0;
        vetrin::get_connected_device_info(machine.rdram, 0, &pattern, device_status);
        ready = pad != nullptr;
    }
    ~VirtualPad() {
        vetrin::set_input_callbacks(nullptr);
        if (pad != nullptr) {
            SDL_JoystickClose(pad);
            SDL_JoystickDetachVirtual(index);
        }
        zarninput::reset_input_layer();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // The pad's A button, down or up.
    void press(bool down) { SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, down ? 1 : 0); }

    // SDL's events pumped as the main thread pumps them.
    static void pump() { zarn_host::update_frame(nullptr); }

    // The game's controller read: the command block written and run, then read
    // back; the buttons of controller 0 from the record.
    std::uint16_t read(guest_context* ctx) {
        std::uint8_t block[zarn::pif_block_size] = {};
        std::memcpy(block, read_command, sizeof(read_command));
        guest::copy_to_guest(machine.rdram, serial_block, block, sizeof(block));
        guest::call(machine.rdram, ctx, zarn::pif_ram_access, {1, serial_block});
        guest::call(machine.rdram, ctx, zarn::pif_ram_access, {0, serial_block});
        return static_cast<std::uint16_t>(guest::read_u8(machine.rdram, serial_block + 3) << 8 |
                                          guest::read_u8(machine.rdram, serial_block + 4));
    }

    bool ready = false;
    Machine machine{};

private:
    static constexpr std::uint32_t serial_block = 0x80090250u;
    static constexpr std::uint32_t device_status = 0x80057248u;
    // Controller 0 read, the other three skipped, then the end of the block.
    static constexpr std::uint8_t read_command[] = {0x01, 0x04, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFE};

    zarn::config::Config general{"General", "general", false};
    SDL_Joystick* pad = nullptr;
    int index = -1;
};

} // namespace zarn::bench
