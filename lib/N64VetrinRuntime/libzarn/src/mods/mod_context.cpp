/*
 * Holds the mod context's base state: the registered content types, container types and games, the
 * list of opened mods with its order, and the thread that saves configuration. The constructor
 * registers the built-in types and then starts that thread, and the destructor signals it to stop
 * and joins it. add_opened_mod and reset_mods change the mod list under mods_mutex, keeping
 * several tables in step that all refer to a mod by its index in opened_mods. load_mod checks the
 * required version and then runs the enable handler of each content type in the mod.
 */
#include "zarn/mods/mod_context.hpp"

#include "zarn/mods/texture_pack_actions.hpp"
#include "zarn/core/version.hpp"

#include "platform/threads.hpp"

#include <algorithm>

namespace zarn::mods {

// Orders by major, then minor, then patch, as numbers: 1.10.0 against 1.9.5 ties on major, and 10
// beats 9, so the result is 1.
int compare_versions(const ProjectVersion& a, const ProjectVersion& b) {
    if (a.major != b.major) {
        return a.major < b.major ? -1 : 1;
    }
    if (a.minor != b.minor) {
        return a.minor < b.minor ? -1 : 1;
    }
    if (a.patch != b.patch) {
        return a.patch < b.patch ? -1 : 1;
    }
    return 0;
}

ModHandle::ModHandle(const ModContext& context, ModManifest&& mod_manifest, const config::Config& mod_config,
                     std::vector<std::size_t>&& mod_game_indices, std::vector<ModContentTypeId>&& mod_content_types,
                     std::vector<std::uint8_t>&& mod_thumbnail)
    : manifest(std::move(mod_manifest)), config(mod_config), code_context(std::make_unique<N64Zarn::Context>()),
      content_types(std::move(mod_content_types)), thumbnail(std::move(mod_thumbnail)),
      game_indices(std::move(mod_game_indices)) {
    // One content type that forbids runtime toggling is enough to fix the whole mod while a game
    // is loaded. The loop reads the member content_types, since the parameter has been moved from
    // by now.
    const std::vector<ModContentType>& types = context.get_content_types();
    for (const ModContentTypeId type : content_types) {
        if (type < types.size() && !types[type].allow_runtime_toggle) {
            runtime_toggleable = false;
            break;
        }
    }
}

bool ModHandle::has_content(ModContentTypeId type) const {
    return std::find(content_types.begin(), content_types.end(), type) != content_types.end();
}

bool ModHandle::is_for_game(std::size_t game_index) const {
    return std::find(game_indices.begin(), game_indices.end(), game_index) != game_indices.end();
}

ModDetails ModHandle::get_details() const {
    return ModDetails{manifest.mod_id,
                      manifest.display_name,
                      manifest.description,
                      manifest.short_description,
                      manifest.version,
                      manifest.authors,
                      manifest.dependencies,
                      runtime_toggleable,
                      manifest.enabled_by_default,
                      manifest.custom_gamemode};
}

// Content types come first, because register_container_type refuses ids that do not exist yet and
// "ltz" refers to the texture pack id. The thread starts last, so it can't see the tables half
// built.
ModContext::ModContext() {
    code_content_type_id = register_content_type({"mod_syms.bin", false, &ModContext::on_code_mod_enabled, {}, {}});
    rom_patch_content_type_id = register_content_type({"patch.bps", false, {}, {}, {}});
    // Packs are switched by enable_mod itself, loaded or not, so they need no
    // handlers; the renderer keeps them in id order, so a reorder changes nothing.
    texture_pack_content_type_id =
        register_content_type({std::string(texture_pack_database_file), true, {}, {}, {}, true});
    register_container_type("nzm", {}, true);
    // An installed pack opens as a mod without a manifest.
    register_container_type("ltz", {texture_pack_content_type_id}, false);
    mod_config_thread = platform::start_thread([this] { config_save_thread(); });
}

ModContext::~ModContext() {
    // No game function may keep jumping into code that goes with the context.
    restore_replaced_functions();
    release_regenerated_code();
    {
        std::lock_guard lock(mods_mutex);
        // Set under the mutex so that a thread that tests the flag and then waits on the condition
        // can't miss the change in between. Both the notification and the end message go out
        // before the join, which blocks until config_save_thread returns.
        stopping = true;
    }
    mod_list_settled_changed.notify_all();
    queue_message(ModConfigQueueEnd{});
    if (mod_config_thread.joinable()) {
        mod_config_thread.join();
    }
}

// The id is the position in content_types, so entries must not be removed or reordered once ids
// have been handed out.
ModContentTypeId ModContext::register_content_type(const ModContentType& type) {
    content_types.push_back(type);
    return content_types.size() - 1;
}

// Returns false for an unknown content type id, an extension that contains a dot, or one already
// registered, whose first entry then stays. Keys carry a leading dot, so "nzm" is stored as
// ".nzm".
bool ModContext::register_container_type(const std::string& extension, const std::vector<ModContentTypeId>& types,
                                         bool requires_manifest) {
    for (const ModContentTypeId type : types) {
        if (type >= content_types.size()) {
            return false;
        }
    }
    if (extension.find('.') != std::string::npos) {
        return false;
    }
    return container_types.try_emplace("." + extension, ModContainerType{types, requires_manifest}).second;
}

// Games are numbered in order of registration: the first gets 0, the second 1. A repeated id keeps
// its number and uses up none.
void ModContext::register_game(const std::string& mod_game_id) {
    mod_game_ids.try_emplace(mod_game_id, mod_game_ids.size());
}

void ModContext::reset_mods() {
    std::lock_guard lock(mods_mutex);
    // The renderer forgets the packs it shows; the next "mods.json" brings
    // back those that are still there.
    for (const ModHandle& mod : opened_mods) {
        // Must run before the sets below are cleared, since is_active reads them. is_active takes
        // no lock itself, so calling it with mods_mutex held does not deadlock.
        if (mod.has_content(texture_pack_content_type_id) && is_active(mod.manifest.mod_id)) {
            zarnui::renderer::texture_pack_action_queue().enqueue(
                zarnui::renderer::TexturePackDisableAction{mod.manifest.mod_id});
        }
    }
    mod_ids.clear();
    mod_paths.clear();
    opened_mods.clear();
    mod_order.clear();
    mod_order_lookup.clear();
    opened_mod_ids.clear();
    enabled_mods.clear();
    auto_enabled_mods.clear();
    mod_list_settled = false;
}

void ModContext::add_opened_mod(ModManifest&& manifest, config::Config&& config,
                                std::vector<std::size_t>&& game_indices, std::vector<ModContentTypeId>&& types,
                                std::vector<std::uint8_t>&& thumbnail) {
    std::lock_guard lock(mods_mutex);
    const std::size_t index = opened_mods.size();
    // Both lookups are filled before the manifest is moved into the handle, as they still need its
    // id and path.
    mod_ids.try_emplace(manifest.mod_id, index);
    mod_paths.try_emplace(manifest.mod_root_path.filename(), index);
    opened_mods.emplace_back(*this, std::move(manifest), config, std::move(game_indices), std::move(types),
                             std::move(thumbnail));
    mod_order.push_back(index);
    // mod_order maps a position to a mod and mod_order_lookup maps back. A new mod goes last: as
    // the third one opened it has index 2 and also position 2.
    mod_order_lookup.resize(opened_mods.size(), no_mod_index);
    mod_order_lookup[index] = mod_order.size() - 1;
}

ModLoadError ModContext::load_mod(ModHandle& mod, std::string& detail) {
    mod.section_load_addresses.clear();
    const ProjectVersion& required = mod.manifest.minimum_zarn_version;
    // An equal version is enough. With the project at 1.2.0, a mod that asks for 1.2.0 loads, and
    // one that asks for 1.3.0 is refused with "1.3.0" in detail.
    if (compare_versions(get_project_version(), required) < 0) {
        detail = Version::to_string(required);
        return ModLoadError::NewerVersionRequired;
    }
    for (const ModContentTypeId type : mod.content_types) {
        // Types may be registered without a handler, so each is tested before the call.
        if (content_types[type].on_enabled) {
            content_types[type].on_enabled(*this, mod);
        }
    }
    return ModLoadError::Good;
}

// Works only for a mod already entered in loaded_mods_by_id; otherwise it does nothing. The order
// of loaded_code_mods follows the order in which mods are enabled.
void ModContext::on_code_mod_enabled(ModContext& context, ModHandle& mod) {
    const auto found = context.loaded_mods_by_id.find(mod.manifest.mod_id);
    if (found != context.loaded_mods_by_id.end()) {
        context.loaded_code_mods.push_back(found->second);
    }
}

// Inverts mod_order: the order [2, 0, 1] gives the lookup [1, 2, 0]. Mods that are missing from
// the order keep no_mod_index. It takes no lock, so the caller must hold mods_mutex.
void ModContext::rebuild_order_lookup() {
    mod_order_lookup.assign(opened_mods.size(), no_mod_index);
    for (std::size_t position = 0; position < mod_order.size(); position++) {
        mod_order_lookup[mod_order[position]] = position;
    }
}

void ModContext::queue_message(ModConfigQueueVariant message) {
    mod_config_queue.enqueue(std::move(message));
}

void ModContext::queue_save_mod(const std::string& mod_id) {
    queue_message(ModConfigQueueSaveMod{mod_id});
}

} // namespace zarn::mods
