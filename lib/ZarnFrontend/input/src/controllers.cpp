/*
 * Keeps the device state the readers work from: a keyboard snapshot in atomics, the opened
 * controllers, and identities waiting for a profile. Adding or removing a controller changes the
 * opened map; poll_keyboard rebuilds the list from it, so the change reaches list readers at the
 * next poll. Queued identities get their profile, and their place in the controller registry, when
 * assign_pending_controllers runs.
 */
#include "zarninput/controllers.hpp"

#include "controller_table.hpp"
#include "input_state.hpp"
#include "zarninput/profiles.hpp"
#include "zarninput/ui_services.hpp"

#include <atomic>

namespace zarninput {

namespace {

struct KeyboardSnapshot {
    std::atomic<const std::uint8_t*> keys{nullptr};
    std::atomic<int> length{0};
    std::atomic<std::uint16_t> modifiers{0};
};

KeyboardSnapshot& keyboard() {
    static KeyboardSnapshot snapshot;
    return snapshot;
}

struct PendingGuids {
    std::mutex mutex;
    std::unordered_map<std::uint64_t, ControllerGuid> guids;
};

PendingGuids& pending() {
    static PendingGuids p;
    return p;
}

} // namespace

ControllerTable& controller_table() {
    static ControllerTable table;
    return table;
}

std::int32_t instance_id_of(SDL_GameController* controller) {
    SDL_Joystick* joystick = controller != nullptr ? SDL_GameControllerGetJoystick(controller) : nullptr;
    return joystick != nullptr ? SDL_JoystickInstanceID(joystick) : -1;
}

void poll_keyboard() {
    int length = 0;
    // SDL owns this array and keeps it for the life of the application, so the pointer is stored
    // rather than a copy of the keys.
    const Uint8* keys = SDL_GetKeyboardState(&length);
    KeyboardSnapshot& k = keyboard();
    // The length is 0 while the pointer changes, so a reader that comes in between finds no key
    // held.
    k.length.store(0);
    k.keys.store(keys);
    k.length.store(keys != nullptr ? length : 0);
    k.modifiers.store(static_cast<std::uint16_t>(SDL_GetModState()));

    ControllerTable& table = controller_table();
    std::lock_guard lock(table.mutex);
    table.list.clear();
    for (const auto& [instance, state] : table.opened) {
        // A null handle, which add_controller files under instance -1, stays out of the list.
        if (state.controller != nullptr) {
            table.list.push_back(state.controller);
        }
    }
}

// Three separate loads: the modifiers may come from a later poll than the keys.
KeyboardState get_keyboard_state() {
    KeyboardSnapshot& k = keyboard();
    return {k.keys.load(), k.length.load(), k.modifiers.load()};
}

void add_controller(SDL_GameController* controller) {
    const std::int32_t instance = instance_id_of(controller);
    ControllerTable& table = controller_table();
    std::lock_guard lock(table.mutex);
    // Adding an instance again replaces its handle and leaves the rest of its state.
    table.opened[instance].controller = controller;
}

// Drops the entry without closing the handle; an unknown id changes nothing.
void remove_controller(std::int32_t instance_id) {
    ControllerTable& table = controller_table();
    std::lock_guard lock(table.mutex);
    table.opened.erase(instance_id);
}

SDL_GameController* get_controller_by_instance(std::int32_t instance_id) {
    ControllerTable& table = controller_table();
    std::lock_guard lock(table.mutex);
    auto found = table.opened.find(instance_id);
    return found != table.opened.end() ? found->second.controller : nullptr;
}

std::vector<SDL_GameController*> get_controller_list() {
    ControllerTable& table = controller_table();
    std::lock_guard lock(table.mutex);
    return table.list;
}

bool is_ui_capturing_input() {
    auto* capturing = ui_services().is_context_capturing_input;
    return capturing != nullptr && capturing();
}

bool is_alt_return(std::int32_t scancode, std::uint16_t modifiers) {
    return scancode == scancode_return && (modifiers & alt_modifiers) != 0;
}

// A profile that already has this key is returned as it is, so rebound buttons survive a
// reconnect; defaults are written just after a profile is created.
std::int32_t get_or_add_controller_profile(const ControllerGuid& guid) {
    const std::string key = guid_to_string(guid);
    if (const std::int32_t found = find_profile(key); found >= 0) {
        return found;
    }
    const std::int32_t index = add_profile(key, "Controller", InputDevice::Controller, false);
    reset_profile_to_defaults(index, InputDevice::Controller);
    return index;
}

// Keyed by hash: the same identity queued twice is handled once, with the latest data.
void add_pending_controller_guid(const ControllerGuid& guid) {
    PendingGuids& p = pending();
    std::lock_guard lock(p.mutex);
    p.guids[guid.hash] = guid;
}

void assign_pending_controllers() {
    std::unordered_map<std::uint64_t, ControllerGuid> guids;
    {
        PendingGuids& p = pending();
        std::lock_guard lock(p.mutex);
        // The queue is emptied by a swap so that the profile work runs without its lock. An
        // identity queued meanwhile waits for the next call.
        guids.swap(p.guids);
    }
    for (const auto& [hash, guid] : guids) {
        assign_controller_profile(guid, get_or_add_controller_profile(guid));
    }
}

// The two locks are taken one after the other, never nested.
void reset_controller_table() {
    {
        ControllerTable& table = controller_table();
        std::lock_guard lock(table.mutex);
        table.opened.clear();
        table.list.clear();
    }
    {
        PendingGuids& p = pending();
        std::lock_guard lock(p.mutex);
        p.guids.clear();
    }
    KeyboardSnapshot& k = keyboard();
    k.length.store(0);
    k.keys.store(nullptr);
    k.modifiers.store(0);
}

} // namespace zarninput
