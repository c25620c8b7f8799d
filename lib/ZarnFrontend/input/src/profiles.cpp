/*
 * Keeps the input profiles and which of them each player uses. A profile is found by its text key
 * once and then addressed by its index, which holds until the registry is reset, since profiles
 * are only appended. Lookups take the shared mutex for reading and changes take it for writing;
 * changes to the bindings go through one helper that runs an edit under the write lock. Keyboard
 * players get profiles of their own, created on first use, and the player number is read back out
 * of the key when such a profile is reset.
 */
#include "zarninput/profiles.hpp"

#include "input_state.hpp"
#include "zarninput/default_mappings.hpp"

#include "platform/fnv1a.hpp"

#include <charconv>
#include <deque>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace zarninput {

namespace {

constexpr const char* keyboard_player_key_prefix = "keyboard_mp_player_";
// The button rows are taken to run from A to the end of GameInput, so the order of that enum
// decides what clear_button_bindings removes.
constexpr std::size_t first_button_input = static_cast<std::size_t>(GameInput::A);

// The key map and the custom lists hold indexes into the profiles, so they must be filled and
// cleared together with them. An index of -1 stands for no profile.
struct ProfileRegistry {
    std::shared_mutex mutex;
    // A deque keeps every element in place as it grows.
    std::deque<InputProfile> profiles;
    // The equal_to<> comparison lets find_profile look up a string_view without building a string
    // first.
    std::unordered_map<std::string, std::int32_t, platform::Fnv1aHash, std::equal_to<>> keys;
    std::vector<std::int32_t> custom_controller;
    std::vector<std::int32_t> custom_keyboard;
    std::int32_t keyboard_sp = -1;
    std::int32_t controller_sp = -1;
    std::array<PlayerProfiles, player_profile_count> players{};
};

ProfileRegistry& registry() {
    static ProfileRegistry r;
    return r;
}

const std::string empty_name;

// The profile at the index, or null; the lock is held by the caller.
InputProfile* profile_at(ProfileRegistry& r, std::int32_t profile) {
    if (profile < 0 || static_cast<std::size_t>(profile) >= r.profiles.size()) {
        return nullptr;
    }
    return &r.profiles[static_cast<std::size_t>(profile)];
}

PlayerProfiles* player_at(ProfileRegistry& r, std::int32_t player) {
    if (player < 0 || static_cast<std::size_t>(player) >= r.players.size()) {
        return nullptr;
    }
    return &r.players[static_cast<std::size_t>(player)];
}

// Runs the edit on the profile's mappings under the write lock.
template <typename Edit>
void edit_mappings(std::int32_t profile, Edit edit) {
    // The edit runs with the write lock held, so it must not call a function that locks the
    // registry again. For an unknown index it does not run at all.
    ProfileRegistry& r = registry();
    std::unique_lock lock(r.mutex);
    if (InputProfile* p = profile_at(r, profile)) {
        edit(p->mappings);
    }
}

} // namespace

namespace {

// The player whose own keyboard profile this is, -1 for any other profile.
std::int32_t keyboard_player_of_profile(std::int32_t profile) {
    const std::string key = get_profile(profile).key;
    const std::string_view prefix = keyboard_player_key_prefix;
    // A key that is only the prefix has no number and is refused as well.
    if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) {
        return -1;
    }
    std::int32_t player = -1;
    const char* digits = key.data() + prefix.size();
    const auto [end, error] = std::from_chars(digits, key.data() + key.size(), player);
    // The whole rest of the key must be a number, and building the key again must give the same
    // text. So keyboard_mp_player_2 gives 2, while keyboard_mp_player_02 also parses as 2 but is
    // refused because its key differs.
    if (error != std::errc() || end != key.data() + key.size() || player < 0 ||
        get_keyboard_player_profile_key(player) != key) {
        return -1;
    }
    return player;
}

// Every input gets the player's own default keys.
void set_keyboard_player_defaults(std::int32_t profile, std::int32_t player) {
    // The full table is built before the lock is taken and then assigned in one edit, so a reader
    // sees either the old bindings or the new ones. Inputs without a default end up empty, and
    // defaults after the second are not used.
    InputMappings defaults{};
    for (std::size_t i = 0; i < game_input_count; i++) {
        const InputFieldList list = get_keyboard_player_default_mapping(player, static_cast<GameInput>(i));
        defaults[i][0] = !list.empty() ? list[0] : InputField{};
        defaults[i][1] = list.size() >= 2 ? list[1] : InputField{};
    }
    edit_mappings(profile, [&](InputMappings& m) { m = defaults; });
}

} // namespace

// A key is registered once: for a known key the existing index comes back, and the name, device
// and custom flag passed in are ignored.
std::int32_t add_profile(const std::string& key, const std::string& name, InputDevice device, bool custom) {
    ProfileRegistry& r = registry();
    std::unique_lock lock(r.mutex);
    if (auto found = r.keys.find(key); found != r.keys.end()) {
        return found->second;
    }
    // The size before the append is the index the new profile will have.
    const auto index = static_cast<std::int32_t>(r.profiles.size());
    r.profiles.push_back(InputProfile{key, name, device, InputMappings{}, custom});
    r.keys.emplace(key, index);
    if (custom && device == InputDevice::Controller) {
        r.custom_controller.push_back(index);
    } else if (custom && device == InputDevice::Keyboard) {
        r.custom_keyboard.push_back(index);
    }
    return index;
}

std::int32_t find_profile(std::string_view key) {
    ProfileRegistry& r = registry();
    std::shared_lock lock(r.mutex);
    auto found = r.keys.find(key);
    return found != r.keys.end() ? found->second : -1;
}

// The reference points into the deque, so it survives the adding of profiles but not
// reset_profile_registry. An unknown index gives an empty name.
const std::string& get_profile_name(std::int32_t profile) {
    ProfileRegistry& r = registry();
    std::shared_lock lock(r.mutex);
    const InputProfile* p = profile_at(r, profile);
    return p != nullptr ? p->name : empty_name;
}

// The list is returned as a copy, so the caller can walk it without the lock while profiles are
// added.
std::vector<std::int32_t> get_custom_profiles(InputDevice device) {
    ProfileRegistry& r = registry();
    std::shared_lock lock(r.mutex);
    switch (device) {
    case InputDevice::Controller: return r.custom_controller;
    case InputDevice::Keyboard: return r.custom_keyboard;
    default: return {};
    }
}

std::vector<std::int32_t> get_profile_key(InputDevice device) {
    return get_custom_profiles(device);
}

std::int32_t get_keyboard_sp_profile() {
    ProfileRegistry& r = registry();
    std::shared_lock lock(r.mutex);
    return r.keyboard_sp;
}

std::int32_t get_controller_sp_profile() {
    ProfileRegistry& r = registry();
    std::shared_lock lock(r.mutex);
    return r.controller_sp;
}

void set_builtin_profiles(std::int32_t keyboard_sp, std::int32_t controller_sp) {
    ProfileRegistry& r = registry();
    std::unique_lock lock(r.mutex);
    r.keyboard_sp = keyboard_sp;
    r.controller_sp = controller_sp;
}

std::int32_t get_profile_count() {
    ProfileRegistry& r = registry();
    std::shared_lock lock(r.mutex);
    return static_cast<std::int32_t>(r.profiles.size());
}

// Returns a copy of the whole profile, or a default one for an unknown index, so a caller cannot
// tell the two apart by an error value.
InputProfile get_profile(std::int32_t profile) {
    ProfileRegistry& r = registry();
    std::shared_lock lock(r.mutex);
    const InputProfile* p = profile_at(r, profile);
    return p != nullptr ? *p : InputProfile{};
}

InputMappings get_profile_mappings(std::int32_t profile) {
    ProfileRegistry& r = registry();
    std::shared_lock lock(r.mutex);
    const InputProfile* p = profile_at(r, profile);
    return p != nullptr ? p->mappings : InputMappings{};
}

// An unknown profile or a slot past the last one reads as an empty field.
InputField get_binding(std::int32_t profile, GameInput input, std::size_t slot) {
    const std::size_t row = game_input_index(input);
    if (slot >= bindings_per_input) {
        return {};
    }
    ProfileRegistry& r = registry();
    std::shared_lock lock(r.mutex);
    const InputProfile* p = profile_at(r, profile);
    return p != nullptr ? p->mappings[row][slot] : InputField{};
}

void set_binding(std::int32_t profile, GameInput input, std::size_t slot, InputField field) {
    const std::size_t row = game_input_index(input);
    if (slot >= bindings_per_input) {
        return;
    }
    edit_mappings(profile, [&](InputMappings& m) { m[row][slot] = field; });
}

void clear_bindings(std::int32_t profile, GameInput input) {
    const std::size_t row = game_input_index(input);
    edit_mappings(profile, [&](InputMappings& m) { m[row] = {}; });
}

// Both slots are written: an input with one default gets it in slot 0 and an empty slot 1, so a
// binding added by the user does not remain.
void reset_bindings_to_default(std::int32_t profile, InputDevice device, GameInput input) {
    const std::size_t row = game_input_index(input);
    const InputFieldList& defaults = get_default_mapping(device, input);
    edit_mappings(profile, [&](InputMappings& m) {
        m[row][0] = !defaults.empty() ? defaults[0] : InputField{};
        m[row][1] = defaults.size() >= 2 ? defaults[1] : InputField{};
    });
}

void reset_profile_to_defaults(std::int32_t profile, InputDevice device) {
    // A keyboard player's own profile goes back to that player's keys: the
    // keyboard defaults of player 1 would move two players with one key.
    const std::int32_t player = device == InputDevice::Keyboard ? keyboard_player_of_profile(profile) : -1;
    if (player >= 0) {
        set_keyboard_player_defaults(profile, player);
        return;
    }
    // Reached for controllers and for keyboard profiles that do not belong to a numbered player.
    for (std::size_t i = 0; i < game_input_count; i++) {
        reset_bindings_to_default(profile, device, static_cast<GameInput>(i));
    }
}

// Rows before A keep their bindings.
void clear_button_bindings(std::int32_t profile) {
    edit_mappings(profile, [](InputMappings& m) {
        for (std::size_t row = first_button_input; row < game_input_count; row++) {
            m[row] = {};
        }
    });
}

// The profile index is stored unchecked, so -1 can be stored too. A device other than controller
// or keyboard changes nothing.
void set_player_profile(std::int32_t player, std::int32_t profile, InputDevice device) {
    ProfileRegistry& r = registry();
    std::unique_lock lock(r.mutex);
    PlayerProfiles* entry = player_at(r, player);
    if (entry == nullptr) {
        return;
    }
    if (device == InputDevice::Controller) {
        entry->controller_profile = profile;
    } else if (device == InputDevice::Keyboard) {
        entry->keyboard_profile = profile;
    }
}

std::int32_t get_player_profile(std::int32_t player, InputDevice device) {
    ProfileRegistry& r = registry();
    std::shared_lock lock(r.mutex);
    const PlayerProfiles* entry = player_at(r, player);
    if (entry == nullptr) {
        return -1;
    }
    switch (device) {
    case InputDevice::Controller: return entry->controller_profile;
    case InputDevice::Keyboard: return entry->keyboard_profile;
    default: return -1;
    }
}

// Player 0 alone receives the single player profiles. PlayerProfiles takes the controller first,
// the reverse of this function's parameters.
void reset_player_profiles(std::int32_t keyboard_sp, std::int32_t controller_sp) {
    ProfileRegistry& r = registry();
    std::unique_lock lock(r.mutex);
    r.players.fill(PlayerProfiles{});
    r.players[0] = PlayerProfiles{controller_sp, keyboard_sp};
}

std::string get_keyboard_player_profile_key(std::int32_t player) {
    return keyboard_player_key_prefix + std::to_string(player);
}

// Keys count players from 0 and names from 1: player 0 has a key ending in 0 and the name Keyboard
// (Player 1). Widening before the addition keeps the largest index from overflowing.
std::string get_keyboard_player_profile_name(std::int32_t player) {
    return "Keyboard (Player " + std::to_string(static_cast<std::int64_t>(player) + 1) + ")";
}

std::int32_t find_keyboard_player_profile(std::int32_t player) {
    return find_profile(get_keyboard_player_profile_key(player));
}

// Default bindings are written only when the profile is created, so later calls keep what the user
// has changed. The profile is added as not custom and therefore stays out of get_custom_profiles.
std::int32_t get_or_add_keyboard_player_profile(std::int32_t player) {
    if (const std::int32_t found = find_keyboard_player_profile(player); found >= 0) {
        return found;
    }
    const std::int32_t index = add_profile(get_keyboard_player_profile_key(player),
                                           get_keyboard_player_profile_name(player), InputDevice::Keyboard, false);
    if (player == 0) {
        // The first keyboard player plays as the single player did, stick included.
        const InputMappings source = get_profile_mappings(get_keyboard_sp_profile());
        edit_mappings(index, [&](InputMappings& m) { m = source; });
    } else {
        set_keyboard_player_defaults(index, player);
    }
    return index;
}

// Indexes handed out earlier lose their meaning here, since numbering starts again at 0.
void reset_profile_registry() {
    ProfileRegistry& r = registry();
    std::unique_lock lock(r.mutex);
    r.profiles.clear();
    r.keys.clear();
    r.custom_controller.clear();
    r.custom_keyboard.clear();
    r.keyboard_sp = -1;
    r.controller_sp = -1;
    r.players.fill(PlayerProfiles{});
}

} // namespace zarninput
