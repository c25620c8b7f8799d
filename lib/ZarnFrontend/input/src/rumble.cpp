/*
 * Turns on and off requests for the motors into a smoothly rising and falling strength. set_rumble
 * only records a flag, and each call of apply_rumble moves the envelopes one step and sends the
 * result, so the fade speed depends on how often it is called. In single player the first envelope
 * drives every listed controller; otherwise each player's envelope drives the controller in that
 * player's committed slot.
 */
#include "zarninput/rumble.hpp"

#include "controller_table.hpp"
#include "input_state.hpp"
#include "player_state.hpp"
#include "zarninput/player_slots.hpp"
#include "zarninput/ui_services.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace zarninput {

namespace {

constexpr float envelope_rise = 0.17f;
constexpr float envelope_decay = 0.92f;
constexpr float envelope_fall = 0.01f;
// About 16 minutes and 40 seconds, long enough for a motor to hold its level until the next call
// sends a new one.
constexpr Uint32 request_duration_ms = 1000000;

struct RumbleState {
    std::array<std::atomic<std::uint8_t>, rumble_controller_count> active{};
    std::array<float, rumble_controller_count> envelope{}; // the VI thread's alone
};

RumbleState& rumble() {
    static RumbleState state;
    return state;
}

// The controller lock is held.
void send(ControllerTable& table, SDL_GameController* controller, Uint16 amount) {
    SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controller);
    ControllerState& state = table.opened[SDL_JoystickInstanceID(joystick)];
    // After one failed request the controller is marked and gets no more of them.
    if (state.rumble_failed == 0 && SDL_JoystickRumble(joystick, 0, amount, request_duration_ms) != 0) {
        state.rumble_failed = 1;
    }
}

} // namespace

void set_rumble(int controller, bool on) {
    if (controller < 0 || controller >= rumble_controller_count) {
        return;
    }
    rumble().active[static_cast<std::size_t>(controller)].store(on ? 1 : 0);
}

void apply_rumble() {
    // Without the option nothing is sent and the envelopes stand still.
    if (!has_rumble_strength_option()) {
        return;
    }
    const bool single = is_single_player_mode();
    const std::uint64_t count =
        single ? 1 : std::min<std::uint64_t>(get_player_count(), static_cast<std::uint64_t>(rumble_controller_count));
    RumbleState& r = rumble();
    for (std::uint64_t i = 0; i < count; i++) {
        float e = r.envelope[i];
        if (r.active[i].load() == 1) {
            // From rest the envelope takes six calls to reach 1: 0.17, 0.34, 0.51, 0.68, 0.85,
            // then capped.
            e = std::min(e + envelope_rise, 1.0f);
        } else {
            // The subtraction lets the envelope reach 0, which the factor alone would only
            // approach; from 1 the first step gives 0.91.
            e = std::max(e * envelope_decay - envelope_fall, 0.0f);
        }
        r.envelope[i] = e;
        // A smooth curve from 0 to 1 that is flat at both ends: 0.17 becomes about 0.08, and 0.5
        // stays 0.5.
        const float shaped = (3.0f - 2.0f * e) * e * e;
        // At strength 50 and a full envelope this gives 32767, half of the 16-bit range.
        const auto amount = static_cast<Uint16>(get_rumble_strength() * 65535.0 / 100.0 * shaped);

        ControllerTable& table = controller_table();
        // committed_controller takes the player mutex while this lock is held, so code that holds
        // the player mutex must not wait for the controller lock.
        std::lock_guard lock(table.mutex);
        if (single) {
            // Sending may add an entry to the table, never to the list.
            for (SDL_GameController* controller : table.list) {
                send(table, controller, amount);
            }
        } else if (SDL_GameController* controller = committed_controller(static_cast<std::int32_t>(i))) {
            send(table, controller, amount);
        }
    }
}

void reset_rumble() {
    RumbleState& r = rumble();
    for (auto& motor : r.active) {
        motor.store(0);
    }
    r.envelope.fill(0.0f);
}

} // namespace zarninput
