/*
 * Seats players: button and key presses collect in a pending table while assignment runs, and a
 * commit copies that table over the committed one and gives the seated players their profiles.
 * Outside assignment and single player mode, a controller can also go straight into the committed
 * table. Atomic flags carry the phase: assigning opens the intake, and assignment_ended makes the
 * next event close the window. Both tables share one mutex that is not recursive, so code here
 * must not hold it when calling a function that locks it again.
 */
#include "zarninput/player_assignment.hpp"

#include "zarninput/events.hpp"

#include "player_state.hpp"
#include "zarninput/controller_identity.hpp"
#include "zarninput/controllers.hpp"
#include "zarninput/profiles.hpp"
#include "zarninput/ui_services.hpp"

#include "vetrin/time.hpp"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <optional>

namespace zarninput {

namespace {

constexpr std::int32_t scancode_first_arrow = 79; // RIGHT, LEFT, DOWN, UP
constexpr std::int32_t scancode_last_arrow = 82;

// Appends a slot when the table has room; the lock is held.
void append_slot(PlayerTable& table, const PlayerSlot& slot) {
    if (table.count < player_slot_count) {
        table.slots[table.count] = slot;
        table.count++;
    }
}

} // namespace

// Only a change from single player to multiplayer assigns the pending controllers; setting the
// mode that already holds just stores it again.
void set_single_player_mode(bool single_player) {
    PlayerState& s = player_state();
    if (!single_player && s.single_player.load()) {
        assign_pending_controllers();
    }
    s.single_player.store(single_player);
}

// An escape stop left from an earlier run is dropped here, so that take_escape_stop cannot report
// it for this one. The committed table is not touched.
void start_player_assignment() {
    PlayerState& s = player_state();
    s.escape_stopped.store(false);
    s.assigning.store(true);
    std::lock_guard lock(s.mutex);
    s.pending = {};
}

// Ends the run without copying the pending table, so the committed players stay seated.
void finish_player_assignment() {
    PlayerState& s = player_state();
    s.assigning.store(false);
    s.assignment_ended.store(true);
    // The close is served by the next event; one is sent at once, so that the
    // user's next press finds the window closed and the controls page rebuilt.
    wake_event_loop();
}

void commit_player_assignment() {
    PlayerState& s = player_state();
    s.assigning.store(false);
    s.assignment_ended.store(true);
    // The loop below reads this copy, so the player mutex is already released when the profile
    // calls take locks of their own.
    PlayerTable committed;
    {
        std::lock_guard lock(s.mutex);
        s.committed = s.pending;
        committed = s.committed;
    }
    for (std::uint64_t i = 0; i < committed.count; i++) {
        const auto player = static_cast<std::int32_t>(i);
        if (SDL_GameController* controller = committed.slots[i].controller) {
            const std::int32_t profile = find_controller_profile(controller);
            // A negative index means that no profile was found; the player then keeps the
            // controller profile set before.
            if (profile >= 0) {
                set_player_profile(player, profile, InputDevice::Controller);
            }
        } else {
            set_player_profile(player, get_or_add_keyboard_player_profile(player), InputDevice::Keyboard);
        }
    }
    wake_event_loop();
}

bool stop_assignment_on_escape() {
    PlayerState& s = player_state();
    bool running = true;
    // The exchange succeeds only if assignment was still running, so of two competing callers just
    // one gets true and records the stop.
    if (!s.assigning.compare_exchange_strong(running, false)) {
        return false;
    }
    s.escape_stopped.store(true);
    return true;
}

// Reading also clears the flag, so one escape stop is reported once.
bool take_escape_stop() {
    return player_state().escape_stopped.exchange(false);
}

void add_keyboard_player() {
    PlayerState& s = player_state();
    std::lock_guard lock(s.mutex);
    append_slot(s.pending, PlayerSlot{nullptr, 1, vetrin::time_since_start()});
}

// Seats a controller in the first free committed slot, or in a new slot at the end while the count
// is below the maximum. With no place left, nothing changes.
void auto_assign_controller(SDL_GameController* controller) {
    PlayerState& s = player_state();
    if (controller == nullptr || s.single_player.load() || s.assigning.load()) {
        return;
    }
    std::optional<std::uint64_t> player;
    {
        std::lock_guard lock(s.mutex);
        PlayerTable& table = s.committed;
        std::optional<std::uint64_t> free_slot;
        for (std::uint64_t i = 0; i < table.count; i++) {
            const PlayerSlot& slot = table.slots[i];
            if (slot.controller == controller) {
                return;
            }
            // Free means a slot whose controller was taken away; a keyboard player's slot also has
            // no controller, so the keyboard flag must be checked too. If slot 0 of two was
            // emptied, the new controller becomes player 1 again and the count stays 2.
            if (!free_slot && slot.controller == nullptr && slot.is_keyboard == 0) {
                free_slot = i;
            }
        }
        const std::int64_t now = vetrin::time_since_start();
        // The maximum never reaches past the table.
        const std::uint64_t maximum = std::min<std::uint64_t>(s.maximum.load(), player_slot_count);
        if (free_slot) {
            table.slots[*free_slot].controller = controller;
            table.slots[*free_slot].assign_time = now;
            player = free_slot;
        } else if (table.count < maximum) {
            player = table.count;
            append_slot(table, PlayerSlot{controller, 0, now});
        }
    }
    if (!player) {
        return;
    }
    // From here on the player mutex is released; only the chosen index is carried over.
    const std::int32_t profile = find_controller_profile(controller);
    if (profile >= 0) {
        set_player_profile(static_cast<std::int32_t>(*player), profile, InputDevice::Controller);
    }
    std::printf("Auto-assigned controller to player %d\n", static_cast<int>(*player + 1));
    std::fflush(stdout);
}

// The slot is emptied but the count stays, so the players behind it keep their numbers and
// auto_assign_controller can fill the gap.
void unassign_controller(SDL_GameController* controller) {
    if (controller == nullptr) {
        return;
    }
    PlayerState& s = player_state();
    std::lock_guard lock(s.mutex);
    for (PlayerTable* table : {&s.committed, &s.pending}) {
        for (std::uint64_t i = 0; i < table->count; i++) {
            if (table->slots[i].controller == controller) {
                table->slots[i].controller = nullptr;
            }
        }
    }
}

void handle_assignment_event(const SDL_Event& event) {
    PlayerState& s = player_state();
    // The first event after the end of a run is used up by closing the window and does not seat
    // anyone, even if a new run has begun.
    if (s.assignment_ended.load()) {
        const UiServices& ui = ui_services();
        if (ui.close_assign_players_modal != nullptr) {
            ui.close_assign_players_modal();
        }
        s.assignment_ended.store(false);
        if (ui.mark_bindings_changed != nullptr) {
            ui.mark_bindings_changed();
        }
        return;
    }
    if (!s.assigning.load()) {
        return;
    }
    if (event.type == SDL_CONTROLLERBUTTONDOWN) {
        SDL_GameController* controller = get_controller_by_instance(event.cbutton.which);
        if (controller == nullptr) {
            return;
        }
        const std::int64_t now = vetrin::time_since_start();
        std::lock_guard lock(s.mutex);
        // A controller that is already pending is not seated twice; another press only renews its
        // time.
        for (PlayerSlot& slot : s.pending.slots) {
            if (slot.controller == controller) {
                slot.assign_time = now;
                return;
            }
        }
        append_slot(s.pending, PlayerSlot{controller, 0, now});
    } else if (event.type == SDL_KEYDOWN) {
        const std::int32_t scancode = event.key.keysym.scancode;
        // Arrow keys neither seat a keyboard player nor renew the time: scancode 80, for example,
        // lies between 79 and 82 and is dropped.
        if (scancode >= scancode_first_arrow && scancode <= scancode_last_arrow) {
            return;
        }
        // Escape leaves assignment_ended as it is, so this stop does not by itself lead to the
        // window close above.
        if (scancode == scancode_escape) {
            stop_assignment_on_escape();
            return;
        }
        // Both calls lock the mutex themselves, so it is taken only after them.
        if (!has_pending_keyboard_player()) {
            add_keyboard_player();
            return;
        }
        const std::int64_t now = vetrin::time_since_start();
        std::lock_guard lock(s.mutex);
        for (PlayerSlot& slot : s.pending.slots) {
            if (slot.is_keyboard != 0 && slot.controller == nullptr) {
                slot.assign_time = now;
            }
        }
    }
}

} // namespace zarninput
