#pragma once

// A virtual pad through SDL and the program's own input path, for the latency
// benchmarks: SDL's events drained by the frame pump into the input layer, the
// controller emulation asking the input layer for the pads, and the game's
// controller read through the serial interface. Needs SDL's video subsystem.

#include "vetrin/callbacks.hpp"
#include "vetrin/input.hpp"
#include "zarn/config/config.hpp"
#include "zarn/core/controllers.hpp"
#include "zarn/guest.hpp"
#include "zarn_host/host_callbacks.hpp"
#include "zarn_host/sdl_window.hpp"
#include "zarninput/controllers.hpp"
#include "zarninput/events.hpp"
#include "zarninput/input_layer.hpp"

#include "bench_machine.hpp"

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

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

// Changes of the pad's button and how late the game saw each. The main thread
// changes the button at a random moment up to `latest` after the game saw the
// last change, pumping SDL's events once a millisecond meanwhile; the game
// thread tells each read, and when a read is the first of the latest change,
// when that change counts as seen.
class PadChanges {
public:
    using Clock = std::chrono::steady_clock;

    PadChanges(VirtualPad& virtualPad, std::chrono::microseconds latest) : pad(virtualPad), delay(0, latest.count()) {}

    // Game thread: whether a read of the button so is the first of the latest change.
    bool first_read(bool pressed) {
        std::lock_guard lock(mutex);
        return pressed != seen_down && pressed == wanted_down;
    }

    // Game thread, after a first read: the change is seen at `at`.
    void seen(Clock::time_point at) {
        std::lock_guard lock(mutex);
        latencies.push_back(std::chrono::duration<double, std::milli>(at - changed_at).count());
        seen_down = wanted_down;
    }

    // Main thread: changes the button and pumps until `limit` has passed or
    // `enough` changes were seen.
    void drive(Clock::duration limit, std::size_t enough) {
        std::mt19937 random(7);
        bool unseen = false;
        const Clock::time_point start = Clock::now();
        Clock::time_point due = start + std::chrono::microseconds(delay(random));
        for (Clock::time_point now = start; now - start < limit; now = Clock::now()) {
            {
                std::lock_guard lock(mutex);
                if (latencies.size() >= enough) {
                    break;
                }
                if (unseen && latencies.size() == changes) {
                    unseen = false;
                    due = now + std::chrono::microseconds(delay(random));
                }
                if (!unseen && now >= due) {
                    changed_at = Clock::now();
                    wanted_down = !wanted_down;
                    pad.press(wanted_down);
                    changes++;
                    unseen = true;
                }
            }
            VirtualPad::pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Each seen change's latency in milliseconds; once the game thread is done.
    const std::vector<double>& latencies_ms() const { return latencies; }

private:
    VirtualPad& pad;
    std::uniform_int_distribution<std::int64_t> delay;
    std::mutex mutex;
    std::vector<double> latencies;
    Clock::time_point changed_at;
    bool wanted_down = false;
    bool seen_down = false;
    std::size_t changes = 0;
};

} // namespace zarn::bench
