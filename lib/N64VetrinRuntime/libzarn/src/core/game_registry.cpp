/*
 * Keeps the descriptors of registered games and the id of the current one, each behind its own
 * mutex. Registering stores a private copy, lookups hand out pointers into that store, and
 * current_game joins the two by looking up the current id. Adding a game, or setting or clearing
 * the current one, then refreshes the hook that guest threads start with. Neither of the two
 * mutexes is ever taken while the other is held.
 */
#include "zarn/core/game.hpp"

#include "zarn/errors.hpp"
#include "platform/fnv1a.hpp"
#include "zarn/mods/mods.hpp"
#include "zarn/thread_function.hpp"
#include "vetrin/error.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace zarn {

namespace {

struct Registry {
    std::mutex mutex;
    // Descriptors sit behind unique_ptr so that the pointers find_game returns survive a rehash;
    // nothing here erases an entry.
    std::unordered_map<std::string, std::unique_ptr<GameDescriptor>, platform::Fnv1aHash, std::equal_to<>> games;
    std::vector<std::string> order;
    // Thumbnails are copied so the registry owns what the descriptor points to.
    std::vector<std::unique_ptr<std::vector<std::uint8_t>>> thumbnails;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

struct CurrentGame {
    std::mutex mutex;
    std::optional<std::string> game_id;
    std::string game_mode_id;
};

CurrentGame& current() {
    static CurrentGame instance;
    return instance;
}

// Guest threads start with the current game's hook: recomputed whenever the
// current game or the registry changes.
void keep_thread_start_hook() {
    // Locks both mutexes in turn through current_game, so callers must have released theirs first;
    // std::mutex is not recursive.
    const GameDescriptor* game = current_game();
    set_thread_start_hook(game != nullptr ? game->thread_start_hook : nullptr);
}

} // namespace

bool register_game(const GameDescriptor& descriptor) {
    if (descriptor.display_name.empty()) {
        show_error_message("Game display name was not set.");
        vetrin::error_exit("lib/N64VetrinRuntime/libzarn/src/zarn", 78, "register_game", 1);
    }
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        if (r.games.find(descriptor.game_id) != r.games.end()) {
            // Registering an id again succeeds but changes nothing: the first descriptor stays,
            // and neither the hook nor the mod context is touched.
            return true;
        }
        auto copy = std::make_unique<GameDescriptor>(descriptor);
        auto thumbnail =
            std::make_unique<std::vector<std::uint8_t>>(descriptor.thumbnail.begin(), descriptor.thumbnail.end());
        // Until this line the copied span still points at the caller's bytes. Moving the
        // unique_ptr below leaves the vector's storage in place, so the span stays valid.
        copy->thumbnail = std::span<const std::uint8_t>(*thumbnail);
        r.thumbnails.push_back(std::move(thumbnail));
        r.order.push_back(descriptor.game_id);
        r.games.emplace(descriptor.game_id, std::move(copy));
    }
    keep_thread_start_hook();
    if (!descriptor.mod_game_id.empty()) {
        std::lock_guard lock(mods::mod_mutex());
        mods::mod_context().register_game(descriptor.mod_game_id);
    }
    return true;
}

const GameDescriptor* find_game(std::string_view game_id) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.games.find(game_id);
    return it == r.games.end() ? nullptr : it->second.get();
}

std::vector<std::string> registered_game_ids() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.order;
}

std::string get_current_game_id() {
    CurrentGame& c = current();
    std::lock_guard lock(c.mutex);
    // Throws std::bad_optional_access when no game is current, where current_game returns null
    // instead.
    return c.game_id.value();
}

std::string get_current_game_mode_id() {
    CurrentGame& c = current();
    std::lock_guard lock(c.mutex);
    return c.game_mode_id;
}

const GameDescriptor* current_game() {
    std::optional<std::string> id;
    {
        CurrentGame& c = current();
        std::lock_guard lock(c.mutex);
        id = c.game_id;
    }
    return id ? find_game(*id) : nullptr;
}

void set_current_game(const std::string& game_id, const std::string& game_mode_id) {
    {
        CurrentGame& c = current();
        std::lock_guard lock(c.mutex);
        c.game_id = game_id;
        c.game_mode_id = game_mode_id;
    }
    keep_thread_start_hook();
}

void clear_current_game() {
    {
        CurrentGame& c = current();
        std::lock_guard lock(c.mutex);
        c.game_id.reset();
    }
    keep_thread_start_hook();
}

} // namespace zarn
