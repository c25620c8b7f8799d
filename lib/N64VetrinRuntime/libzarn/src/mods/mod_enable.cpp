/*
 * Switches mods on and off, moves them within the load order and answers questions about their
 * state. Two sets decide whether a mod is active: enabled_mods holds those switched on directly,
 * auto_enabled_mods those pulled in by dependencies. Enabling a mod extends the second set, while
 * disabling one rebuilds it from the mods that remain. Content handlers run on a switch only while
 * a game is loaded, but texture pack changes go to the renderer's queue either way. The helpers
 * take no lock and count on enable_mod to hold mods_mutex.
 */
#include "zarn/mods/mod_context.hpp"

#include "zarn/mods/texture_pack_actions.hpp"

namespace zarn::mods {

// The pointer leads into opened_mods and is dead once reset_mods has cleared that list, so it
// should not be kept.
const ModHandle* ModContext::find_mod(const std::string& mod_id) const {
    const auto found = mod_ids.find(mod_id);
    return found == mod_ids.end() ? nullptr : &opened_mods[found->second];
}

bool ModContext::is_active(const std::string& mod_id) const {
    return enabled_mods.contains(mod_id) || auto_enabled_mods.contains(mod_id);
}

// Sends something only when the state really flips. A pack that is switched off directly but still
// needed by another mod passes true twice and stays shown.
void ModContext::send_texture_pack_change(const std::string& mod_id, bool was_active, bool now_active) const {
    if (was_active == now_active) {
        return;
    }
    const ModHandle* mod = find_mod(mod_id);
    if (mod == nullptr || !mod->has_content(texture_pack_content_type_id)) {
        return;
    }
    if (now_active) {
        zarnui::renderer::texture_pack_action_queue().enqueue(zarnui::renderer::TexturePackEnableAction{mod_id});
    } else {
        zarnui::renderer::texture_pack_action_queue().enqueue(zarnui::renderer::TexturePackDisableAction{mod_id});
    }
}

void ModContext::run_enabled_handlers(ModHandle& mod) {
    for (const ModContentTypeId type : mod.content_types) {
        if (content_types[type].on_enabled) {
            content_types[type].on_enabled(*this, mod);
        }
    }
}

void ModContext::run_disabled_handlers(ModHandle& mod) {
    for (const ModContentTypeId type : mod.content_types) {
        if (content_types[type].on_disabled) {
            content_types[type].on_disabled(*this, mod);
        }
    }
}

// Walks the required dependencies with an explicit stack. auto_set doubles as the visited set, so
// cycles end and a shared dependency is taken once. If A needs B, and B needs C and A, starting at
// A adds B, C and then A itself. An id with no opened mod still enters the set, but leads no
// further.
void ModContext::collect_dependencies(const std::string& start, StringSet& auto_set,
                                      std::vector<std::string>* added) const {
    std::vector<std::string> stack{start};
    while (!stack.empty()) {
        // Moved out before the pop, because the pop destroys the element and later pushes may
        // reallocate the stack.
        const std::string id = std::move(stack.back());
        stack.pop_back();
        const ModHandle* mod = find_mod(id);
        if (mod == nullptr) {
            continue;
        }
        for (const Dependency& dependency : mod->manifest.dependencies) {
            if (dependency.optional || auto_set.contains(dependency.id) ||
                is_mod_version_blocked(dependency.id, dependency.version)) {
                continue;
            }
            auto_set.insert(dependency.id);
            stack.push_back(dependency.id);
            if (added != nullptr) {
                added->push_back(dependency.id);
            }
        }
    }
}

void ModContext::enable_mod(const std::string& mod_id, bool enabled, bool trigger_save) {
    std::lock_guard lock(mods_mutex);
    const auto found = mod_ids.find(mod_id);
    if (found == mod_ids.end()) {
        return;
    }
    ModHandle& mod = opened_mods[found->second];
    // While a game is loaded, only runtime-toggleable mods made for that game can be switched. A
    // refusal here returns before the save, like an unknown id or a blocked version.
    if (is_loaded() && (!mod.runtime_toggleable || !mod.is_for_game(static_cast<std::size_t>(loaded_game_index)))) {
        return;
    }
    if (is_mod_version_blocked(mod_id, mod.manifest.version)) {
        return;
    }

    if (enabled) {
        // A mod that was already enabled directly skips all of this, but the save below is still
        // queued if asked for.
        if (enabled_mods.insert(mod_id).second) {
            if (is_loaded()) {
                run_enabled_handlers(mod);
            }
            // Read before collecting, because a dependency cycle can put mod_id itself into
            // auto_enabled_mods.
            const bool was_auto = auto_enabled_mods.contains(mod_id);
            std::vector<std::string> added;
            collect_dependencies(mod_id, auto_enabled_mods, &added);
            if (is_loaded()) {
                for (const std::string& id : added) {
                    if (const auto dependency = mod_ids.find(id); dependency != mod_ids.end()) {
                        run_enabled_handlers(opened_mods[dependency->second]);
                    }
                }
            }
            send_texture_pack_change(mod_id, was_auto, true);
            for (const std::string& id : added) {
                // mod_id was reported just above. The others were not auto-enabled before this
                // call, so they were active only if enabled directly.
                if (id != mod_id) {
                    send_texture_pack_change(id, enabled_mods.contains(id), true);
                }
            }
        }
    } else if (enabled_mods.erase(mod_id) > 0) {
        if (is_loaded()) {
            run_disabled_handlers(mod);
        }
        // Rebuilt from scratch, since the set does not record who needs a dependency. If A and B
        // both need C and A is disabled, the walk from B finds C again and it stays active.
        StringSet rebuilt;
        for (const std::string& id : enabled_mods) {
            collect_dependencies(id, rebuilt, nullptr);
        }
        if (is_loaded()) {
            for (const std::string& id : auto_enabled_mods) {
                if (rebuilt.contains(id)) {
                    continue;
                }
                if (const auto dependency = mod_ids.find(id); dependency != mod_ids.end()) {
                    run_disabled_handlers(opened_mods[dependency->second]);
                }
            }
        }
        // Reads enabled_mods, which has already lost mod_id, together with the new set. It must
        // not be used after rebuilt is moved from below.
        auto active_after = [&](const std::string& id) { return enabled_mods.contains(id) || rebuilt.contains(id); };
        send_texture_pack_change(mod_id, true, active_after(mod_id));
        for (const std::string& id : auto_enabled_mods) {
            // Directly enabled mods stay active whatever happens to the dependency set, so they
            // need no message.
            if (id != mod_id && !enabled_mods.contains(id)) {
                send_texture_pack_change(id, true, active_after(id));
            }
        }
        // Replaced last, because the loops above compare the old set with the rebuilt one.
        auto_enabled_mods = std::move(rebuilt);
    }

    if (trigger_save) {
        queue_message(ModConfigQueueSave{});
    }
}

// index counts only the mods of the given game, or all mods when mod_game_id is empty; mods of
// other games keep their relative order. An index past the end puts the mod last.
void ModContext::set_mod_index(const std::string& mod_game_id, const std::string& mod_id, std::size_t index) {
    std::lock_guard lock(mods_mutex);
    const auto game = mod_game_ids.find(mod_game_id);
    const std::size_t game_index = game == mod_game_ids.end() ? no_mod_index : game->second;
    const auto found = mod_ids.find(mod_id);
    if (found == mod_ids.end()) {
        return;
    }
    const std::size_t moved = found->second;
    auto counts = [&](std::size_t opened) {
        return mod_game_id.empty() || opened_mods[opened].is_for_game(game_index);
    };
    // Removed first, so index means the place in the list without the mod. With order [0, 1, 2,
    // 3], where 1 belongs to another game, moving 0 to index 1 leaves [1, 2, 3], counts 2 and
    // inserts before 3: [1, 2, 0, 3].
    std::erase(mod_order, moved);
    std::size_t counted = 0;
    auto place = mod_order.end();
    for (auto it = mod_order.begin(); it != mod_order.end(); ++it) {
        if (!counts(*it)) {
            continue;
        }
        if (counted == index) {
            place = it;
            break;
        }
        counted++;
    }
    mod_order.insert(place, moved);
    // Done before the handlers run, so they find the lookup in line with the new order.
    rebuild_order_lookup();
    for (const ModContentTypeId type : opened_mods[moved].content_types) {
        if (content_types[type].on_reordered) {
            content_types[type].on_reordered(*this);
        }
    }
    queue_message(ModConfigQueueSave{});
}

// Counts only mods with a custom game mode. Inactive ones are included when all is true, and an
// empty mod_game_id spans every game.
std::size_t ModContext::count_mods(const std::string& mod_game_id, bool all) const {
    const auto game = mod_game_ids.find(mod_game_id);
    const std::size_t game_index = game == mod_game_ids.end() ? no_mod_index : game->second;
    std::size_t count = 0;
    for (const ModHandle& mod : opened_mods) {
        if (!mod_game_id.empty() && !mod.is_for_game(game_index)) {
            continue;
        }
        if (mod.manifest.custom_gamemode && (all || is_active(mod.manifest.mod_id))) {
            count++;
        }
    }
    return count;
}

std::string ModContext::get_latest_game_mode() const {
    return latest_game_mode;
}

void ModContext::set_latest_game_mode(const std::string& game_mode_id) {
    {
        std::lock_guard lock(mods_mutex);
        latest_game_mode = game_mode_id;
    }
    // The message carries no id, so the field has to be set before it is queued.
    queue_message(ModConfigSetLatestGamemode{});
}

} // namespace zarn::mods
